#pragma once
// Sums of the rides by year, week and month, and the entries of a month's calendar:
// rides, races and ergometer tests by day. Every figure is summed by the database in
// one statement on the date index.

#include "core/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

struct RideSums
{
    double km = 0;
    double minutes = 0; // of the rides whose minutes are known
    int rides = 0;
};

// The overview's figures: the rides of a calendar year and of one week.
struct StatusFigures
{
    RideSums year;
    RideSums week;
};

struct CalendarEntry
{
    enum class Kind { Ride, Race, Test };
    Kind kind = Kind::Ride;
    QDate day;
    qint64 row = 0; // rowid in its table
    std::optional<double> km; // rides
    std::optional<double> minutes; // rides; the own time of a race
    QString text; // Art of a ride, Strecke of a race, Ort of a test
};

// The weeks (Monday to Sunday) that hold the days of one month.
struct CalendarMonth
{
    QDate firstMonday; // the grid starts here
    int weeks = 0; // 4 to 6
    QList<CalendarEntry> entries; // by day, then rides, races, tests, each in stored order
    QList<RideSums> weekSums; // one per week of the grid
    RideSums month; // the rides of the month itself
};

class CalendarStore
{
public:
    explicit CalendarStore(Database &diary)
        : m_diary(diary)
    { }

    // The rides of `year` and of the week from `monday` to the Sunday after it.
    Result<StatusFigures> statusFigures(int year, const QDate &monday) const;
    // The calendar of a month, the days of the weeks before and after it included.
    Result<CalendarMonth> month(int year, int month) const;

    // The Monday of a day's week.
    static QDate mondayOf(const QDate &day) { return day.addDays(1 - day.dayOfWeek()); }

private:
    Database &m_diary;
};
