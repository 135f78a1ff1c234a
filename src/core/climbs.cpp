#include "core/climbs.h"

#include "core/ridefigures.h"
#include "core/trackfile.h"

#include <algorithm>
#include <cmath>

namespace climbs {

namespace {

bool valid(const QList<double> &col, qsizetype i)
{
    return i < col.size() && !std::isnan(col[i]);
}

// The way into the ride at each sample: the device's distance where the recording has it,
// else along the positions; NaN where neither is known.
QList<double> wayOf(const Recording &r)
{
    QList<double> way(r.size(), qQNaN());
    if (std::any_of(r.distance.cbegin(), r.distance.cend(), [](double d) { return !std::isnan(d); })) {
        for (qsizetype i = 0; i < r.size(); ++i)
            way[i] = r.distance[i];
        return way;
    }
    double sum = 0;
    qsizetype last = -1;
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (!valid(r.lat, i) || !valid(r.lon, i))
            continue;
        if (last >= 0)
            sum += trackfile::haversine(r.lat[last], r.lon[last], r.lat[i], r.lon[i]);
        way[i] = sum;
        last = i;
    }
    return way;
}

} // namespace

QList<Climb> find(const Recording &r, bool inPlace)
{
    QList<Climb> out;
    const bool positions = std::any_of(r.lat.cbegin(), r.lat.cend(), [](double v) { return !std::isnan(v); });
    if (inPlace || !positions || r.altitude.isEmpty())
        return out;
    // The samples with a way and a height, the way never going back.
    const QList<double> way = wayOf(r);
    QList<qsizetype> at; // sample of each point
    QList<double> x, h;
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (!valid(way, i) || !valid(r.altitude, i) || (!x.isEmpty() && way[i] < x.last()))
            continue;
        at.append(i);
        x.append(way[i]);
        h.append(r.altitude[i]);
    }
    if (x.size() < 2 || x.last() - x.first() < shortest)
        return out;

    // The heights on a grid of `step` metres, then averaged over `smoothing` metres.
    const qsizetype n = qsizetype((x.last() - x.first()) / step) + 1;
    QList<double> grid(n);
    qsizetype p = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const double pos = x.first() + k * step;
        while (p + 1 < x.size() && x[p + 1] < pos)
            ++p;
        const qsizetype q = std::min(p + 1, x.size() - 1);
        const double dx = x[q] - x[p];
        grid[k] = dx > 0 ? h[p] + (h[q] - h[p]) * std::clamp((pos - x[p]) / dx, 0.0, 1.0) : h[p];
    }
    QList<double> prefix(n + 1, 0.0);
    for (qsizetype k = 0; k < n; ++k)
        prefix[k + 1] = prefix[k] + grid[k];
    const qsizetype half = qsizetype(smoothing / step / 2);
    QList<double> height(n);
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype a = std::max<qsizetype>(0, k - half), b = std::min(n, k + half + 1);
        height[k] = (prefix[b] - prefix[a]) / double(b - a);
    }
    const qsizetype w = qsizetype(span / step);
    const auto gradient = [&](qsizetype k) { return (height[k + w] - height[k]) / span; };
    // The sample at a grid point: the first at or past it.
    const auto sampleAt = [&](qsizetype k) {
        const double pos = x.first() + k * step;
        const qsizetype j = std::lower_bound(x.cbegin(), x.cend(), pos) - x.cbegin();
        return at[std::min(j, at.size() - 1)];
    };

    qsizetype k = 0;
    while (k + w < n) {
        if (gradient(k) < startGradient) {
            ++k;
            continue;
        }
        const qsizetype foot = k;
        qsizetype top = k, steep = k, j = k;
        for (; j < n; ++j) {
            if (height[j] > height[top])
                top = j;
            if (j + w < n && gradient(j) >= flatGradient)
                steep = j;
            const double gain = height[top] - height[foot];
            if (height[top] - height[j] > std::max(dropShare * gain, leastDrop))
                break;
            if (double(j - steep) * step > longestFlat)
                break;
        }
        // The top: the highest point up to the end of the last steep stretch, so that a
        // false flat after the climb is not part of it.
        const qsizetype last = std::min({steep + w, j, n - 1});
        qsizetype peak = foot;
        for (qsizetype m = foot; m <= last; ++m)
            if (height[m] > height[peak])
                peak = m;
        const double metres = double(peak - foot) * step;
        const double gain = height[peak] - height[foot];
        if (metres >= shortest && gain >= leastGain && gain / metres >= leastAverage) {
            Climb c;
            c.from = sampleAt(foot);
            c.to = sampleAt(peak);
            c.startMetres = x.first() + double(foot) * step;
            c.metres = metres;
            c.gain = gain;
            c.averageGradient = gain / metres;
            c.steepestGradient = c.averageGradient;
            for (qsizetype m = foot; m + w <= peak; ++m)
                c.steepestGradient = std::max(c.steepestGradient, gradient(m));
            if (c.to > c.from) {
                const RideFigures f = ridefigures::of(r.stretch(c.from, c.to));
                c.seconds = f.movingSeconds > 0 ? f.movingSeconds : f.elapsedSeconds;
                c.averagePower = f.averagePower;
                c.averageHeartRate = f.averageHeartRate;
            }
            c.vam = c.seconds > 0 ? gain / c.seconds * 3600 : 0;
            out.append(c);
        }
        k = std::max(peak, foot + 1);
    }
    return out;
}

} // namespace climbs
