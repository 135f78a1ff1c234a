#pragma once
// The tiles of a Web Mercator map, as every tile server cuts them: at zoom z the world is
// 2^z × 2^z squares of 256 pixels, column x from 180° west eastwards, row y from 85.05° north
// southwards. Positions are taken as fractions of the world square ("units", 0..1 each way),
// so one number converts to the pixels of any zoom. Pure functions, no network.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace maptiles {

constexpr int tileSize = 256;
constexpr int highestZoom = 19;
// The latitude where the Mercator square ends; the poles lie beyond it.
constexpr double edgeLatitude = 85.0511287798066;

struct Tile
{
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const Tile &) const = default;
};

// A position in units of the world square; latitudes beyond the square's edge are held to it,
// longitudes taken round the globe (190° is -170°).
QPointF unitOf(double lat, double lon);
// Latitude and longitude of a position in units.
QPointF latLonOf(const QPointF &unit); // x: latitude, y: longitude
// The tile holding a position at zoom z.
Tile tileOf(double lat, double lon, int z);
// The tiles at zoom z that cover a rectangle of units; rows outside the world are left out,
// columns beyond the 180° meridian keep their numbers past the edge (see wrapped()), so that
// they are drawn where the rectangle has them.
QList<Tile> covering(const QRectF &units, int z);
// The tile as a server names it: the column taken round the globe.
Tile wrapped(const Tile &tile);
// The rectangle of a tile in units.
QRectF unitsOf(const Tile &tile);
// The row of an MBTiles file, which counts from the south (TMS).
int tmsRow(int z, int y);
// The zoom whose tiles come nearest to `pixelsPerUnit`, within lowest..highest.
int levelFor(double pixelsPerUnit, int lowest = 0, int highest = highestZoom);
// The pixels per unit of a zoom level.
double pixelsPerUnit(int z);

// A URL template's address of a tile: {z}, {x} and {y} replaced.
QString addressOf(const QString &urlTemplate, const Tile &tile);
// Whether a template names a server by http or https and holds {z}, {x} and {y}.
bool isTemplate(const QString &urlTemplate);

// Until when an answer may be used without asking again: Cache-Control's max-age (no-cache
// and no-store: not past `now`), else Expires, else seven days.
QDateTime keptUntil(const QByteArray &cacheControl, const QByteArray &expires, const QDateTime &now);
constexpr int defaultDaysKept = 7;

} // namespace maptiles
