/*
 * Adds up the time between neighbouring samples, leaving out the stretches slower than
 * standingSpeed.
 */
#include "core/activity.h"

#include <cmath>

double movingSeconds(const QList<TimedDistance> &points)
{
    qint64 msecs = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const qint64 dt = points[i].msecs - points[i - 1].msecs;
        // Equal or backward times add nothing and would spoil the division below.
        if (dt <= 0)
            continue;
        const double dd = points[i].metres - points[i - 1].metres;
        // NaN compares false: an interval of unknown distance counts.
        if (dd * 1000.0 / double(dt) < standingSpeed)
            continue;
        msecs += dt;
    }
    return msecs / 1000.0;
}
