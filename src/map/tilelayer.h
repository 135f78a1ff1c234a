#pragma once
// The map drawn under a view that places positions by Web Mercator units: a unit position
// u lies on the view at offset + (u - origin) × pixelsPerUnit. The tiles come from the
// level nearest the view's scale, stretched to fit between levels; what is not at hand is
// left as canvas and comes with TileClient::arrived.

#include <QPointF>
#include <QRectF>

class QPainter;
class TileClient;

namespace tilelayer {

struct Placement
{
    QPointF origin; // the unit position drawn at `offset`
    double pixelsPerUnit = 1;
    QPointF offset;
};

// Draws the tiles under `area`. With `fetch`, those missing are asked for and only those the
// area needs stay queued; without (a printout), only what is at hand is drawn.
void paint(QPainter &painter, const QRectF &area, TileClient &tiles, const Placement &placement, bool fetch);
// The source's attribution in the lower right corner of `area`, and "offline" in its upper
// left one when a tile could not come. Returns the attribution's box.
QRectF paintMarks(QPainter &painter, const QRectF &area, const TileClient &tiles);
// The height the attribution takes at the bottom of a view.
double marksHeight(QPainter &painter);

} // namespace tilelayer
