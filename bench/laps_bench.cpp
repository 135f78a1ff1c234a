// Laps and climbs of a ride of 13 000 samples (three and a half hours over hills, a lap every
// 5 km as a device marks them), and of the Edge 530 ride of the fixtures: the time of
// laps::of and climbs::find, best of `runs`.
// Usage: laps_bench [runs]   (default 20)

#include "core/climbs.h"
#include "core/laps.h"
#include "core/trackfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

double bestOf(int runs, const std::function<void()> &step)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        step();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

struct Ride
{
    Recording recording;
    QList<DeviceLap> laps;
};

// The hilly ride of bench/ride_bench.cpp, with a lap each 5 km.
Ride longRide(int samples)
{
    Ride ride;
    Recording &r = ride.recording;
    r.start = QDateTime(QDate(2026, 6, 1), QTime(6, 0), QTimeZone::utc());
    double metres = 0, nextLap = 0;
    for (int i = 0; i < samples; ++i) {
        const double speed = 7 + 3 * std::sin(i / 300.0);
        metres += speed;
        r.time << i;
        r.lat << 48.0 + 0.05 * std::sin(i / 2000.0) + 0.00002 * i;
        r.lon << 11.0 + 0.08 * std::cos(i / 2500.0);
        r.distance << metres;
        r.speed << speed;
        r.altitude << 600 + 200 * std::sin(i / 900.0) + 20 * std::sin(i / 97.0);
        r.heartRate << 130 + 25 * std::sin(i / 700.0);
        r.cadence << 85 + 5 * std::sin(i / 50.0);
        r.power << 200 + 80 * std::sin(i / 400.0);
        r.temperature << 18;
        if (metres >= nextLap) {
            DeviceLap lap;
            lap.start = r.start.addSecs(i);
            lap.trigger = LapTrigger::Distance;
            ride.laps.append(lap);
            nextLap += 5000;
        }
    }
    return ride;
}

void measure(const char *name, const Ride &ride, int runs)
{
    qsizetype laps = 0, climbs = 0;
    const double lapMs = bestOf(runs, [&] { laps = laps::of(ride.recording, ride.laps).size(); });
    const double climbMs = bestOf(runs, [&] { climbs = climbs::find(ride.recording).size(); });
    std::printf("%-28s %6lld samples  %3lld laps %7.2f ms  %3lld climbs %7.2f ms  together %7.2f ms\n", name,
        qlonglong(ride.recording.size()), qlonglong(laps), lapMs, qlonglong(climbs), climbMs,
        lapMs + climbMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    measure("13 000 samples, lap each 5 km", longRide(13000), runs);
    const FileActivities edge = trackfile::readFile(
        QStringLiteral(SPURWERK_SOURCE_DIR) + u"/tests/fixtures/devices/garmin-edge530-ride.fit"_s);
    if (edge)
        measure("Edge 530 fixture", {edge->first().recording, edge->first().laps}, runs);
    return 0;
}
