/*
 * Answers the overview's sums and a month's calendar, with one SQL statement per call on the
 * read-only connection. Days become ISO text through iso() and bound half-open ranges, while
 * sumsOf() and number() turn result columns back into figures. The placeholders are filled by
 * position, so the lists of dates must change together with the SQL.
 */
#include "data/calendarstore.h"

#include "data/database.h"
#include "data/failure.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Dates are stored as ISO text, a time appended only when it is not midnight: a day's rows
// are those from its text on to the next day's text, which the date index finds as a range.
QString iso(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

std::optional<double> number(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// The SQL gives count, km, minutes from column `first` on, whereas RideSums starts with km and
// minutes; hence the changed order.
RideSums sumsOf(const QSqlQuery &q, int first)
{
    return {q.value(first + 1).toDouble(), q.value(first + 2).toDouble(), q.value(first).toInt()};
}

} // namespace

Result<StatusFigures> CalendarStore::statusFigures(int year, const QDate &monday) const
{
    const QDate yearStart(year, 1, 1);
    const QDate yearEnd(year + 1, 1, 1);
    const QDate weekEnd = monday.addDays(7);
    QSqlDatabase db = m_diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_diary.problem(true));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // One pass over the rows of the year and of the week, which may reach into the year before or after.
    q.prepare(u"SELECT COUNT(CASE WHEN Datum >= ? AND Datum < ? THEN 1 END), "
              "TOTAL(CASE WHEN Datum >= ? AND Datum < ? THEN KM END), "
              "TOTAL(CASE WHEN Datum >= ? AND Datum < ? THEN [MIN] END), "
              "COUNT(CASE WHEN Datum >= ? AND Datum < ? THEN 1 END), "
              "TOTAL(CASE WHEN Datum >= ? AND Datum < ? THEN KM END), "
              "TOTAL(CASE WHEN Datum >= ? AND Datum < ? THEN [MIN] END) "
              "FROM [Rad Training] WHERE Datum >= ? AND Datum < ?"_s);
    // Three pairs for the year, three for the week, then the outer range. For 2026 and the week
    // from Monday 2025-12-29 the outer range starts on that Monday, and the CASE conditions keep
    // its December days out of the year.
    for (const QDate &d : {yearStart, yearEnd, yearStart, yearEnd, yearStart, yearEnd, monday, weekEnd,
             monday, weekEnd, monday, weekEnd, std::min(yearStart, monday), std::max(yearEnd, weekEnd)})
        q.addBindValue(iso(d));
    // Aggregates without GROUP BY give one row even if nothing matches, so a missing row is a
    // failure and not an empty year.
    if (!q.exec() || !q.next())
        return fail(diary::failureOf(q));
    return StatusFigures {sumsOf(q, 0), sumsOf(q, 3)};
}

Result<CalendarMonth> CalendarStore::month(int year, int month) const
{
    CalendarMonth m;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return fail(diary::Failure::Other);
    const QDate next = first.addMonths(1);
    m.firstMonday = mondayOf(first);
    const QDate gridEnd = mondayOf(next.addDays(-1)).addDays(7);
    // February 2026 starts on a Sunday, so the grid runs from 26 January up to, not including, 2
    // March: 35 days, 5 weeks.
    m.weeks = int(m.firstMonday.daysTo(gridEnd) / 7);
    // Sized beforehand, because GROUP BY gives no row for a week without rides; such weeks keep
    // their zeros.
    m.weekSums.resize(m.weeks);

    QSqlDatabase db = m_diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_diary.problem(true));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The entries of the grid's days, the rides summed by week of the grid, and the month's rides.
    q.prepare(u"SELECT 0, substr(Datum, 1, 10), rowid, KM, [MIN], Art FROM [Rad Training] "
              "WHERE Datum >= ? AND Datum < ? "
              "UNION ALL SELECT 1, substr(Datum, 1, 10), rowid, NULL, Zeit, Strecke FROM NeuRennen "
              "WHERE Datum >= ? AND Datum < ? "
              "UNION ALL SELECT 2, substr(Datum, 1, 10), rowid, NULL, NULL, Ort FROM ErgoTest "
              "WHERE Datum >= ? AND Datum < ? "
              "UNION ALL SELECT 3, CAST((julianday(substr(Datum, 1, 10)) - julianday(?)) / 7 AS INTEGER), "
              "COUNT(*), TOTAL(KM), TOTAL([MIN]), NULL FROM [Rad Training] "
              "WHERE Datum >= ? AND Datum < ? GROUP BY 2 "
              "UNION ALL SELECT 4, NULL, COUNT(*), TOTAL(KM), TOTAL([MIN]), NULL FROM [Rad Training] "
              "WHERE Datum >= ? AND Datum < ? "
              "ORDER BY 2, 1, 3"_s);
    const QDate &from = m.firstMonday;
    // The single `from` in the middle is the base of the week number: 8 February lies 13 days
    // after 26 January, and 13 / 7 cut to a whole number is week 1, counted from 0.
    for (const QDate &d : {from, gridEnd, from, gridEnd, from, gridEnd, from, from, gridEnd, first, next})
        q.addBindValue(iso(d));
    if (!q.exec())
        return fail(diary::failureOf(q));
    while (q.next()) {
        const int kind = q.value(0).toInt();
        if (kind == 3) {
            const int week = q.value(1).toInt();
            if (week >= 0 && week < m.weeks)
                m.weekSums[week] = sumsOf(q, 2);
        } else if (kind == 4) {
            m.month = sumsOf(q, 2);
        } else {
            CalendarEntry e;
            // The numbers 0, 1, 2 in the SQL must match the order of the enum's values.
            e.kind = CalendarEntry::Kind(kind);
            e.day = QDate::fromString(q.value(1).toString(), u"yyyy-MM-dd"_s);
            if (!e.day.isValid())
                continue;
            e.row = q.value(2).toLongLong();
            e.km = number(q.value(3));
            e.minutes = number(q.value(4));
            e.text = q.value(5).toString();
            m.entries.append(e);
        }
    }
    // next() also returns false on an error, so without this check a broken read would pass for a
    // shorter month.
    if (q.lastError().isValid())
        return fail(diary::failureOf(q));
    return m;
}
