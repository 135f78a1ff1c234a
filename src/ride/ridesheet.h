#pragma once
// The texts and sums of the ride window, apart from its widgets: the figures of a ride or of
// a stretch as German texts, the distance axis of the profile, the read-out under the mouse
// and the time in heart-rate zones.

#include "core/recording.h"
#include "core/ridefigures.h"

#include <QList>
#include <QString>

namespace ridesheet {

struct Figure
{
    QString key; // object name part: "strecke", "schnitt", ...
    QString label; // "Strecke"
    QString text; // "42,3 km"
};

// The figures a recording gives, missing ones left out; `withStart` adds date and start time.
QList<Figure> figures(const RideFigures &figures, const QDateTime &startLocal, bool withStart);

QString kmText(double metres); // "42,3 km"
QString durationText(double seconds); // "1:47 h"
QString speedText(double metresPerSecond); // "31,2 km/h"

// The profile's horizontal axis in km: the device's distance, else summed from the
// positions; empty when the recording has neither.
QList<double> distanceKm(const Recording &recording);

// "km 23,4 · 512 m · 31,2 km/h · 148 /min · 212 W", each value the sample has.
QString readout(const Recording &recording, const QList<double> &km, qsizetype index);

// The index of the sample nearest to `x` on a rising axis; -1 for an empty axis.
qsizetype nearest(const QList<double> &axis, double x);

struct ZoneTimes
{
    double below = 0; // seconds below the aerobic threshold
    double between = 0; // from it up to the anaerobic threshold
    double above = 0; // above the anaerobic threshold
    double total() const { return below + between + above; }
};
ZoneTimes zoneTimes(const RideFigures &figures, double aerobic, double anaerobic);

// Points of a curve thinned to what `pixels` columns can show: per column the first, the
// lowest, the highest and the last sample, in their order; gaps (NaN) kept as breaks.
QList<qsizetype> decimate(const QList<double> &x, const QList<double> &y, int pixels);

} // namespace ridesheet
