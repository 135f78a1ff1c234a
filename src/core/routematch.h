#pragma once
// Whether a ride went where a route goes, and where in a recording a stretch was ridden
// (README, "Strecken und Abschnitte", says why these figures). Tracks are positions, x the
// latitude and y the longitude, as trackthin keeps them. Pure functions, no database.

#include "core/recording.h"

#include <QList>
#include <QPointF>
#include <optional>

namespace routematch {

// A ride follows a route when
constexpr double endsMetres = 200; // its start and its end lie this near the route's ends,
constexpr double corridorMetres = 50; // each track lies within this much of the other
constexpr double coveredShare = 0.95; // for at least this share of its length,
constexpr double lengthShare = 0.10; // and the lengths differ by at most this share.
// A stretch is ridden from a point this near its start to one this near its end, the way
// between within the corridor, in the stretch's direction.
constexpr double stretchEndsMetres = 40;
// Tracks are compared at points this far apart along them.
constexpr double stepMetres = 20;
// A route's or stretch's track is thinned to within this many metres.
constexpr double thinMetres = 5;
// Lengths are measured on the tracks thinned to within this many metres, so that the noise
// of the positions adds nothing to them.
constexpr double noiseMetres = 25;
// The way ridden in a recording is measured on positions averaged over this many samples
// either side.
constexpr qsizetype smoothingSamples = 5;

// The rectangle a track covers, widened by `margin` metres on every side.
struct Box
{
    double south = 0, north = 0, west = 0, east = 0;
    bool isValid() const { return north >= south && east >= west; }
};
Box boxOf(const QList<QPointF> &track, double margin = 0);

// Metres along the track.
double lengthOf(const QList<QPointF> &track);
// The same thinned to noiseMetres: the length without the noise of the positions.
double steadyLength(const QList<QPointF> &track);

// Whether `ride` follows `route`, in either direction; the answer is the mean distance in
// metres of the ride's points from the route (the smaller, the closer), nullopt when it does not.
std::optional<double> follows(const QList<QPointF> &ride, const QList<QPointF> &route);

// One passage of a recording over a stretch.
struct Effort
{
    qsizetype from = 0, to = 0; // samples where it entered and left (inclusive)
    double seconds = 0; // time from entering to leaving
    double metres = 0; // the stretch's length (its efforts compare over the same way)
    double averagePower = qQNaN(); // W, NaN where not recorded
    double averageHeartRate = qQNaN(); // /min, NaN where not recorded
    double vam = qQNaN(); // metres gained per hour, NaN without heights
};

// Every passage of the recording over the stretch in its direction, in the order ridden.
QList<Effort> efforts(const Recording &recording, const QList<QPointF> &stretch);

} // namespace routematch
