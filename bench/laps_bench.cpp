// Laps and climbs of a ride of 13 000 samples (three and a half hours over hills, a lap every
// 5 km as a device marks them), and of the Edge 530 ride of the fixtures: the time of
// laps::of and climbs::find, best of `runs`.
// Usage: laps_bench [runs]   (default 20)

#include "benchcommon.h"
#include "core/climbs.h"
#include "core/laps.h"
#include "core/trackfile.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using bench::bestOf;

struct Ride
{
    Recording recording;
    QList<DeviceLap> laps;
};

// The hilly ride of bench/benchcommon.h, with a lap each 5 km as a device marks them.
Ride longRide(int samples)
{
    Ride ride {bench::longRide(samples), {}};
    const Recording &r = ride.recording;
    double nextLap = 0;
    for (qsizetype i = 0; i < r.size(); ++i)
        if (r.distance[i] >= nextLap) {
            DeviceLap lap;
            lap.start = r.start.addSecs(i);
            lap.trigger = LapTrigger::Distance;
            ride.laps.append(lap);
            nextLap += 5000;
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
