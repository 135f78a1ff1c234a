/*
 * Keeps each goal as text under its own settings key. The public getters and setters only choose
 * the key; read and write hold the shared rules, so a goal that is missing or not above zero
 * counts as none.
 */
#include "data/goalstore.h"

#include "data/database.h"

using namespace Qt::StringLiterals;

GoalStore::GoalStore(Database &diary)
    : m_diary(diary)
    , m_settings(diary)
{ }

QString GoalStore::yearKey(int year)
{
    return u"ziel/km/%1"_s.arg(year);
}

QString GoalStore::weekHoursKey()
{
    return u"ziel/stunden/woche"_s;
}

Result<std::optional<double>> GoalStore::yearKm(int year) const
{
    return read(yearKey(year));
}

Result<std::optional<double>> GoalStore::weekHours() const
{
    return read(weekHoursKey());
}

Result<void> GoalStore::setYearKm(int year, std::optional<double> km)
{
    return write(yearKey(year), km);
}

Result<void> GoalStore::setWeekHours(std::optional<double> hours)
{
    return write(weekHoursKey(), hours);
}

Result<std::optional<double>> GoalStore::read(const QString &key) const
{
    const Result<std::optional<QString>> text = m_settings.value(key);
    if (!text)
        return fail(text.error());
    if (!*text)
        return std::optional<double>();
    bool ok = false;
    const double value = (*text)->toDouble(&ok); // stored in the C form, "7.5"
    if (!ok || !(value > 0))
        return std::optional<double>();
    return std::optional<double>(value);
}

Result<void> GoalStore::write(const QString &key, std::optional<double> value)
{
    // QString::number ignores the system's language, so read gets back the same 7.5; zero and
    // negative values remove the key.
    const Result<void> done = value && *value > 0 ? m_settings.setValue(key, QString::number(*value, 'g', 15))
                                                  : m_settings.remove(key);
    if (done)
        Q_EMIT m_diary.events().settingsChanged();
    return done;
}
