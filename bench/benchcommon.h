// What the benchmarks share: the best time of a step over several runs, and the hilly ride
// of 13 000 samples they measure with.
#pragma once

#include "core/recording.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace bench {

// The shortest of `runs` runs of `step`, in milliseconds.
inline double bestOf(int runs, const std::function<void()> &step)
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

// Three and a half hours at one sample a second over hills: every column a device writes.
inline Recording longRide(int samples)
{
    Recording r;
    r.start = QDateTime(QDate(2026, 6, 1), QTime(6, 0), QTimeZone::utc());
    double metres = 0;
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
    }
    return r;
}

} // namespace bench
