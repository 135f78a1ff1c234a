#pragma once
// Rides made in the tests for routes and stretches: corners in metres east and north of a
// place near Munich, ridden at 8 m/s with a sample every second, heights rising 5 % to the
// north, 140 /min and 200 W throughout; noise moves each sample up to that many metres.

#include "core/importedride.h"
#include "core/recording.h"
#include "core/ridefigures.h"

#include <QList>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace testtracks {

using namespace Qt::StringLiterals;

constexpr double lat0 = 48.1, lon0 = 11.5;
constexpr double perDegree = 6371000.0 * std::numbers::pi / 180.0;

inline QPointF at(double east, double north)
{
    return {lat0 + north / perDegree, lon0 + east / (perDegree * std::cos(lat0 * std::numbers::pi / 180.0))};
}

inline Recording ride(const QList<QPointF> &corners, double noise = 0, double seconds = 1)
{
    Recording r;
    r.start = QDateTime(QDate(2026, 5, 10), QTime(8, 0), QTimeZone::utc());
    quint32 seed = 7;
    const auto jitter = [&] {
        seed = seed * 1103515245u + 12345u;
        return (double((seed >> 8) % 2001) / 1000.0 - 1.0) * noise;
    };
    double t = 0;
    for (qsizetype i = 1; i < corners.size(); ++i) {
        const QPointF a = corners[i - 1], b = corners[i];
        const int steps = std::max(1, int(std::hypot(b.x() - a.x(), b.y() - a.y()) / 8));
        for (int k = (i == 1 ? 0 : 1); k <= steps; ++k) {
            const QPointF p = a + (b - a) * (double(k) / steps);
            const QPointF g = at(p.x() + jitter(), p.y() + jitter());
            r.time << t;
            t += seconds;
            r.lat << g.x();
            r.lon << g.y();
            r.altitude << p.y() / 20;
            r.heartRate << 140;
            r.power << 200;
        }
    }
    return r;
}

// The positions of a recording as a list of points.
inline QList<QPointF> points(const Recording &r)
{
    QList<QPointF> out;
    for (qsizetype i = 0; i < r.lat.size(); ++i)
        out.append(QPointF(r.lat[i], r.lon[i]));
    return out;
}

inline QList<QPointF> reversed(QList<QPointF> corners)
{
    std::reverse(corners.begin(), corners.end());
    return corners;
}

// A square of 2 km sides, anticlockwise from the south-west corner.
inline const QList<QPointF> loop {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}, {0, 0}};

// The recording as a ride of the import on `day`.
inline ImportedRide imported(const Recording &r, const QDate &day)
{
    ImportedRide ride;
    ride.datum = day;
    ride.recording = r;
    ride.figures = ridefigures::of(r);
    ride.km = std::round(ride.figures.metres / 100) / 10;
    ride.minutes = int(std::lround(r.time.last() / 60));
    ride.sport = u"cycling"_s;
    ride.notizen = u"fahrt.fit"_s;
    ride.original = std::make_shared<const OriginalFile>(
        OriginalFile {u"fahrt.fit"_s, u"FIT"_s, QByteArray::number(day.toJulianDay())});
    return ride;
}

} // namespace testtracks
