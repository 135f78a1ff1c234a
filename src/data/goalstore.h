#pragma once
// The rider's goals, kept in the diary's settings: km per calendar year (each year its own,
// so last year's goal stays) and riding hours per week. Storing tells the diary's events.

#include "core/result.h"
#include "data/settingsstore.h"

#include <optional>

class Database;

class GoalStore
{
public:
    explicit GoalStore(Database &diary);

    // Nothing when no goal is set (or the stored text is not a number above 0).
    Result<std::optional<double>> yearKm(int year) const;
    Result<std::optional<double>> weekHours() const;
    // Nothing removes the goal.
    Result<void> setYearKm(int year, std::optional<double> km);
    Result<void> setWeekHours(std::optional<double> hours);

    static QString yearKey(int year); // "ziel/km/2026"
    static QString weekHoursKey(); // "ziel/stunden/woche"

private:
    Result<std::optional<double>> read(const QString &key) const;
    Result<void> write(const QString &key, std::optional<double> value);

    Database &m_diary;
    SettingsStore m_settings;
};
