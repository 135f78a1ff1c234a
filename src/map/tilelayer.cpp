/*
 * Draws the tiles beneath a view and the small texts that go with them. paint() turns the view's
 * area into Web Mercator units, picks a zoom level, and draws each covering tile that TileClient
 * has at hand. paintMarks() is separate, so the caller can put other drawing between the two.
 */
#include "map/tilelayer.h"

#include "core/maptiles.h"
#include "map/tileclient.h"

#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tilelayer {

void paint(QPainter &p, const QRectF &area, TileClient &tiles, const Placement &at, bool fetch)
{
    // Written as a negation so that NaN is refused along with zero and negative scales, before the
    // divisions below.
    if (!tiles.shows() || !(at.pixelsPerUnit > 0))
        return;
    const int z = maptiles::levelFor(at.pixelsPerUnit, tiles.lowestZoom(), tiles.highestZoom());
    const auto toView
        = [&](const QPointF &unit) { return at.offset + (unit - at.origin) * at.pixelsPerUnit; };
    // The inverse of toView: with offset 100 and 1000 pixels per unit, a view edge at 0 lies 0.1
    // units before the origin.
    const QRectF units(at.origin + (area.topLeft() - at.offset) / at.pixelsPerUnit,
        at.origin + (area.bottomRight() - at.offset) / at.pixelsPerUnit);
    const QList<maptiles::Tile> needed = maptiles::covering(units, z);
    // Before the loop, so tiles scrolled out of view leave the queue before new ones join it.
    if (fetch)
        tiles.keepOnly(needed);
    p.save();
    p.setClipRect(area);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const maptiles::Tile &t : needed) {
        const QImage image = tiles.tile(t, fetch);
        if (image.isNull())
            continue;
        const QRectF square = maptiles::unitsOf(t);
        // Whole pixels on the screen, so that neighbours meet without a seam.
        const QPointF a = toView(square.topLeft()), b = toView(square.bottomRight());
        // Both corners are rounded rather than a corner and a width: an edge at 256.4 becomes 256
        // for the tiles on either side of it.
        const QRectF target(
            QPointF(std::round(a.x()), std::round(a.y())), QPointF(std::round(b.x()), std::round(b.y())));
        p.drawImage(target, image);
    }
    p.restore();
}

// Must follow the font size and padding in paintMarks(), or the space reserved won't match the box
// drawn there.
double marksHeight(QPainter &p)
{
    QFont small = p.font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    return QFontMetricsF(small, p.device()).height() + 2;
}

QRectF paintMarks(QPainter &p, const QRectF &area, const TileClient &tiles)
{
    if (!tiles.shows())
        return {};
    p.save();
    QFont small = p.font();
    small.setBold(false);
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    p.setFont(small);
    const QFontMetricsF fm(small, p.device());
    const QString text = tiles.attribution();
    // The text has 4 pixels of room on either side; where the area is narrower, the box takes its
    // full width and the text is cut with an ellipsis.
    const double w = std::min(area.width(), fm.horizontalAdvance(text) + 8);
    const QRectF box(area.right() - w, area.bottom() - fm.height() - 2, w, fm.height() + 2);
    p.fillRect(box, QColor(255, 255, 255, 200));
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, w - 4));
    if (tiles.offline()) {
        const QString offline = u"offline"_s;
        const QRectF mark(
            area.left() + 4, area.top() + 4, fm.horizontalAdvance(offline) + 8, fm.height() + 2);
        p.fillRect(mark, QColor(255, 255, 255, 210));
        p.setPen(QColor(0x80, 0x20, 0x00));
        p.drawText(mark, Qt::AlignCenter, offline);
    }
    p.restore();
    return box;
}

} // namespace tilelayer
