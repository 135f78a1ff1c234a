#include "map/allridesview.h"

#include "core/maptiles.h"
#include "map/mapkeys.h"
#include "map/tileclient.h"
#include "map/tilelayer.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double nearPixels = 6;

double distance2ToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF q = a + d * t - p;
    return QPointF::dotProduct(q, q);
}

// Each track adds its share of colour where it passes: n tracks over a pixel cover it as n
// layers of this colour would, so that the roads ridden often stand out.
const QColor trackColour(0xc0, 0x10, 0x50);
constexpr double trackAlpha = 90 / 255.0;

// Cuts the segment a–b to `box` (Liang–Barsky); false when nothing of it lies inside.
bool clipped(QPointF &a, QPointF &b, const QRectF &box)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF from = a;
    a = from + QPointF(dx, dy) * t0;
    b = from + QPointF(dx, dy) * t1;
    return true;
}

// How many tracks pass each pixel of an area, the tracks two pixels wide.
class Coverage
{
public:
    Coverage(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_counts(size_t(std::max(0, width)) * size_t(std::max(0, height)), 0)
    { }

    // One track, as points of the area; a pixel counts once for the joint of two segments.
    void addLine(const QList<QPointF> &points)
    {
        const QRectF box(-2, -2, m_width + 3, m_height + 3);
        for (qsizetype i = 1; i < points.size(); ++i) {
            QPointF a = points[i - 1], b = points[i];
            const bool cut = !box.contains(a);
            if (!clipped(a, b, box))
                continue;
            segment(int(std::lround(a.x())), int(std::lround(a.y())), int(std::lround(b.x())),
                int(std::lround(b.y())), i == 1 || cut);
        }
    }

    // The counts as colour: alpha 1 − (1 − a)^n.
    QImage image() const
    {
        std::array<QRgb, 256> shade {};
        for (int n = 1; n < 256; ++n) {
            const double alpha = 1 - std::pow(1 - trackAlpha, n);
            shade[size_t(n)] = qPremultiply(qRgba(
                trackColour.red(), trackColour.green(), trackColour.blue(), int(std::lround(alpha * 255))));
        }
        QImage out(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < m_height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            const quint8 *counts = m_counts.data() + size_t(y) * size_t(m_width);
            for (int x = 0; x < m_width; ++x)
                line[x] = shade[counts[x]];
        }
        return out;
    }

private:
    void mark(int x, int y)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return;
        quint8 &c = m_counts[size_t(y) * size_t(m_width) + size_t(x)];
        if (c < 255)
            ++c;
    }
    // Bresenham's line, each pixel doubled across its direction; the first pixel left out
    // where it is the last of the segment before.
    void segment(int x0, int y0, int x1, int y1, bool first)
    {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        const bool flat = dx >= -dy;
        int err = dx + dy;
        bool skip = !first;
        for (;;) {
            if (!skip) {
                mark(x0, y0);
                if (flat)
                    mark(x0, y0 + 1);
                else
                    mark(x0 + 1, y0);
            }
            skip = false;
            if (x0 == x1 && y0 == y1)
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    int m_width;
    int m_height;
    std::vector<quint8> m_counts;
};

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
    connect(&m_tiles, &TileClient::arrived, this, &AllRidesView::invalidate);
}

void AllRidesView::setTracks(const QList<ThinTrack> &tracks)
{
    m_rides.clear();
    m_units.clear();
    m_level.clear();
    m_levelPixelsPerUnit = 0;
    m_bounds.clear();
    for (const ThinTrack &t : tracks) {
        QPolygonF line;
        line.reserve(t.points.size());
        for (const QPointF &p : t.points) {
            QPointF u = maptiles::unitOf(p.x(), p.y());
            // A track over the 180th meridian goes on, not round the world.
            if (!line.isEmpty()) {
                while (u.x() - line.last().x() > 0.5)
                    u.rx() -= 1;
                while (u.x() - line.last().x() < -0.5)
                    u.rx() += 1;
            }
            line.append(u);
        }
        m_rides.append(t.ride);
        m_bounds.append(line.boundingRect());
        m_units.append(std::move(line));
    }
    fit();
}

void AllRidesView::fit()
{
    m_fitted = true;
    QRectF all;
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
    m_offset = about + (m_offset - about) * factor;
    m_pixelsPerUnit *= factor;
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
    const double reach = nearPixels / m_pixelsPerUnit;
    for (qsizetype k = 0; k < m_units.size(); ++k) {
        if (!m_bounds[k].adjusted(-reach, -reach, reach, reach).contains(unit))
            continue;
        const QPolygonF &line = m_units[k];
        for (qsizetype i = 1; i < line.size(); ++i)
            if (distance2ToSegment(pos, toView(line[i - 1]), toView(line[i])) <= near2) {
                found.append(m_rides[k]);
                break;
            }
    }
    return found;
}

void AllRidesView::paintMap(QPainter &p, const QRectF &area, bool fetch) const
{
    p.fillRect(area, QColor(0xf7, 0xf5, 0xf0));
    if (m_units.isEmpty())
        return; // no ride, no map: no tile is asked for
    tilelayer::paint(p, area, m_tiles, {m_origin, m_pixelsPerUnit, m_offset}, fetch);
    drawTracks(p, area);
    tilelayer::paintMarks(p, area, m_tiles);
}

void AllRidesView::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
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
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        zoomBy(steps, event->position());
    event->accept();
}

void AllRidesView::keyPressEvent(QKeyEvent *event)
{
    if (!mapkeys::handle(*event, QRectF(rect()),
            {[this](int steps, const QPointF &about) { zoomBy(steps, about); },
                [this](const QPointF &by) { pan(by); }, [this] { fit(); }}))
        return QWidget::keyPressEvent(event);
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
    if (!m_moved)
        Q_EMIT clicked(ridesAt(event->position()));
}

void AllRidesView::buildLevel() const
{
    if (m_levelPixelsPerUnit == m_pixelsPerUnit && m_level.size() == m_units.size())
        return;
    // Each track in pixels of this zoom, steps under a pixel left out: built once a zoom and
    // kept while the map is moved.
    m_levelPixelsPerUnit = m_pixelsPerUnit;
    m_level.clear();
    m_level.reserve(m_units.size());
    for (const QPolygonF &line : std::as_const(m_units)) {
        QList<QPointF> shown;
        shown.reserve(line.size());
        QPointF last(-1e18, -1e18);
        for (const QPointF &u : line) {
            const QPointF q = u * m_pixelsPerUnit;
            if (std::abs(q.x() - last.x()) < 1.0 && std::abs(q.y() - last.y()) < 1.0)
                continue;
            shown.append(q);
            last = q;
        }
        if (!line.isEmpty() && shown.size() > 1 && shown.constLast() != line.constLast() * m_pixelsPerUnit)
            shown.append(line.constLast() * m_pixelsPerUnit);
        if (shown.size() == 1)
            shown.append(shown.constFirst()); // a ride that never moved: a dot
        m_level.append(std::move(shown));
    }
}

void AllRidesView::drawTracks(QPainter &p, const QRectF &area) const
{
    buildLevel();
    const QRect pixels = area.toAlignedRect();
    if (pixels.isEmpty())
        return;
    // Level pixels to the area's own: shifted, never scaled.
    const QPointF shift = m_offset - m_origin * m_pixelsPerUnit - QPointF(pixels.topLeft());
    const QRectF units(m_origin + (area.topLeft() - m_offset) / m_pixelsPerUnit,
        m_origin + (area.bottomRight() - m_offset) / m_pixelsPerUnit);
    Coverage coverage(pixels.width(), pixels.height());
    QList<QPointF> moved;
    for (qsizetype k = 0; k < m_level.size(); ++k) {
        if (!m_bounds[k].isEmpty() && !m_bounds[k].intersects(units))
            continue;
        moved.resize(m_level[k].size());
        for (qsizetype i = 0; i < moved.size(); ++i)
            moved[i] = m_level[k][i] + shift;
        coverage.addLine(moved);
    }
    p.drawImage(pixels.topLeft(), coverage.image());
}
