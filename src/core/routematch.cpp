#include "core/routematch.h"

#include "core/ridefigures.h"
#include "core/trackthin.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace routematch {

namespace {

constexpr double metresPerDegree = 6371000.0 * std::numbers::pi / 180.0;

// Flat metres about one point: plenty for the few tens of kilometres of a route.
struct Plane
{
    QPointF origin;
    double cosLat = 1;

    explicit Plane(const QPointF &at)
        : origin(at)
        , cosLat(std::cos(at.x() * std::numbers::pi / 180.0))
    { }
    QPointF operator()(const QPointF &p) const
    {
        return {(p.y() - origin.y()) * metresPerDegree * cosLat, (p.x() - origin.x()) * metresPerDegree};
    }
};

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QList<QPointF> flat(const Plane &plane, const QList<QPointF> &track)
{
    QList<QPointF> out;
    out.reserve(track.size());
    for (const QPointF &p : track)
        out.append(plane(p));
    return out;
}

// Points along the line every `step` metres, its corners included.
std::vector<QPointF> along(const QList<QPointF> &line, double step)
{
    std::vector<QPointF> out;
    if (line.isEmpty())
        return out;
    out.push_back(line.first());
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], b = line[i];
        const double d = distance(a, b);
        const int parts = int(std::ceil(d / step));
        for (int k = 1; k <= parts; ++k)
            out.push_back(a + (b - a) * (double(k) / parts));
    }
    return out;
}

// The points of a line kept in square cells as wide as the corridor, so that every point
// within the corridor of a place lies in its cell or one of the eight around it.
class Grid
{
public:
    explicit Grid(const std::vector<QPointF> &points)
        : m_points(points)
    {
        for (std::size_t i = 0; i < m_points.size(); ++i)
            m_cells[key(cell(m_points[i].x()), cell(m_points[i].y()))].push_back(int(i));
    }

    // The distance to the nearest point within the corridor, else infinity.
    double nearest(const QPointF &p) const
    {
        double best = std::numeric_limits<double>::infinity();
        const qint64 cx = cell(p.x()), cy = cell(p.y());
        for (qint64 dx = -1; dx <= 1; ++dx) {
            for (qint64 dy = -1; dy <= 1; ++dy) {
                const auto found = m_cells.find(key(cx + dx, cy + dy));
                if (found == m_cells.end())
                    continue;
                for (const int i : found->second)
                    best = std::min(best, distance(p, m_points[std::size_t(i)]));
            }
        }
        return best <= corridorMetres ? best : std::numeric_limits<double>::infinity();
    }

private:
    static qint64 cell(double metres) { return qint64(std::floor(metres / corridorMetres)); }
    static qint64 key(qint64 x, qint64 y) { return (x << 32) ^ (y & 0xffffffff); }

    std::vector<QPointF> m_points;
    std::unordered_map<qint64, std::vector<int>> m_cells;
};

// Points of `line` every step along it are compared with the grid: the share within the
// corridor and their mean distance.
struct Cover
{
    double share = 0;
    double mean = 0;
};

Cover cover(const std::vector<QPointF> &points, const Grid &other)
{
    if (points.empty())
        return {};
    int inside = 0;
    double sum = 0;
    for (const QPointF &p : points) {
        const double d = other.nearest(p);
        if (std::isfinite(d)) {
            ++inside;
            sum += d;
        }
    }
    return {double(inside) / double(points.size()), inside > 0 ? sum / inside : 0};
}

// Points of the densified other line lie at most half this apart, so a point within the
// corridor of the line is found within it give or take that.
constexpr double gridStep = 10;

} // namespace

Box boxOf(const QList<QPointF> &track, double margin)
{
    Box b {1, -1, 1, -1};
    if (track.isEmpty())
        return b;
    b = {track.first().x(), track.first().x(), track.first().y(), track.first().y()};
    for (const QPointF &p : track) {
        b.south = std::min(b.south, p.x());
        b.north = std::max(b.north, p.x());
        b.west = std::min(b.west, p.y());
        b.east = std::max(b.east, p.y());
    }
    const double dLat = margin / metresPerDegree;
    const double dLon = dLat / std::max(0.01, std::cos(b.north * std::numbers::pi / 180.0));
    return {b.south - dLat, b.north + dLat, b.west - dLon, b.east + dLon};
}

double lengthOf(const QList<QPointF> &track)
{
    if (track.size() < 2)
        return 0;
    const QList<QPointF> m = flat(Plane(track.first()), track);
    double sum = 0;
    for (qsizetype i = 1; i < m.size(); ++i)
        sum += distance(m[i - 1], m[i]);
    return sum;
}

double steadyLength(const QList<QPointF> &track)
{
    QList<double> lat, lon;
    for (const QPointF &p : track) {
        lat << p.x();
        lon << p.y();
    }
    return lengthOf(trackthin::thin(lat, lon, noiseMetres));
}

std::optional<double> follows(const QList<QPointF> &ride, const QList<QPointF> &route)
{
    if (ride.size() < 2 || route.size() < 2)
        return std::nullopt;
    const Plane plane(route.first());
    const QList<QPointF> r = flat(plane, ride), t = flat(plane, route);
    const bool sameWay
        = distance(r.first(), t.first()) <= endsMetres && distance(r.last(), t.last()) <= endsMetres;
    const bool otherWay
        = distance(r.first(), t.last()) <= endsMetres && distance(r.last(), t.first()) <= endsMetres;
    if (!sameWay && !otherWay)
        return std::nullopt;
    const std::vector<QPointF> rideSteps = along(r, stepMetres), routeSteps = along(t, stepMetres);
    const double rideLength = steadyLength(ride), routeLength = steadyLength(route);
    if (std::abs(rideLength - routeLength) > lengthShare * std::max(rideLength, routeLength))
        return std::nullopt;
    const Cover rideOnRoute = cover(rideSteps, Grid(along(t, gridStep)));
    if (rideOnRoute.share < coveredShare)
        return std::nullopt;
    if (cover(routeSteps, Grid(along(r, gridStep))).share < coveredShare)
        return std::nullopt;
    return rideOnRoute.mean;
}

QList<Effort> efforts(const Recording &recording, const QList<QPointF> &stretch)
{
    QList<Effort> out;
    const qsizetype n = std::min(recording.lat.size(), recording.lon.size());
    if (stretch.size() < 2 || n < 2)
        return out;
    const Plane plane(stretch.first());
    const QList<QPointF> s = flat(plane, stretch);
    const QPointF start = s.first(), end = s.last();
    const std::vector<QPointF> stretchSteps = along(s, stepMetres);
    const Grid stretchGrid(along(s, gridStep));
    const double length = steadyLength(stretch);

    // The samples with a position, in metres, and the way ridden up to each, measured on
    // positions averaged over a few samples so that noise adds little to it.
    QList<qsizetype> index;
    QList<QPointF> at;
    for (qsizetype i = 0; i < n; ++i) {
        if (std::isnan(recording.lat[i]) || std::isnan(recording.lon[i]))
            continue;
        index.append(i);
        at.append(plane(QPointF(recording.lat[i], recording.lon[i])));
    }
    const qsizetype m = at.size();
    QList<double> way(m, 0.0);
    QPointF before;
    for (qsizetype k = 0; k < m; ++k) {
        QPointF sum;
        const qsizetype a = std::max<qsizetype>(0, k - smoothingSamples);
        const qsizetype b = std::min(m - 1, k + smoothingSamples);
        for (qsizetype j = a; j <= b; ++j)
            sum += at[j];
        const QPointF here = sum / double(b - a + 1);
        way[k] = k == 0 ? 0 : way[k - 1] + distance(before, here);
        before = here;
    }
    // Bounds for the way between entering and leaving, wide: the corridor decides.
    const double shortest = length / 2;
    const double longest = length * 2 + 2 * stretchEndsMetres;
    // The sample nearest `target` among those from `k` on that lie near it, one after the
    // other, and the first after them.
    const auto closestRun = [&](qsizetype k, const QPointF &target) {
        qsizetype best = k;
        for (; k < m && distance(at[k], target) <= stretchEndsMetres; ++k)
            if (distance(at[k], target) < distance(at[best], target))
                best = k;
        return std::pair {best, k};
    };
    const auto rides = [&](qsizetype from, qsizetype to) {
        const QList<QPointF> ridden = at.mid(from, to - from + 1);
        return cover(along(ridden, stepMetres), stretchGrid).share >= coveredShare
            && cover(stretchSteps, Grid(along(ridden, gridStep))).share >= coveredShare;
    };

    qsizetype k = 0;
    while (k < m) {
        if (distance(at[k], start) > stretchEndsMetres) {
            ++k;
            continue;
        }
        const auto [from, afterEntry] = closestRun(k, start);
        std::optional<qsizetype> to;
        for (qsizetype j = from + 1; j < m && way[j] - way[from] <= longest;) {
            if (way[j] - way[from] < shortest || distance(at[j], end) > stretchEndsMetres) {
                ++j;
                continue;
            }
            const auto [exit, afterExit] = closestRun(j, end);
            if (rides(from, exit)) {
                to = exit;
                break;
            }
            j = afterExit; // not along the stretch: perhaps a later pass of its end
        }
        if (!to) {
            k = afterEntry;
            continue;
        }
        Effort e;
        e.from = index[from];
        e.to = index[*to];
        e.seconds = recording.time[e.to] - recording.time[e.from];
        e.metres = length;
        const RideFigures f = ridefigures::of(recording.stretch(e.from, e.to));
        e.averagePower = f.averagePower;
        e.averageHeartRate = f.averageHeartRate;
        if (e.to < recording.altitude.size() && !std::isnan(recording.altitude[e.from])
            && !std::isnan(recording.altitude[e.to]) && e.seconds > 0)
            e.vam = std::max(0.0, recording.altitude[e.to] - recording.altitude[e.from]) / e.seconds * 3600;
        out.append(e);
        k = *to + 1;
    }
    return out;
}

} // namespace routematch
