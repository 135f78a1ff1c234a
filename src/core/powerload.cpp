/*
 * Rates a ride from its power per second: secondsInZones() sorts the seconds by their share of the
 * threshold, while load() builds on weightedPower().
 */
#include "core/powerload.h"

#include <algorithm>
#include <cmath>

namespace powerload {

std::array<double, zoneCount> secondsInZones(const QList<double> &watts, double threshold)
{
    std::array<double, zoneCount> out {};
    if (!(threshold > 0))
        return out;
    for (const double w : watts) {
        if (std::isnan(w))
            continue;
        const double share = w / threshold;
        // A share on a bound belongs to the zone above: 150 W at a threshold of 200 W is 0.75 and
        // goes to index 2.
        const auto zone
            = std::upper_bound(zoneBounds.cbegin(), zoneBounds.cend(), share) - zoneBounds.cbegin();
        out[size_t(zone)] += 1;
    }
    return out;
}

std::optional<double> weightedPower(const QList<double> &watts)
{
    const qsizetype n = watts.size();
    if (n < rollingSeconds)
        return std::nullopt;
    double window = 0, sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // A gap counts as 0 W here and lowers the average, while secondsInZones() leaves it out.
        window += std::isnan(watts[i]) ? 0.0 : watts[i];
        if (i >= rollingSeconds)
            window -= std::isnan(watts[i - rollingSeconds]) ? 0.0 : watts[i - rollingSeconds];
        if (i >= rollingSeconds - 1)
            sum += std::pow(window / rollingSeconds, 4);
    }
    return std::pow(sum / double(n - rollingSeconds + 1), 0.25);
}

std::optional<double> load(const QList<double> &watts, double threshold)
{
    const std::optional<double> weighted = weightedPower(watts);
    if (!weighted || !(threshold > 0))
        return std::nullopt;
    const double factor = *weighted / threshold;
    // An hour at 80 % of the threshold gives 1 × 0.8² × 100 = 64.
    return watts.size() / 3600.0 * factor * factor * 100;
}

} // namespace powerload
