/*
 * Functions that turn a ride's sums and its sample columns into German texts, an axis in km,
 * seconds per heart-rate zone and thinned curves. They keep no state; what they return follows
 * from their arguments. NaN stands for a missing value, and figures and readout leave such a value
 * out. distanceKm yields an axis that doesn't fall, which the binary search in nearest relies on.
 * decimate returns sample indexes instead of points, so that one result serves to look up both
 * columns.
 */
#include "ride/ridesheet.h"

#include "core/regional.h"
#include "core/trackfile.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ridesheet {

namespace {

// False for an empty column as well as for one that holds nothing but NaN.
bool has(const QList<double> &column)
{
    return std::any_of(column.cbegin(), column.cend(), [](double v) { return !std::isnan(v); });
}

QString number(double value, const QString &pattern, const QString &unit)
{
    return regional::formatNumber(value, pattern) + u' ' + unit;
}

bool known(double v)
{
    return !std::isnan(v);
}

} // namespace

QString kmText(double metres)
{
    return number(metres / 1000.0, u"##0.0"_s, u"km"_s);
}

QString durationText(double seconds)
{
    // hoursMinutes takes minutes: 6420 seconds are 107 minutes, shown as 1:47 h.
    return regional::hoursMinutes(seconds / 60.0) + u" h"_s;
}

QString speedText(double metresPerSecond)
{
    // 3600 seconds over 1000 metres make the factor 3.6: 10 m/s are 36 km/h.
    return number(metresPerSecond * 3.6, u"##0.0"_s, u"km/h"_s);
}

QList<Figure> figures(const RideFigures &f, const QDateTime &startLocal, bool withStart)
{
    QList<Figure> out;
    if (withStart && startLocal.isValid())
        out.append({u"start"_s, u"Start"_s,
            regional::longDate(startLocal.date()) + u", "_s + startLocal.time().toString(u"HH:mm"_s)
                + u" Uhr"_s});
    // A NaN fails this comparison too, so a missing sum is left out like a zero one.
    if (f.metres > 0)
        out.append({u"strecke"_s, u"Strecke"_s, kmText(f.metres)});
    if (f.movingSeconds > 0)
        out.append({u"fahrzeit"_s, u"Fahrzeit"_s, durationText(f.movingSeconds)});
    if (f.elapsedSeconds > 0)
        out.append({u"gesamtzeit"_s, u"Gesamtzeit"_s, durationText(f.elapsedSeconds)});
    // An average needs a distance behind it; without one it is dropped even if it holds a number.
    if (known(f.averageSpeed) && f.metres > 0)
        out.append({u"schnitt"_s, u"Ø Geschwindigkeit"_s, speedText(f.averageSpeed)});
    if (known(f.maxSpeed))
        out.append({u"maxspeed"_s, u"max. Geschwindigkeit"_s, speedText(f.maxSpeed)});
    // Without heights the figures hold 0 for both: a flat ride and no altimeter look alike, so
    // the caller passes heights only when the recording has them (see ascentKnown).
    // The device's own sum where the file has one, ours beside it.
    if (known(f.deviceAscent)) {
        // The leading sum has the key "anstieg" whether it comes from the device or from us, so
        // the key can be relied on; ours moves to a second key when both are shown.
        out.append({u"anstieg"_s, u"Anstieg"_s, number(f.deviceAscent, u"##0"_s, u"m"_s) + u" (Gerät)"_s});
        if (known(f.ascent))
            out.append({u"anstiegberechnet"_s, u"Anstieg berechnet"_s, number(f.ascent, u"##0"_s, u"m"_s)});
    } else if (known(f.ascent)) {
        out.append({u"anstieg"_s, u"Anstieg"_s, number(f.ascent, u"##0"_s, u"m"_s)});
    }
    if (known(f.descent))
        out.append({u"abstieg"_s, u"Abstieg"_s, number(f.descent, u"##0"_s, u"m"_s)});
    if (known(f.averageHeartRate))
        out.append({u"puls"_s, u"Ø Puls"_s, number(f.averageHeartRate, u"##0"_s, u"/min"_s)});
    if (known(f.maxHeartRate))
        out.append({u"pulsmax"_s, u"max. Puls"_s, number(f.maxHeartRate, u"##0"_s, u"/min"_s)});
    if (known(f.averagePower))
        out.append({u"leistung"_s, u"Ø Leistung"_s, number(f.averagePower, u"##0"_s, u"W"_s)});
    if (known(f.maxPower))
        out.append({u"leistungmax"_s, u"max. Leistung"_s, number(f.maxPower, u"##0"_s, u"W"_s)});
    if (known(f.workKilojoules))
        out.append({u"arbeit"_s, u"Arbeit"_s, number(f.workKilojoules, u"##0"_s, u"kJ"_s)});
    if (known(f.averageCadence))
        out.append(
            {u"trittfrequenz"_s, u"Ø Trittfrequenz"_s, number(f.averageCadence, u"##0"_s, u"U/min"_s)});
    return out;
}

// The result is empty or has one value per sample. A column that holds values must be as long as
// the recording, since it is read up to r.size().
QList<double> distanceKm(const Recording &r)
{
    QList<double> km;
    const qsizetype n = r.size();
    if (has(r.distance)) {
        km.resize(n);
        double last = 0;
        bool first = true;
        for (qsizetype i = 0; i < n; ++i) {
            const double d = r.distance[i];
            if (!std::isnan(d)) {
                // Samples before the first reading take its value instead of 0: NaN, NaN, 5000 m
                // gives 5, 5, 5 km, and the axis doesn't jump at its start.
                if (first)
                    for (qsizetype j = 0; j < i; ++j)
                        km[j] = d / 1000.0;
                first = false;
                last = d / 1000.0;
            }
            // A gap repeats the last value, and the maximum keeps the axis from falling when the
            // device's count drops: 5.0, 4.8, 5.2 becomes 5.0, 5.0, 5.2.
            km[i] = std::max(last, i > 0 ? km[i - 1] : last);
        }
        return km;
    }
    if (!has(r.lat) || !has(r.lon))
        return km;
    km.resize(n);
    double sum = 0;
    qsizetype last = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (!std::isnan(r.lat[i]) && !std::isnan(r.lon[i])) {
            // Distance is added from one sample with both coordinates to the next such sample. A
            // gap is bridged directly, and the samples within it keep the sum reached before it.
            if (last >= 0)
                sum += trackfile::haversine(r.lat[last], r.lon[last], r.lat[i], r.lon[i]);
            last = i;
        }
        km[i] = sum / 1000.0;
    }
    return km;
}

qsizetype nearest(const QList<double> &axis, double x)
{
    if (axis.isEmpty())
        return -1;
    const auto it = std::lower_bound(axis.cbegin(), axis.cend(), x);
    // Beyond the last value the last sample is the nearest.
    if (it == axis.cend())
        return axis.size() - 1;
    const qsizetype i = it - axis.cbegin();
    // `it` is the first value not below `x`, so only it and the one before can be nearest. A tie
    // goes to the earlier: 1.5 between 1 and 2 gives the sample at 1.
    if (i > 0 && x - axis[i - 1] <= *it - x)
        return i - 1;
    return i;
}

QString readout(const Recording &r, const QList<double> &km, qsizetype i)
{
    if (i < 0 || i >= r.size())
        return {};
    // A column that is empty or too short counts as NaN, and `known` then drops it.
    const auto at = [i](const QList<double> &column) { return i < column.size() ? column[i] : qQNaN(); };
    QStringList parts;
    if (i < km.size())
        parts << u"km "_s + regional::formatNumber(km[i], u"##0.0"_s);
    if (known(at(r.altitude)))
        parts << number(at(r.altitude), u"##0"_s, u"m"_s);
    if (known(at(r.speed)))
        parts << speedText(at(r.speed));
    if (known(at(r.heartRate)))
        parts << number(at(r.heartRate), u"##0"_s, u"/min"_s);
    if (known(at(r.power)))
        parts << number(at(r.power), u"##0"_s, u"W"_s);
    if (known(at(r.cadence)))
        parts << number(at(r.cadence), u"##0"_s, u"U/min"_s);
    return parts.join(u" · "_s);
}

ZoneTimes zoneTimes(const RideFigures &f, double aerobic, double anaerobic)
{
    ZoneTimes z;
    for (qsizetype i = 0; i < f.heartRateSeconds.size(); ++i) {
        // Entry i holds the seconds spent at heartRateLowest + i beats. With thresholds 140 and
        // 165, both 140 and 165 fall into the middle zone and 166 above it.
        const double bpm = f.heartRateLowest + i;
        if (bpm < aerobic)
            z.below += f.heartRateSeconds[i];
        else if (bpm <= anaerobic)
            z.between += f.heartRateSeconds[i];
        else
            z.above += f.heartRateSeconds[i];
    }
    return z;
}

QList<qsizetype> decimate(const QList<double> &x, const QList<double> &y, int pixels)
{
    QList<qsizetype> out;
    const qsizetype n = std::min(x.size(), y.size());
    if (n == 0 || pixels <= 0)
        return out;
    const double x0 = x.first(), x1 = x[n - 1];
    // When the axis has no length, 1 avoids a division by zero and puts the samples into column 0.
    const double span = x1 > x0 ? x1 - x0 : 1.0;
    out.reserve(4 * pixels + 8);
    qsizetype i = 0;
    while (i < n) {
        if (std::isnan(y[i])) {
            // A gap stays a gap: one NaN sample marks it.
            out.append(i);
            while (i < n && std::isnan(y[i]))
                ++i;
            continue;
        }
        // With x from 0 to 50 on 100 pixels, 12.3 falls into column 24; the end itself, 50, gets a
        // column 100 of its own.
        const int column = int((x[i] - x0) / span * pixels);
        qsizetype first = i, low = i, high = i, last = i;
        // The run ends at the next column, at a gap or at the end. Its first sample fits its own
        // column, so `i` moves on in each round of the outer loop.
        for (; i < n && !std::isnan(y[i]) && int((x[i] - x0) / span * pixels) == column; ++i) {
            if (y[i] < y[low])
                low = i;
            if (y[i] > y[high])
                high = i;
            last = i;
        }
        qsizetype picks[4] = {first, low, high, last};
        // Sorting brings the picks back into sample order and puts equal ones side by side, where
        // the loop drops them: first 10, lowest 10, highest 14, last 19 gives 10, 14, 19.
        std::sort(std::begin(picks), std::end(picks));
        for (const qsizetype pick : picks)
            if (out.isEmpty() || out.last() != pick)
                out.append(pick);
    }
    return out;
}

} // namespace ridesheet
