/*
 * Draws ride tracks as polylines over map tiles and turns mouse, wheel and key input into changes
 * of one view transform. setTracks projects the positions into units of the Mercator square; later
 * moves and zooms change just the scale and offset, which toView applies for drawing and for hit
 * tests. Such a change ends in invalidate, which drops the cached pixmap, and the next paintEvent
 * renders it anew through paintMap. The lists of rides, lines and boxes run in parallel: one index
 * means one track.
 */
#include "map/allridesview.h"

#include "core/maptiles.h"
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

constexpr double nearPixels = 6;

// Gives the squared distance, which spares a root; callers compare it with a squared limit. With p
// (3,4), a (0,0) and b (10,0), t is 0.3, the foot of the perpendicular is (3,0) and the result 16.
// Clamping t keeps the foot on the segment, and a segment without length counts as the point a.
double distance2ToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF q = a + d * t - p;
    return QPointF::dotProduct(q, q);
}

} // namespace

AllRidesView::AllRidesView(TileClient &tiles, QWidget *parent)
    : QWidget(parent)
    , m_tiles(tiles)
{
    setObjectName(u"picKarte"_s);
    setMinimumSize(240, 180);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setToolTip(u"Vergrößern: Mausrad oder +/−; verschieben: Ziehen oder Pfeiltasten; alle Fahrten: Pos1; "
               "ein Klick auf eine Linie nennt die Fahrten dort"_s);
    // Tiles are painted into the cached pixmap, so a new one shows up only after that pixmap is
    // dropped.
    connect(&m_tiles, &TileClient::arrived, this, &AllRidesView::invalidate);
}

void AllRidesView::setTracks(const QList<ThinTrack> &tracks)
{
    m_rides.clear();
    m_units.clear();
    m_bounds.clear();
    for (const ThinTrack &t : tracks) {
        QPolygonF line;
        line.reserve(t.points.size());
        for (const QPointF &p : t.points) {
            QPointF u = maptiles::unitOf(p.x(), p.y());
            // A track over the 180th meridian goes on, not round the world.
            if (!line.isEmpty()) {
                // After x 0.99, a point at 0.01 differs by -0.98 and becomes 1.01. Stored units
                // can therefore lie outside 0 to 1.
                while (u.x() - line.last().x() > 0.5)
                    u.rx() -= 1;
                while (u.x() - line.last().x() < -0.5)
                    u.rx() += 1;
            }
            line.append(u);
        }
        m_rides.append(t.ride);
        // The box has to be taken before the line is moved into its list.
        m_bounds.append(line.boundingRect());
        m_units.append(std::move(line));
    }
    fit();
}

void AllRidesView::fit()
{
    m_fitted = true;
    QRectF all;
    // A box with neither width nor height counts as null, so a track of a single point does not
    // widen the union.
    for (const QRectF &b : std::as_const(m_bounds))
        all = all.isNull() ? b : all.united(b);
    const QRectF area = QRectF(rect()).adjusted(16, 16, -16, -16);
    int level = 1;
    if (!all.isNull() && area.width() > 0)
        while (level < m_tiles.highestZoom()
            && all.width() * maptiles::pixelsPerUnit(level + 1) <= area.width()
            && all.height() * maptiles::pixelsPerUnit(level + 1) <= area.height())
            ++level;
    level = std::clamp(level, m_tiles.shows() ? m_tiles.lowestZoom() : 0, maptiles::highestZoom);
    m_pixelsPerUnit = maptiles::pixelsPerUnit(level);
    // With nothing to frame, the map centres on latitude 51, longitude 10.
    m_origin = all.isNull() ? maptiles::unitOf(51.0, 10.0) : all.center();
    m_offset = QRectF(rect()).center();
    invalidate();
}

void AllRidesView::zoomBy(int steps, const QPointF &about)
{
    const int now = maptiles::levelFor(m_pixelsPerUnit);
    const int level = std::clamp(now + steps, m_tiles.shows() ? m_tiles.lowestZoom() : 0,
        m_tiles.shows() ? m_tiles.highestZoom() : maptiles::highestZoom);
    const double factor = maptiles::pixelsPerUnit(level) / m_pixelsPerUnit;
    // Keeps the unit under `about` in place. With about 100, offset 300 and factor 2 the new
    // offset is 500: the distance of -200 doubles to -400 just as the scale doubles.
    m_offset = about + (m_offset - about) * factor;
    m_pixelsPerUnit *= factor;
    // From here on a resize keeps the user's view instead of fitting again.
    m_fitted = false;
    invalidate();
}

void AllRidesView::pan(const QPointF &by)
{
    m_offset += by;
    m_fitted = false;
    invalidate();
}

void AllRidesView::invalidate()
{
    // The null pixmap tells paintEvent to render. Since update only schedules a repaint, several
    // calls in a row can share one rendering.
    m_cache = QPixmap();
    update();
}

QPointF AllRidesView::positionOf(double lat, double lon) const
{
    QPointF unit = maptiles::unitOf(lat, lon);
    // The copy of the world nearest to what the view shows.
    while (unit.x() - m_origin.x() > 0.5)
        unit.rx() -= 1;
    while (unit.x() - m_origin.x() < -0.5)
        unit.rx() += 1;
    return toView(unit);
}

QList<qint64> AllRidesView::ridesAt(const QPointF &pos) const
{
    QList<qint64> found;
    const double near2 = nearPixels * nearPixels;
    const QPointF unit = m_origin + (pos - m_offset) / m_pixelsPerUnit;
    // The tolerance in units, for the cheap box test; at 256 pixels per unit it is about 0.023.
    // The exact test below works in view pixels.
    const double reach = nearPixels / m_pixelsPerUnit;
    for (qsizetype k = 0; k < m_units.size(); ++k) {
        if (!m_bounds[k].adjusted(-reach, -reach, reach, reach).contains(unit))
            continue;
        const QPolygonF &line = m_units[k];
        for (qsizetype i = 1; i < line.size(); ++i)
            if (distance2ToSegment(pos, toView(line[i - 1]), toView(line[i])) <= near2) {
                found.append(m_rides[k]);
                // One near segment is enough, so a track that passes the point twice is listed
                // once.
                break;
            }
    }
    return found;
}

void AllRidesView::paintMap(QPainter &p, const QRectF &area, bool fetch) const
{
    // A new pixmap starts with undefined content, and the widget is declared opaque, so the ground
    // must be filled here.
    p.fillRect(area, QColor(0xf7, 0xf5, 0xf0));
    if (m_units.isEmpty())
        return; // no ride, no map: no tile is asked for
    tilelayer::paint(p, area, m_tiles, {m_origin, m_pixelsPerUnit, m_offset}, fetch);
    p.save();
    p.setClipRect(area);
    // Thin and translucent: where many rides go, the colour deepens. Without antialiasing:
    // thousands of lines are drawn in a fraction of the time, and two pixels wide they look alike.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0xc0, 0x10, 0x50, 90), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The visible area taken back into units, the inverse of toView, so that tracks can be skipped
    // before their points are converted.
    const QRectF units(m_origin + (area.topLeft() - m_offset) / m_pixelsPerUnit,
        m_origin + (area.bottomRight() - m_offset) / m_pixelsPerUnit);
    for (qsizetype k = 0; k < m_units.size(); ++k) {
        // QRectF::intersects is false for a box without width or height. The second test keeps a
        // track running exactly along one axis from being dropped for that.
        if (!m_bounds[k].intersects(units) && !m_bounds[k].isEmpty())
            continue;
        const QPolygonF &line = m_units[k];
        QPolygonF shown;
        shown.reserve(line.size());
        // Lies far outside the view, so that the first point is kept.
        QPointF last(-1e9, -1e9);
        for (const QPointF &u : line) {
            const QPointF q = toView(u);
            // Compares with the last point kept, not the last one seen, so small steps add up: of
            // x 0, 0.4, 0.9 and 1.2 on a level line, 0 and 1.2 stay.
            if (std::abs(q.x() - last.x()) < 1.0 && std::abs(q.y() - last.y()) < 1.0)
                continue;
            shown.append(q);
            last = q;
        }
        // The thinning may have swallowed the end of the track; it is put back so that the line
        // reaches its true last point.
        if (!line.isEmpty() && shown.constLast() != toView(line.constLast()))
            shown.append(toView(line.constLast()));
        p.drawPolyline(shown);
    }
    p.restore();
    tilelayer::paintMarks(p, area, m_tiles);
}

void AllRidesView::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // The pixmap is measured in device pixels: 400 by 300 at a ratio of 1.5 makes 600 by 450.
    // Comparing sizes thus also catches a change of screen scaling.
    if (m_cache.isNull() || m_cache.size() != size() * dpr) {
        m_cache = QPixmap(size() * dpr);
        m_cache.setDevicePixelRatio(dpr);
        QPainter cache(&m_cache);
        paintMap(cache, QRectF(rect()), true);
        if (m_units.isEmpty()) {
            cache.setPen(palette().color(QPalette::WindowText));
            cache.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextWordWrap,
                u"In diesem Zeitraum gibt es keine Fahrt mit Aufzeichnung."_s);
        }
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
    // Drawn over the pixmap, not into it, so a change of focus costs no new rendering of the map.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void AllRidesView::resizeEvent(QResizeEvent *)
{
    if (m_fitted)
        fit();
    else
        invalidate();
}

void AllRidesView::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 for a usual wheel notch, so 240 makes two levels.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        zoomBy(steps, event->position());
    event->accept();
}

void AllRidesView::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle = QRectF(rect()).center();
    const double dx = width() / 10.0, dy = height() / 10.0;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(1, middle);
        break;
    case Qt::Key_Minus:
        zoomBy(-1, middle);
        break;
    case Qt::Key_Left:
        // The content moves right so that the view travels left; the other arrows work the same
        // way.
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
        QWidget::keyPressEvent(event);
        // Leaves the event to the base class without accepting it, so that keys such as Escape can
        // still reach the window around the map.
        return;
    }
    event->accept();
}

void AllRidesView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_moved = false;
    m_pressedAt = m_dragFrom = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void AllRidesView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint now = event->position().toPoint();
    // Below this distance the press still counts as a click: a shift of (2,1) is held back, (2,2)
    // starts the drag. m_dragFrom still holds the press point then, so the first pan makes up the
    // distance held back.
    if (!m_moved && (now - m_pressedAt).manhattanLength() < 4)
        return;
    m_moved = true;
    pan(QPointF(now - m_dragFrom));
    m_dragFrom = now;
}

void AllRidesView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    // The list may be empty; it is sent nevertheless, so that a receiver learns of a click beside
    // the tracks.
    if (!m_moved)
        Q_EMIT clicked(ridesAt(event->position()));
}
