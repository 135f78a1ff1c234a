#pragma once
// Power against a threshold (README, "Leistungszonen und Belastung aus der Leistung"): the
// time in the power zones and the load of a ride from its power. Pure functions of the
// power per second (besteffort::perSecond).

#include <QList>

#include <array>
#include <optional>

namespace powerload {

// The zones' upper bounds as shares of the threshold; the last zone is open.
inline constexpr std::array<double, 5> zoneBounds = {0.55, 0.75, 0.90, 1.05, 1.20};
constexpr int zoneCount = int(zoneBounds.size()) + 1;
constexpr int rollingSeconds = 30;

// The seconds spent in each zone; `watts` one value per second (NaN: not counted).
std::array<double, zoneCount> secondsInZones(const QList<double> &watts, double threshold);

// The fourth-power mean of the 30-second rolling average, its fourth root (W); nullopt for
// a ride shorter than 30 seconds.
std::optional<double> weightedPower(const QList<double> &watts);
// hours × (weighted power / threshold)² × 100: one hour at the threshold weighs 100.
std::optional<double> load(const QList<double> &watts, double threshold);

} // namespace powerload
