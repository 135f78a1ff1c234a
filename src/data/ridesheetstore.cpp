/*
 * Answers two questions over the diary's read-only connection: what the row of one ride holds, and
 * which heart rate thresholds applied on a given day.
 */
#include "data/ridesheetstore.h"

#include "data/database.h"
#include "data/failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

double numberOr(const QVariant &value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Null is tested apart from ok, because a null number can convert to 0 with ok set. NaN keeps
    // a missing value distinct from a real 0.
    return value.isNull() || !ok ? qQNaN() : d;
}

// The diary stores days as "YYYY-MM-DD", with a time appended only when it is not midnight.
QDate dayOf(const QVariant &value)
{
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

} // namespace

Result<RideRow> RideSheetStore::ride(qint64 rideId) const
{
    QSqlQuery q(m_diary.readOnlyConnection());
    q.prepare(u"SELECT Datum, Strecke, Art, KM, MIN, PulsMax FROM [Rad Training] WHERE rowid = ?"_s);
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return fail(diary::Failure::Missing);
    RideRow row;
    row.datum = dayOf(q.value(0));
    row.strecke = q.value(1).toString();
    row.art = q.value(2).toString();
    row.km = numberOr(q.value(3));
    row.minutes = numberOr(q.value(4));
    row.pulsMax = numberOr(q.value(5));
    return row;
}

// Takes the latest test on or before the day; ISO texts sort by date, so comparing them as text is
// enough. With tests of 1 March and 1 June, 10 May gets the March values. Of equal dates the
// higher rowid wins, and no test gives an empty optional, not an error.
Result<std::optional<HeartRateZones>> RideSheetStore::zonesOn(const QDate &day) const
{
    QSqlQuery q(m_diary.readOnlyConnection());
    // substr keeps a test stored with a time of day on its day.
    q.prepare(u"SELECT Datum, aerobeSchwellePuls, anaerobeSchwellePuls FROM ErgoTest "
              "WHERE substr(Datum, 1, 10) <= ? AND aerobeSchwellePuls > 0 AND anaerobeSchwellePuls > 0 "
              "ORDER BY Datum DESC, rowid DESC LIMIT 1"_s);
    q.addBindValue(day.toString(Qt::ISODate));
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return std::optional<HeartRateZones>();
    return std::optional<HeartRateZones>(
        HeartRateZones {dayOf(q.value(0)), q.value(1).toDouble(), q.value(2).toDouble()});
}
