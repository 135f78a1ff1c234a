/*
 * Paints two pictures with QPainter, each on a pixmap from canvas(). Positions are fractions of
 * the logical width and height or multiples of a wheel radius, so the drawings scale with the
 * requested size. What is painted later covers what came before, so the order of the blocks is the
 * order of depth from back to front. wheel() and tree() leave their own pen and brush set on the
 * painter.
 */
#include "records/frmneutepictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace ridePictures {

namespace {

const QColor ink(0x1f, 0x3a, 0x5f);
const QColor accent(0xd9, 0x48, 0x2b);
const QColor meadow(0x5b, 0x93, 0x4f);
const QColor forest(0x3f, 0x6d, 0x3a);
const QColor tarmac(0x5a, 0x5a, 0x5e);

QPixmap canvas(const QSize &size, qreal pixelRatio)
{
    // A size of 100 x 200 at ratio 2 allocates 200 x 400 pixels, yet after setDevicePixelRatio the
    // painter still counts 0 to 100 and 0 to 200. The callers therefore never multiply by the
    // ratio.
    QPixmap pm(size * pixelRatio);
    pm.setDevicePixelRatio(pixelRatio);
    // A new pixmap has undefined content, so it must be filled before anything is painted on it.
    pm.fill(Qt::transparent);
    return pm;
}

void wheel(QPainter &p, QPointF centre, double r, double width)
{
    p.setPen(QPen(ink, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(ink.lighter(160), width / 3));
    for (int i = 0; i < 12; ++i) {
        // Twelve spokes at steps of 30 degrees. As y grows downwards, i = 3 (90 degrees) points
        // straight down.
        const double a = i * M_PI / 6;
        p.drawLine(centre, centre + QPointF(std::cos(a) * r, std::sin(a) * r));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The hub comes last and covers the point where the spokes meet; its radius is the tyre's line
    // width.
    p.drawEllipse(centre, width, width);
}

void tree(QPainter &p, QPointF foot, double height)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6b, 0x4f, 0x32));
    // foot is the middle of the trunk's lower edge. At height 100 the trunk reaches up to 35 and
    // the crown starts at 30, so the crown overlaps it and no gap can show.
    p.drawRect(QRectF(foot.x() - height * 0.05, foot.y() - height * 0.35, height * 0.1, height * 0.35));
    p.setBrush(forest);
    QPainterPath crown;
    crown.moveTo(foot.x(), foot.y() - height);
    crown.lineTo(foot.x() + height * 0.28, foot.y() - height * 0.3);
    crown.lineTo(foot.x() - height * 0.28, foot.y() - height * 0.3);
    crown.closeSubpath();
    p.drawPath(crown);
}

} // namespace

QPixmap roadIntoHills(const QSize &size, qreal pixelRatio)
{
    QPixmap pm = canvas(size, pixelRatio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();

    QLinearGradient sky(0, 0, 0, h * 0.5);
    sky.setColorAt(0, QColor(0x8f, 0xbf, 0xe3));
    sky.setColorAt(1, QColor(0xf3, 0xea, 0xd6));
    p.fillRect(QRectF(0, 0, w, h), sky);
    QRadialGradient glow(QPointF(w * 0.72, h * 0.13), w * 0.35);
    glow.setColorAt(0, QColor(0xff, 0xf3, 0xc4));
    // The same colour with alpha 0 lets the glow fade out without a visible rim.
    glow.setColorAt(1, QColor(0xff, 0xf3, 0xc4, 0));
    p.fillRect(QRectF(0, 0, w, h * 0.5), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe0, 0x8a));
    p.drawEllipse(QPointF(w * 0.72, h * 0.13), w * 0.08, w * 0.08);

    QPainterPath peaks;
    peaks.moveTo(0, h * 0.42);
    peaks.lineTo(w * 0.22, h * 0.27);
    peaks.lineTo(w * 0.38, h * 0.36);
    peaks.lineTo(w * 0.6, h * 0.22);
    peaks.lineTo(w * 0.82, h * 0.35);
    peaks.lineTo(w, h * 0.3);
    // The outline runs down to the bottom edge, so no sky shows through between the mountains and
    // the hills painted over them.
    peaks.lineTo(w, h);
    peaks.lineTo(0, h);
    p.setBrush(QColor(0x8a, 0x9b, 0xb0));
    p.drawPath(peaks);
    // Snow on the highest peak.
    QPainterPath snow;
    // Starts exactly at the 0.6 / 0.22 summit of the peaks above; whoever moves that summit must
    // move the snow too.
    snow.moveTo(w * 0.6, h * 0.22);
    snow.lineTo(w * 0.67, h * 0.26);
    // This point lies higher than its two neighbours and gives the snow a notched lower edge.
    snow.lineTo(w * 0.6, h * 0.25);
    snow.lineTo(w * 0.54, h * 0.26);
    snow.closeSubpath();
    p.setBrush(QColor(0xf7, 0xf7, 0xf7));
    p.drawPath(snow);

    QPainterPath hills;
    hills.moveTo(0, h * 0.5);
    hills.cubicTo(w * 0.3, h * 0.4, w * 0.6, h * 0.52, w, h * 0.44);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    p.setBrush(meadow);
    p.drawPath(hills);

    // The road narrows towards the hills and winds on its way up.
    QPainterPath road;
    // At a width of 100 the road is 3 wide at the top (52 to 55) and 66 at the bottom (12 to 78),
    // which makes the perspective.
    road.moveTo(w * 0.52, h * 0.47);
    road.cubicTo(w * 0.75, h * 0.58, w * 0.1, h * 0.7, w * 0.12, h);
    road.lineTo(w * 0.78, h);
    road.cubicTo(w * 0.45, h * 0.72, w * 0.95, h * 0.58, w * 0.55, h * 0.47);
    road.closeSubpath();
    p.setBrush(tarmac);
    p.drawPath(road);
    QPainterPath centre;
    // Both ends lie midway between the road's edges: 0.535 between 0.52 and 0.55, 0.45 between
    // 0.12 and 0.78. A change to the road needs the same change here.
    centre.moveTo(w * 0.535, h * 0.47);
    centre.cubicTo(w * 0.85, h * 0.58, w * 0.28, h * 0.71, w * 0.45, h);
    QPen dashes(QColor(0xf4, 0xf0, 0xe6), std::max(1.0, w / 60));
    // Dash lengths count in pen widths: at w = 120 the pen is 2 wide, so dashes and gaps are 6
    // long.
    dashes.setDashPattern({3, 3});
    p.setPen(dashes);
    // Without this the curve would also be filled as an area, in the road's colour.
    p.setBrush(Qt::NoBrush);
    p.drawPath(centre);

    // From far to near: the lower the foot stands, the taller the tree, from 0.1 to 0.2 of the
    // height.
    tree(p, QPointF(w * 0.12, h * 0.56), h * 0.1);
    tree(p, QPointF(w * 0.22, h * 0.6), h * 0.13);
    tree(p, QPointF(w * 0.88, h * 0.7), h * 0.16);
    tree(p, QPointF(w * 0.93, h * 0.86), h * 0.2);
    return pm;
}

QPixmap bicycle(const QSize &size, qreal pixelRatio)
{
    QPixmap pm = canvas(size, pixelRatio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();

    QLinearGradient back(0, 0, 0, h);
    back.setColorAt(0, QColor(0xfa, 0xf6, 0xec));
    back.setColorAt(1, QColor(0xe8, 0xdf, 0xc8));
    p.fillRect(QRectF(0, 0, w, h), back);
    const double ground = h * 0.8;
    p.fillRect(QRectF(0, ground, w, h - ground), tarmac);
    QPen dashes(QColor(0xf4, 0xf0, 0xe6), std::max(1.0, h / 50));
    dashes.setDashPattern({4, 3});
    p.setPen(dashes);
    p.drawLine(QPointF(0, ground + (h - ground) / 2), QPointF(w, ground + (h - ground) / 2));

    // Side view: both wheels stand on the road, the frame a diamond between them.
    const double r = std::min(w * 0.2, ground * 0.3);
    // Centres at ground - r make the wheels touch the road. For 200 x 100, ground is 80 and r is
    // min(40, 24) = 24, so the hubs lie at y = 56 and x = 62.8 and 137.2.
    const QPointF rear(w * 0.5 - r * 1.55, ground - r), front(w * 0.5 + r * 1.55, ground - r);
    const double line = std::max(1.0, r / 14);
    // The wheels go first so that the frame tubes lie over the spokes.
    wheel(p, rear, r, line * 1.6);
    wheel(p, front, r, line * 1.6);
    const QPointF crank(w * 0.5 - r * 0.15, ground - r);
    const QPointF seat(w * 0.5 - r * 0.55, ground - r * 2.35);
    const QPointF head(w * 0.5 + r * 1.05, ground - r * 2.2);
    p.setPen(QPen(accent, line * 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath frame;
    frame.moveTo(rear);
    frame.lineTo(crank);
    frame.lineTo(seat);
    frame.lineTo(rear);
    frame.moveTo(seat);
    frame.lineTo(head);
    frame.lineTo(crank);
    frame.moveTo(head);
    frame.lineTo(front);
    p.drawPath(frame);
    p.setPen(QPen(ink, line * 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The saddle ends up 2.65 r above the road. With r at most 0.3 of ground, that stays below the
    // upper edge.
    const QPointF post = seat + QPointF(-r * 0.08, -r * 0.3);
    p.drawLine(seat, post);
    p.drawLine(post + QPointF(-r * 0.3, 0), post + QPointF(r * 0.15, 0));
    const QPointF stem = head + QPointF(-r * 0.05, -r * 0.25);
    p.drawLine(head, stem);
    QPainterPath bar;
    bar.moveTo(stem);
    bar.lineTo(stem + QPointF(r * 0.25, 0));
    bar.cubicTo(
        stem + QPointF(r * 0.5, 0), stem + QPointF(r * 0.5, r * 0.35), stem + QPointF(r * 0.25, r * 0.35));
    p.drawPath(bar);
    p.setPen(QPen(ink, line * 1.4));
    p.setBrush(QColor(0xfa, 0xf6, 0xec));
    // Painted last, so the disc covers the joint where the tubes meet at the crank.
    p.drawEllipse(crank, r * 0.16, r * 0.16);
    return pm;
}

} // namespace ridePictures
