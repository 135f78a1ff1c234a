/*
 * Draws a ride's positions as a coloured track, over map tiles if there are some, and lets mouse
 * and keys move, zoom and point at it. setRecording turns the positions into points in metres from
 * the start, held in lists parallel to sample index, speed and height; a view of scale and offset
 * takes them to the screen. Samples without a position have no point, so outside indexes are
 * looked up in m_sample. The finished picture is cached: what changes it goes through invalidate,
 * while marker and focus frame are painted on top and need only update.
 */
#include "ride/trackview.h"

#include "core/maptiles.h"
#include "core/regional.h"
#include "map/tileclient.h"
#include "map/tilelayer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// In metres; setRecording derives the length of the equator from it.
constexpr double earthRadius = 6371000.0;
constexpr int colourClasses = 12;
// Reach of the mouse: sampleAt finds no point that is this far away or farther.
constexpr double nearPixels = 12;

// Range of the finite values; {0, 0} without any.
std::pair<double, double> rangeOf(const QList<double> &values)
{
    double lo = qQNaN(), hi = qQNaN();
    for (const double v : values) {
        if (std::isnan(v))
            continue;
        // NaN means that no value has come yet, so the first one sets both ends: -5 and -2 give
        // the range -5 to -2, not one that reaches up to 0.
        lo = std::isnan(lo) ? v : std::min(lo, v);
        hi = std::isnan(hi) ? v : std::max(hi, v);
    }
    return std::isnan(lo) ? std::pair(0.0, 0.0) : std::pair(lo, hi);
}

} // namespace

namespace trackcolours {

QColor ramp(double t)
{
    static const QColor stops[] = {QColor(0x44, 0x01, 0x54), QColor(0x3b, 0x52, 0x8b),
        QColor(0x21, 0x91, 0x8c), QColor(0x5e, 0xc9, 0x62), QColor(0xfd, 0xe7, 0x25)};
    // Five stops make four sections, so t is stretched to 0 to 4; NaN counts as 0. A t of 0.6
    // becomes 2.4, which is 0.4 of the way from stops[2] to stops[3].
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0) * 4.0;
    // Without the limit, t = 1 would give section 4 and read a stop past the end; so it is the
    // full end of section 3.
    const int i = std::min(3, int(t));
    const double f = t - i;
    const QColor &a = stops[i], &b = stops[i + 1];
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
        float(a.greenF() + (b.greenF() - a.greenF()) * f), float(a.blueF() + (b.blueF() - a.blueF()) * f));
}

} // namespace trackcolours

TrackView::TrackView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"picStrecke"_s);
    // Hovering has to reach mouseMoveEvent without a button pressed.
    setMouseTracking(true);
    setMinimumSize(160, 120);
    // Qt doesn't clear the background then, so paintEvent must cover the whole widget; the cached
    // picture does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(u"Vergrößern: Mausrad oder +/−; verschieben: Ziehen oder Pfeiltasten; ganze Strecke: Pos1"_s);
}

// Rebuilds the parallel lists, one entry per sample with a position, and resets marker, selection
// and view. The spans given to setMarked stay, so they must be set again for another recording.
void TrackView::setRecording(const Recording &r)
{
    m_points.clear();
    m_sample.clear();
    m_speed.clear();
    m_height.clear();
    const qsizetype n = std::min(r.lat.size(), r.lon.size());
    bool first = true;
    QPointF last;
    for (qsizetype i = 0; i < n; ++i) {
        const double lat = r.lat[i], lon = r.lon[i];
        if (std::isnan(lat) || std::isnan(lon))
            continue;
        // Web Mercator, as the map's tiles are drawn, in metres true at the start.
        QPointF unit = maptiles::unitOf(lat, lon);
        if (first) {
            first = false;
            m_origin = unit;
            last = unit;
            // One unit is the whole equator. Mercator stretches lengths by 1 / cos(latitude), so
            // the cosine makes them true at the start: at 60° a unit counts as about 20 015 km,
            // half the equator. The clamp keeps the cosine off 0 at the poles.
            m_metresPerUnit = 2 * M_PI * earthRadius * std::cos(std::clamp(lat, -85.0, 85.0) * M_PI / 180.0);
        }
        // A ride over the 180th meridian goes on eastwards or westwards, not round the world.
        while (unit.x() - last.x() > 0.5)
            unit.rx() -= 1;
        // From x 0.999 to 0.001 the step is -0.998; adding 1 puts the point at 1.001, right beside
        // the last.
        while (unit.x() - last.x() < -0.5)
            unit.rx() += 1;
        // The shifted point is kept, so that the samples after a crossing follow with the same
        // shift.
        last = unit;
        m_points.append((unit - m_origin) * m_metresPerUnit);
        // Indexes are appended in rising order; the binary searches in stretchPoints, draw and
        // paintEvent depend on it.
        m_sample.append(i);
        // A column shorter than the positions is filled up with NaN, which keeps the lists equally
        // long.
        m_speed.append(i < r.speed.size() ? r.speed[i] : qQNaN());
        m_height.append(i < r.altitude.size() ? r.altitude[i] : qQNaN());
    }
    m_marker = -1;
    // From above to stands for no selection; stretchPoints tests for it.
    m_selFrom = 1;
    m_selTo = 0;
    fit();
}

void TrackView::setColouring(Colouring colouring)
{
    m_colouring = colouring;
    invalidate();
}

void TrackView::setMarker(qsizetype index)
{
    if (index == m_marker)
        return;
    m_marker = index;
    // The marker isn't part of the cached picture, so following the mouse doesn't draw track and
    // tiles again.
    update();
}

void TrackView::setMarked(const QList<std::pair<qsizetype, qsizetype>> &spans)
{
    m_marked = spans;
    invalidate();
}

void TrackView::setSelection(qsizetype from, qsizetype to)
{
    m_selFrom = from;
    m_selTo = to;
    invalidate();
}

// The view that shows the whole track in `area`, without regard to tile levels. Without points it
// is a default View.
TrackView::View TrackView::fitted(const QRectF &area) const
{
    View view;
    if (m_points.isEmpty())
        return view;
    double x0 = m_points.first().x(), x1 = x0, y0 = m_points.first().y(), y1 = y0;
    for (const QPointF &p : m_points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    const double margin = 24;
    // At least one metre each way, so that a ride on one spot doesn't divide by zero.
    const double w = std::max(1.0, x1 - x0), h = std::max(1.0, y1 - y0);
    // The tighter direction decides: 1000 m by 500 m on 448 by 348 pixels allows 0.4 and 0.6
    // pixels per metre, so 0.4. The lower limit keeps the scale positive in a view smaller than
    // its margins.
    view.scale = std::max(1e-6, std::min((area.width() - 2 * margin) / w, (area.height() - 2 * margin) / h));
    view.offset = QPointF(
        area.center().x() - (x0 + w / 2) * view.scale, area.center().y() - (y0 + h / 2) * view.scale);
    return view;
}

void TrackView::setTiles(TileClient *tiles)
{
    // The same client may be set again, as after a change of the settings; without this its signal
    // would be connected once more each time.
    if (m_tiles)
        disconnect(m_tiles, nullptr, this, nullptr);
    m_tiles = tiles;
    if (m_tiles)
        connect(m_tiles, &TileClient::arrived, this, &TrackView::invalidate);
    // A map limits fit to the scales of its levels, so a fitted view is worked out again; one
    // moved by the user keeps its place.
    if (m_fitted)
        fit();
    else
        invalidate();
}

bool TrackView::showsMap() const
{
    return m_tiles && m_tiles->shows() && !m_points.isEmpty();
}

void TrackView::fit()
{
    const View view = fitted(QRectF(rect()));
    m_scale = view.scale;
    m_offset = view.offset;
    // On a map, the tile level below: the whole track stays in view.
    if (showsMap()) {
        // The whole level below the fitted scale: 12.6 gives 12, and the factor of about 0.66
        // shrinks the track around the middle of the view.
        const int level = std::clamp(int(std::floor(std::log2(pixelsPerUnit() / maptiles::tileSize))),
            m_tiles->lowestZoom(), m_tiles->highestZoom());
        const double factor = maptiles::pixelsPerUnit(level) / pixelsPerUnit();
        const QPointF about = QRectF(rect()).center();
        m_offset = about + (m_offset - about) * factor;
        m_scale *= factor;
    }
    // Stays true until the user zooms or pans; meanwhile resizeEvent and setTiles fit again.
    m_fitted = true;
    invalidate();
}

// Needs m_tiles; zoom calls it only while a map shows. `steps` counts levels from the one levelFor
// gives for the present scale.
void TrackView::snapToLevel(int steps, const QPointF &about)
{
    const int level = std::clamp(
        maptiles::levelFor(pixelsPerUnit()) + steps, m_tiles->lowestZoom(), m_tiles->highestZoom());
    const double factor = maptiles::pixelsPerUnit(level) / pixelsPerUnit();
    // Keeps the point under `about` in place. In one direction: about 100, offset 40 and factor 2
    // give the offset -20, and what lay 60 pixels from the offset now lies 120 from it, again at
    // 100.
    m_offset = about + (m_offset - about) * factor;
    m_scale *= factor;
    m_fitted = false;
    invalidate();
}

void TrackView::zoom(double factor, const QPointF &about)
{
    // On a map the size of the factor doesn't matter, only its direction: 1.25 and 3 both go up
    // one level.
    if (showsMap() && factor != 1.0)
        return snapToLevel(factor > 1 ? 1 : -1, about);
    const double next = std::clamp(m_scale * factor, 1e-5, 50.0);
    // Worked out again from the limited scale. At scale 50 a factor of 1.25 becomes 1; with the
    // old factor the offset would move on and the track drift away.
    factor = next / m_scale;
    m_offset = about + (m_offset - about) * factor;
    m_scale = next;
    m_fitted = false;
    invalidate();
}

void TrackView::pan(const QPointF &by)
{
    m_offset += by;
    m_fitted = false;
    invalidate();
}

void TrackView::keyPressEvent(QKeyEvent *event)
{
    // A tenth of the view per arrow key; the zoom keys about the middle.
    const QPointF middle = QRectF(rect()).center();
    const double dx = width() / 10.0, dy = height() / 10.0;
    switch (event->key()) {
    case Qt::Key_Plus:
    // The plus sign shares its key with = on many keyboards, so zooming in works without Shift.
    case Qt::Key_Equal:
        zoom(1.25, middle);
        break;
    case Qt::Key_Minus:
        zoom(0.8, middle);
        break;
    // The arrows move the view, so the picture goes the other way: Left shifts it to the right.
    case Qt::Key_Left:
        pan(QPointF(dx, 0));
        break;
    case Qt::Key_Right:
        pan(QPointF(-dx, 0));
        break;
    case Qt::Key_Up:
        pan(QPointF(0, dy));
        break;
    case Qt::Key_Down:
        pan(QPointF(0, -dy));
        break;
    case Qt::Key_Home:
        fit();
        break;
    default:
        // Keys not used here go to the base class, and the return skips the accept below, so that
        // a parent can still get them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TrackView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The dotted frame in paintEvent depends on the focus.
    update();
}

void TrackView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TrackView::invalidate()
{
    // A null pixmap tells paintEvent to draw anew. Several calls before the next paint cost one
    // drawing.
    m_cache = QPixmap();
    update();
}

qsizetype TrackView::sampleAt(const QPointF &pos) const
{
    const View view {m_scale, m_offset};
    qsizetype best = -1;
    // Distances are compared squared, which saves the root: a point 3 and 4 pixels off counts 25
    // against the limit of 144. Of equally near points the earliest wins.
    double bestDistance = nearPixels * nearPixels;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const QPointF d = toScreen(m_points[i], view) - pos;
        const double dd = d.x() * d.x() + d.y() * d.y();
        if (dd < bestDistance) {
            bestDistance = dd;
            best = i;
        }
    }
    // Callers deal in samples, so the point's place in the list is turned into its sample index.
    return best < 0 ? -1 : m_sample[best];
}

// Paints from back to front: ground, tiles, climbs, track, chosen stretch, marks, boxes, words,
// and last the attribution. It reads the view from its argument and not from m_scale and m_offset,
// so the widget and paintTrack can each bring their own.
void TrackView::draw(QPainter &p, const QRectF &whole, const View &view, bool legend, bool screen) const
{
    p.fillRect(whole, QColor(0xf7, 0xf5, 0xf0));
    QRectF area = whole;
    const bool map = showsMap();
    if (map) {
        // The tiles are placed in units of the projection, the points in metres; pixels per metre
        // times metres per unit gives the scale that lays both over each other.
        tilelayer::paint(p, whole, *m_tiles, {m_origin, view.scale * m_metresPerUnit, view.offset}, screen);
        // The attribution has the bottom line to itself.
        area.setBottom(area.bottom() - tilelayer::marksHeight(p));
    }
    if (m_points.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, u"Die Aufzeichnung hat keine Positionen."_s);
        return;
    }
    p.save();
    // Keeps the track out of the attribution's line; the restore near the end lifts the clip.
    p.setClipRect(area);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<double> &values = m_colouring == Colouring::Speed ? m_speed : m_height;
    // Plain names rather than a structured binding: the lambdas below capture them.
    const std::pair<double, double> range = rangeOf(values);
    const double lo = range.first;
    const double hi = range.second;
    const auto classOf = [&](qsizetype i) {
        const double v = values[i];
        if (std::isnan(v) || hi <= lo)
            return 0;
        // With speeds from 2 to 10, 6 gives class 6. The highest value would give 12, one too
        // many, and is held at 11.
        return std::clamp(int((v - lo) / (hi - lo) * colourClasses), 0, colourClasses - 1);
    };
    // One path per colour, points closer than a pixel merged: a long ride draws as many
    // segments as the view has pixels along it, not one per sample.
    const auto trace
        = [&](qsizetype first, qsizetype last, QPainterPath(&paths)[colourClasses], QPainterPath *outline) {
              QPointF from = toScreen(m_points[first], view);
              if (outline)
                  outline->moveTo(from);
              int lastClass = -1;
              for (qsizetype i = first + 1; i <= last; ++i) {
                  const QPointF q = toScreen(m_points[i], view);
                  // `from` stays at the last point drawn, so short steps add up until they make a
                  // pixel. The last point is exempt, so that the line reaches its end.
                  if (std::abs(q.x() - from.x()) < 1.0 && std::abs(q.y() - from.y()) < 1.0 && i < last)
                      continue;
                  const int c = classOf(i);
                  // A new colour starts at `from`, where the segment before it ended, so the line
                  // has no gap at the change. A segment has the class of its end point.
                  if (c != lastClass || paths[c].isEmpty()) {
                      paths[c].moveTo(from);
                      lastClass = c;
                  }
                  paths[c].lineTo(q);
                  if (outline)
                      outline->lineTo(q);
                  from = q;
              }
          };
    const auto drawPaths = [&](const QPainterPath(&paths)[colourClasses]) {
        for (int c = 0; c < colourClasses; ++c) {
            if (paths[c].isEmpty())
                continue;
            // Without a range the samples share class 0; a fixed tone replaces the darkest one.
            // Otherwise the middle of the class counts: about 0.04 for class 0 and 0.96 for class
            // 11.
            const double t = values.isEmpty() || hi <= lo ? 0.35 : (c + 0.5) / colourClasses;
            p.setPen(QPen(trackcolours::ramp(t), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(paths[c]);
        }
    };
    // The climbs: a broad light band under the track.
    for (const auto &[from, to] : m_marked) {
        // Turns sample indexes into places in the point list. With positions at samples 3, 4 and
        // 7, the span 4 to 6 holds a single point and is skipped below.
        const qsizetype first
            = std::lower_bound(m_sample.cbegin(), m_sample.cend(), from) - m_sample.cbegin();
        const qsizetype last
            = std::upper_bound(m_sample.cbegin(), m_sample.cend(), to) - m_sample.cbegin() - 1;
        if (first >= last || last >= m_points.size())
            continue;
        // trace needs paths to sort the colours into; the band uses the outline alone.
        QPainterPath unused[colourClasses];
        QPainterPath band;
        trace(first, last, unused, &band);
        p.setPen(QPen(QColor(0xd5, 0x5e, 0x00, 90), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(band);
    }
    QPainterPath paths[colourClasses];
    // A single point gives no segment; only the marks of start and finish then show.
    trace(0, m_points.size() - 1, paths, nullptr);
    drawPaths(paths);
    // The chosen stretch: its own samples, drawn over the rest with a dark border, so that
    // where the ride comes back the same way only the stretch's direction stands out.
    const auto [first, last] = stretchPoints();
    if (first < last) {
        QPainterPath stretch[colourClasses];
        QPainterPath outline;
        trace(first, last, stretch, &outline);
        // 9 pixels beneath a line of 3.5 leave a border of 2.75 on either side.
        p.setPen(QPen(QColor(0, 0, 0, 190), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(outline);
        drawPaths(stretch);
    }

    // Start: a ring; finish: a chequered square, told apart by shape as well as by colour.
    const QPointF start = toScreen(m_points.first(), view), finish = toScreen(m_points.last(), view);
    p.setPen(QPen(Qt::black, 2));
    QRectF square(finish.x() - 7, finish.y() - 7, 14, 14);
    p.fillRect(square, Qt::white);
    p.fillRect(QRectF(square.topLeft(), square.size() / 2), Qt::black);
    p.fillRect(QRectF(square.center(), square.size() / 2), Qt::black);
    p.drawRect(square);
    // The start comes after the finish: where a round trip ends at its start, the circle leaves
    // the corners of the square in sight.
    p.setBrush(QColor(0x00, 0x72, 0xb2));
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(start, 7, 7);
    p.setBrush(Qt::NoBrush);
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    // Measured for the painter's own device, since paintTrack may be given another one than the
    // screen, and in the bold font the words are set in.
    const QFontMetricsF labelMetrics(p.font(), p.device());
    const auto sizeOf = [&](const QString &text) {
        return QSizeF(labelMetrics.horizontalAdvance(text) + 4, labelMetrics.height());
    };
    QList<QRectF> furniture; // the scale bar's and the legend's boxes, kept clear of the words

    // A scale bar of a round length near a quarter of the width.
    const double metresWanted = area.width() / 4 / view.scale;
    // The longest step that fits is taken, and 50 m if none does. 800 pixels at 0.1 pixels per
    // metre want 2000 m, which makes a bar of 200 pixels.
    double bar = 50;
    for (const double step : {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0, 50000.0,
             100000.0, 200000.0, 500000.0})
        if (step <= metresWanted)
            bar = step;
    const double barPixels = bar * view.scale;
    const QFontMetrics fm = p.fontMetrics();
    const QPointF base(area.left() + 12, area.bottom() - 12);
    const QString barText = regional::generalNumber(bar / 1000.0) + u" km"_s;
    furniture << QRectF(base.x() - 4, base.y() - fm.height() - 10,
        std::max<double>(barPixels, fm.horizontalAdvance(barText)) + 8, fm.height() + 14);
    p.fillRect(furniture.constLast(), QColor(255, 255, 255, 210));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(base, base + QPointF(barPixels, 0));
    p.drawLine(base, base - QPointF(0, 5));
    p.drawLine(base + QPointF(barPixels, 0), base + QPointF(barPixels, -5));
    p.drawText(QPointF(base.x(), base.y() - 7), barText);

    // North arrow.
    const QPointF north(area.right() - 18, area.top() + 30);
    QPainterPath arrow;
    arrow.moveTo(north + QPointF(0, -16));
    arrow.lineTo(north + QPointF(7, 6));
    arrow.lineTo(north + QPointF(0, 1));
    arrow.lineTo(north + QPointF(-7, 6));
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.setBrush(Qt::NoBrush);
    p.drawText(QRectF(north.x() - 10, north.y() + 6, 20, fm.height()), Qt::AlignCenter, u"N"_s);

    // With equal ends the track has one colour, and there is nothing to explain.
    if (legend && hi > lo) {
        const bool speed = m_colouring == Colouring::Speed;
        const QString loText
            = speed ? regional::formatNumber(lo * 3.6, u"##0"_s) : regional::formatNumber(lo, u"##0"_s);
        const QString hiText
            = (speed ? regional::formatNumber(hi * 3.6, u"##0"_s) : regional::formatNumber(hi, u"##0"_s))
            + (speed ? u" km/h"_s : u" m"_s);
        const double w = 90;
        const QRectF ramp(area.right() - w - 12 - fm.horizontalAdvance(hiText) - 6,
            area.bottom() - 12 - fm.height(), w, fm.height() * 0.6);
        furniture << ramp.adjusted(
            -fm.horizontalAdvance(loText) - 10, -4, fm.horizontalAdvance(hiText) + 10, fm.height() * 0.4 + 4);
        p.fillRect(furniture.constLast(), QColor(255, 255, 255, 210));
        QLinearGradient g(ramp.topLeft(), ramp.topRight());
        // The gradient has its colours at the quarters, where the stops of the ramp lie, so it
        // blends as the track's colours do.
        for (int k = 0; k <= 4; ++k)
            g.setColorAt(k / 4.0, trackcolours::ramp(k / 4.0));
        p.fillRect(ramp, g);
        p.setPen(Qt::black);
        p.drawText(QPointF(ramp.left() - fm.horizontalAdvance(loText) - 4, ramp.bottom()), loText);
        p.drawText(QPointF(ramp.right() + 4, ramp.bottom()), hiText);
    }

    // The words last, over the track and clear of the boxes.
    const auto [startBox, finishBox]
        = labelBoxes(start, finish, sizeOf(u"Start"_s), sizeOf(u"Ziel"_s), area, furniture);
    const auto label = [&p](const QRectF &box, const QString &text) {
        p.fillRect(box, QColor(255, 255, 255, 210));
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, text);
    };
    p.setFont(bold);
    label(startBox, u"Start"_s);
    label(finishBox, u"Ziel"_s);
    // The attribution lies below `area`, so the clip has to go before it is painted.
    p.restore();
    if (map)
        tilelayer::paintMarks(p, whole, *m_tiles);
}

std::pair<qsizetype, qsizetype> TrackView::stretchPoints() const
{
    // An empty range, which draw skips because first isn't below last.
    if (m_selFrom > m_selTo)
        return {0, -1};
    const qsizetype first
        = std::lower_bound(m_sample.cbegin(), m_sample.cend(), m_selFrom) - m_sample.cbegin();
    // The last point at or before m_selTo. A selection lying wholly in a gap of the positions
    // gives last = first - 1 and counts as empty.
    const qsizetype last
        = std::upper_bound(m_sample.cbegin(), m_sample.cend(), m_selTo) - m_sample.cbegin() - 1;
    return {first, last};
}

// Returns the start's box, then the finish's. The start chooses first; the finish then tries its
// places in three rounds that ask for less each time: clear of the boxes and in view, in view
// only, and at last just off the start's mark and word.
std::pair<QRectF, QRectF> TrackView::labelBoxes(const QPointF &start, const QPointF &finish,
    const QSizeF &startText, const QSizeF &finishText, const QRectF &area, const QList<QRectF> &keepOff)
{
    const auto free = [&](const QRectF &place) {
        return area.contains(place) && std::none_of(keepOff.cbegin(), keepOff.cend(), [&](const QRectF &r) {
            return r.intersects(place);
        });
    };
    // Beside a mark of 7 pixels' radius, the word's middle a little above the mark's; to the
    // right, or to the left where the right edge of the view would cut it.
    const double gap = 10;
    const auto beside = [&](const QPointF &at, const QSizeF &size) {
        const double y = at.y() - 8 - size.height() / 2;
        return QList<QRectF> {
            QRectF(QPointF(at.x() + gap, y), size), // right
            QRectF(QPointF(at.x() - gap - size.width(), y), size), // left
            QRectF(QPointF(at.x() + gap, at.y() + gap), size), // below right
            QRectF(QPointF(at.x() - gap - size.width(), at.y() + gap), size), // below left
            QRectF(QPointF(at.x() - size.width() / 2, at.y() - gap - 8 - size.height()), size), // above
        };
    };
    const QList<QRectF> startPlaces = beside(start, startText);
    // The place on the right also serves when none is free, even if it then covers a box.
    QRectF startBox = startPlaces.at(0);
    if (!free(startBox))
        for (const QRectF &place : startPlaces)
            if (free(place)) {
                startBox = place;
                break;
            }
    // The start's mark and word, with a little air: the finish's word keeps off both.
    const QRectF taken
        = startBox.adjusted(-2, -2, 2, 2).united(QRectF(start - QPointF(8, 8), QSizeF(16, 16)));
    const QList<QRectF> places = beside(finish, finishText);
    for (const QRectF &place : places)
        if (!place.intersects(taken) && free(place))
            return {startBox, place};
    for (const QRectF &place : places)
        if (!place.intersects(taken) && area.contains(place))
            return {startBox, place};
    for (const QRectF &place : places)
        if (!place.intersects(taken))
            return {startBox, place};
    // Marks far apart never get here; close ones take the word below the start's.
    return {startBox, QRectF(QPointF(startBox.left(), taken.bottom() + 2), finishText)};
}

// Fits the track to `area` afresh and leaves the widget's own view and its cache untouched.
void TrackView::paintTrack(QPainter &painter, const QRectF &area) const
{
    draw(painter, area, fitted(area), true, false);
}

void TrackView::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // The cache counts device pixels: at a ratio of 1.5 a widget of 400 by 300 needs 600 by 450.
    // Comparing sizes also catches a changed ratio.
    if (m_cache.isNull() || m_cache.size() != size() * dpr) {
        m_cache = QPixmap(size() * dpr);
        // With the ratio set, draw can work in the widget's own coordinates.
        m_cache.setDevicePixelRatio(dpr);
        QPainter cache(&m_cache);
        draw(cache, QRectF(rect()), View {m_scale, m_offset}, true, true);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
    if (hasFocus()) {
        // Where the keys go: a dotted frame.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    if (m_marker < 0)
        return;
    // A sample without a position is shown at the next one that has one: with positions at 3, 4
    // and 7, marker 5 lands on 7. After the last position there is no mark.
    const auto it = std::lower_bound(m_sample.cbegin(), m_sample.cend(), m_marker);
    if (it == m_sample.cend())
        return;
    const QPointF at = toScreen(m_points[it - m_sample.cbegin()], View {m_scale, m_offset});
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(0xe6, 0x9f, 0x00));
    p.drawEllipse(at, 8, 8);
}

void TrackView::resizeEvent(QResizeEvent *)
{
    if (m_fitted)
        fit();
    else
        invalidate();
}

void TrackView::wheelEvent(QWheelEvent *event)
{
    const double steps = event->angleDelta().y() / 120.0;
    // One notch counts 120 and zooms by 1.25; half a notch gives about 1.12. A purely horizontal
    // turn has 0 steps and changes nothing.
    if (steps != 0)
        zoom(std::pow(1.25, steps), event->position());
    event->accept();
}

void TrackView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragFrom = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
}

void TrackView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const QPoint now = event->position().toPoint();
        m_offset += QPointF(now - m_dragFrom);
        // Moving the reference along makes each event add only its own step to the offset.
        m_dragFrom = now;
        m_fitted = false;
        invalidate();
        return;
    }
    const qsizetype at = sampleAt(event->position());
    // setMarker sends no signal, so a receiver of `hovered` may set the marker here again without
    // a loop.
    setMarker(at);
    Q_EMIT hovered(at);
}

void TrackView::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}

void TrackView::leaveEvent(QEvent *)
{
    // A drag may run past the edge of the widget; the marker stays until the drag is over.
    if (m_dragging)
        return;
    setMarker(-1);
    Q_EMIT hovered(-1);
}
