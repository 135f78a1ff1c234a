/*
 * Paints the program's pictures in code, so they fit any size and pixel ratio. Shapes are placed
 * by fractions of the width, height or side, with y growing downward. wheel(), bicycle() and
 * landscape() draw on the caller's painter and leave their pen and brush set on it, so the order
 * of calls matters and a caller sets its own before drawing on. The public functions create the
 * image, call these helpers and return the result.
 */
#include "ui/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pictures {

namespace {

const QColor ink(0x1f, 0x3a, 0x5f);
const QColor accent(0xd9, 0x48, 0x2b);
const QColor leaf(0x3f, 0x7d, 0x3a);

void wheel(QPainter &p, QPointF centre, double r, const QColor &colour, double width)
{
    p.setPen(QPen(colour, width));
    // Keeps the rim open, and stays set for whatever the caller draws next.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(colour, width / 3));
    // Eight spokes, 45 degrees apart, a third as thick as the rim.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(centre, centre + QPointF(std::cos(a) * r, std::sin(a) * r));
    }
}

// A road bicycle standing on its wheels, `size` wide.
void bicycle(QPainter &p, QPointF origin, double size, const QColor &colour)
{
    // `origin` is the point on the ground below the rear wheel's outer edge, so heights are
    // negative. With size 100 the radius is 20, the hubs are at (20, -20) and (80, -20), and the
    // wheels span exactly 0 to 100.
    const double r = size * 0.2;
    const QPointF rear = origin + QPointF(r, -r), front = origin + QPointF(size - r, -r);
    const QPointF crank = origin + QPointF(size * 0.45, -r);
    const QPointF seat = origin + QPointF(size * 0.38, -r * 2.4);
    const QPointF head = origin + QPointF(size * 0.72, -r * 2.3);
    // The wheels come first because they switch the brush off; otherwise drawPath() below would
    // fill the frame with the brush of whatever was painted before.
    wheel(p, rear, r, colour, size / 40);
    wheel(p, front, r, colour, size / 40);
    p.setPen(QPen(colour, size / 28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath frame;
    frame.moveTo(rear);
    frame.lineTo(crank);
    frame.lineTo(seat);
    frame.lineTo(rear);
    // Each moveTo() starts a new line without joining it to the last: first the rear triangle,
    // then the top and down tubes, then the fork.
    frame.moveTo(seat);
    frame.lineTo(head);
    frame.lineTo(crank);
    frame.moveTo(head);
    frame.lineTo(front);
    p.drawPath(frame);
    p.drawLine(seat, seat + QPointF(-size * 0.04, -size * 0.06));
    p.drawLine(seat + QPointF(-size * 0.09, -size * 0.06), seat + QPointF(size * 0.03, -size * 0.06));
    p.drawLine(head, head + QPointF(-size * 0.02, -size * 0.08));
    QPainterPath bar;
    // Starts where the stem drawn just above ends, so the two join.
    bar.moveTo(head + QPointF(-size * 0.02, -size * 0.08));
    bar.cubicTo(head + QPointF(size * 0.08, -size * 0.1), head + QPointF(size * 0.1, -size * 0.02),
        head + QPointF(size * 0.05, 0));
    p.drawPath(bar);
}

void landscape(QPainter &p, const QSize &size)
{
    // Painted from back to front: sky, sun, mountains, hills, road. Each layer covers part of the
    // one before, so the order cannot change.
    const double w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x9e, 0xc9, 0xe8));
    sky.setColorAt(0.65, QColor(0xf4, 0xe9, 0xd0));
    // Fills the whole picture, which the callers rely on because their images start uninitialised.
    // Below 65 % of the height the last colour simply continues.
    p.fillRect(QRectF(0, 0, w, h), sky);
    QRadialGradient sun(QPointF(w * 0.78, h * 0.22), h * 0.18);
    sun.setColorAt(0, QColor(0xff, 0xf1, 0xb8));
    // The outer stop is the same colour fully transparent, and it continues beyond the radius, so
    // filling the whole picture leaves the sky visible around the sun.
    sun.setColorAt(1, QColor(0xff, 0xf1, 0xb8, 0));
    p.fillRect(QRectF(0, 0, w, h), sun);
    p.setPen(Qt::NoPen);
    QPainterPath far;
    far.moveTo(0, h * 0.62);
    far.lineTo(w * 0.18, h * 0.38);
    far.lineTo(w * 0.32, h * 0.52);
    far.lineTo(w * 0.5, h * 0.3);
    far.lineTo(w * 0.7, h * 0.55);
    far.lineTo(w * 0.85, h * 0.42);
    far.lineTo(w, h * 0.58);
    // Down to both lower corners, so that the shape is filled to the bottom edge; the hills do the
    // same.
    far.lineTo(w, h);
    far.lineTo(0, h);
    p.setBrush(QColor(0x8a, 0x9b, 0xb0));
    p.drawPath(far);
    QPainterPath hills;
    hills.moveTo(0, h * 0.75);
    hills.cubicTo(w * 0.25, h * 0.6, w * 0.45, h * 0.82, w * 0.7, h * 0.66);
    hills.cubicTo(w * 0.85, h * 0.58, w * 0.95, h * 0.68, w, h * 0.66);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    p.setBrush(leaf);
    p.drawPath(hills);
    QPainterPath road;
    // Down the left edge, along the bottom and back up the right edge. The road is 3 % of the
    // width at the far end (0.46 to 0.49) and 40 % at the bottom (0.22 to 0.62), which gives the
    // depth.
    road.moveTo(w * 0.46, h * 0.72);
    road.cubicTo(w * 0.52, h * 0.8, w * 0.3, h * 0.88, w * 0.22, h);
    road.lineTo(w * 0.62, h);
    road.cubicTo(w * 0.58, h * 0.88, w * 0.6, h * 0.8, w * 0.49, h * 0.72);
    p.setBrush(QColor(0x5a, 0x5a, 0x5e));
    p.drawPath(road);
}

} // namespace

QImage splash(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    landscape(p, size);
    // At 600 × 400 the bicycle stands on y = 360 and reaches from x = 48 to 228. It comes after
    // the landscape, which would paint over it.
    bicycle(p, QPointF(size.width() * 0.08, size.height() * 0.9), size.width() * 0.3, ink);
    return img;
}

QImage overviewBackground(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    landscape(p, size);
    // The same scene with a slightly larger bicycle that stands lower: at 800 × 600 it is 272
    // wide, with its wheels on y = 558.
    bicycle(p, QPointF(size.width() * 0.1, size.height() * 0.93), size.width() * 0.34, ink);
    return img;
}

QPixmap button(int index, int side, bool pressed, qreal ratio)
{
    // Side 32 at ratio 1.5 gives 48 real pixels. The ratio is set before the painter starts, so
    // all drawing below still counts from 0 to `side`.
    QPixmap pm(qRound(side * ratio), qRound(side * ratio));
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    // A pressed button shows its picture 4 % further right and down, 2 units at side 50.
    if (pressed)
        p.translate(s * 0.04, s * 0.04);
    // The pen for the outlines; a case that needs another one replaces it. An index without a case
    // leaves the pixmap transparent.
    p.setPen(QPen(ink, s / 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (index) {
    case 0: { // diary: an open book
        p.setBrush(QColor(0xfa, 0xf6, 0xec));
        QPainterPath book;
        book.moveTo(s * 0.5, s * 0.3);
        book.cubicTo(s * 0.38, s * 0.2, s * 0.2, s * 0.22, s * 0.1, s * 0.28);
        book.lineTo(s * 0.1, s * 0.8);
        book.cubicTo(s * 0.2, s * 0.74, s * 0.38, s * 0.72, s * 0.5, s * 0.82);
        book.cubicTo(s * 0.62, s * 0.72, s * 0.8, s * 0.74, s * 0.9, s * 0.8);
        book.lineTo(s * 0.9, s * 0.28);
        book.cubicTo(s * 0.8, s * 0.22, s * 0.62, s * 0.2, s * 0.5, s * 0.3);
        // The outline is already back at the top of the fold; this last stroke draws the fold
        // itself.
        book.lineTo(s * 0.5, s * 0.82);
        p.drawPath(book);
        p.setPen(QPen(accent, s / 24));
        for (int i = 0; i < 3; ++i) {
            p.drawLine(QPointF(s * 0.2, s * (0.4 + i * 0.1)), QPointF(s * 0.42, s * (0.4 + i * 0.1)));
            p.drawLine(QPointF(s * 0.58, s * (0.4 + i * 0.1)), QPointF(s * 0.8, s * (0.4 + i * 0.1)));
        }
        break;
    }
    case 1: // new training unit: a bicycle with a plus
        bicycle(p, QPointF(s * 0.02, s * 0.9), s * 0.8, ink);
        // bicycle() has left its own pen behind, so the plus needs a new one.
        p.setPen(QPen(accent, s / 10, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.8, s * 0.08), QPointF(s * 0.8, s * 0.36));
        p.drawLine(QPointF(s * 0.66, s * 0.22), QPointF(s * 0.94, s * 0.22));
        break;
    case 2: // hours: a clock
        p.setBrush(QColor(0xfa, 0xf6, 0xec));
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.4, s * 0.4);
        p.setPen(QPen(accent, s / 12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s / 2, s / 2), QPointF(s / 2, s * 0.22));
        p.drawLine(QPointF(s / 2, s / 2), QPointF(s * 0.7, s * 0.6));
        break;
    case 3: { // routes: a winding road with two pins
        QPainterPath route;
        route.moveTo(s * 0.15, s * 0.85);
        route.cubicTo(s * 0.7, s * 0.85, s * 0.2, s * 0.35, s * 0.8, s * 0.2);
        p.setPen(QPen(ink, s / 10, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(route);
        // The brush is set only after the route is drawn, because drawPath() would fill the open
        // curve with it.
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QPointF(s * 0.15, s * 0.85), s * 0.08, s * 0.08);
        p.drawEllipse(QPointF(s * 0.8, s * 0.2), s * 0.08, s * 0.08);
        break;
    }
    case 4: // kilometres: a bar chart
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The three bars end on one line at 0.88 of the side: 0.55 + 0.33, 0.3 + 0.58 and 0.12 +
        // 0.76.
        p.drawRect(QRectF(s * 0.12, s * 0.55, s * 0.18, s * 0.33));
        p.setBrush(accent);
        p.drawRect(QRectF(s * 0.41, s * 0.3, s * 0.18, s * 0.58));
        p.setBrush(leaf);
        p.drawRect(QRectF(s * 0.7, s * 0.12, s * 0.18, s * 0.76));
        break;
    case 5: { // end: a door with an arrow
        p.setBrush(QColor(0xfa, 0xf6, 0xec));
        p.drawRect(QRectF(s * 0.14, s * 0.12, s * 0.42, s * 0.76));
        // Here the pressed state also changes the arrow's colour, not just its place.
        p.setPen(QPen(pressed ? ink : accent, s / 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(s * 0.42, s / 2), QPointF(s * 0.9, s / 2));
        p.drawLine(QPointF(s * 0.74, s * 0.34), QPointF(s * 0.9, s / 2));
        p.drawLine(QPointF(s * 0.74, s * 0.66), QPointF(s * 0.9, s / 2));
        break;
    }
    default:
        break;
    }
    return pm;
}

QIcon buttonIcon(int index, int side, bool pressed)
{
    QIcon icon;
    // One pixmap per pixel ratio, so that Qt can take a sharp one for the screen: side 40 gives
    // 40, 80 and 120 pixels. The icon holds a single look; the pressed one is a second icon.
    for (qreal ratio : {1.0, 2.0, 3.0})
        icon.addPixmap(button(index, side, pressed, ratio));
    return icon;
}

QPixmap symbol(Symbol kind, int side, qreal ratio)
{
    // At least double resolution: side 32 at ratio 1 becomes 64 pixels, still shown 32 wide.
    ratio = std::max(ratio, 2.0);
    QPixmap pm(qRound(side * ratio), qRound(side * ratio));
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = side;
    // The margin of 4 % leaves room for the outer half of the outline, about 2 %, which would
    // otherwise be cut off.
    const QRectF area(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QColor fill;
    QString sign;
    switch (kind) {
    case Symbol::Information:
        fill = QColor(0x1f, 0x5f, 0xbf);
        sign = u"i"_s;
        break;
    case Symbol::Question:
        fill = QColor(0x1f, 0x5f, 0xbf);
        sign = u"?"_s;
        break;
    case Symbol::Warning:
        fill = QColor(0xf2, 0xb7, 0x05);
        sign = u"!"_s;
        break;
    case Symbol::Critical:
        fill = QColor(0xc6, 0x28, 0x28);
        // `sign` stays empty here: the cross is drawn with lines and the function returns before
        // the text.
        break;
    }
    p.setPen(QPen(fill.darker(130), s / 24));
    p.setBrush(fill);
    if (kind == Symbol::Warning) {
        QPainterPath triangle;
        triangle.moveTo(s * 0.5, s * 0.06);
        triangle.lineTo(s * 0.96, s * 0.9);
        triangle.lineTo(s * 0.04, s * 0.9);
        triangle.closeSubpath();
        p.drawPath(triangle);
    } else {
        p.drawEllipse(area);
    }
    if (kind == Symbol::Critical) {
        p.setPen(QPen(Qt::white, s / 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
        return pm;
    }
    QFont font(u"DejaVu Sans"_s);
    font.setBold(true);
    // In pixels, so the sign grows with the symbol and not with the screen's font scaling: at side
    // 32 it is 18 high in the triangle and 21 in the circle.
    font.setPixelSize(qRound(s * (kind == Symbol::Warning ? 0.55 : 0.66)));
    p.setFont(font);
    p.setPen(kind == Symbol::Warning ? QColor(0x20, 0x20, 0x20) : QColor(Qt::white));
    // The triangle is wide only further down, so its sign is centred between 0.28 and 0.9 of the
    // side, where the base lies.
    const QRectF text = kind == Symbol::Warning ? QRectF(0, s * 0.28, s, s * 0.62) : area;
    p.drawText(text, Qt::AlignCenter, sign);
    return pm;
}

QIcon appIcon()
{
    QIcon icon;
    // Each size is drawn anew instead of scaled, which keeps the lines clear in small icons.
    for (int side : {16, 32, 48, 64, 128, 256}) {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf4, 0xe9, 0xd0));
        p.drawRoundedRect(QRectF(0, 0, side, side), side * 0.2, side * 0.2);
        // The lower bound matters only at 16, where side / 14 would be about 1.1; at 32 the rim is
        // already about 2.3 wide.
        wheel(p, QPointF(side / 2.0, side / 2.0), side * 0.36, ink, std::max(1.5, side / 14.0));
        // wheel() switched the brush off, so the hub needs it set again; its thin outline comes
        // from the spokes' pen.
        p.setBrush(accent);
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), side * 0.08, side * 0.08);
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace pictures
