/*
 * Stores a ride's laps and climbs in two tables and reads them back in order of their number.
 * store works both lists out from the recording and hands them to replace, which swaps the ride's
 * old rows for the new ones. Lap figures and device values travel as JSON text, while climbs have
 * a column for each value.
 */
#include "data/lapstore.h"

#include "data/database.h"
#include "data/failure.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Infinity becomes NULL as well as NaN, so a value that was not measured has one form in the
// table; orNaN turns it back into NaN.
QVariant orNull(double v)
{
    return std::isfinite(v) ? QVariant(v) : QVariant();
}

double orNaN(const QVariant &v)
{
    return v.isNull() ? qQNaN() : v.toDouble();
}

} // namespace

// A ride without laps gives an empty list, not a failure.
Result<QList<Lap>> LapStore::laps(qint64 rideId) const
{
    QSqlQuery q(m_diary.connection());
    q.prepare(u"SELECT Nr, Von, Bis, Beginn, Geschrieben, Kennzahlen, Geraet FROM Runden WHERE Fahrt = ? "
              "ORDER BY Nr"_s);
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    QList<Lap> out;
    while (q.next()) {
        Lap lap;
        lap.number = q.value(0).toInt();
        lap.from = q.value(1).toLongLong();
        lap.to = q.value(2).toLongLong();
        lap.startSeconds = q.value(3).toDouble();
        lap.written = q.value(4).toBool();
        const Result<RideFigures> figures = ridefigures::fromJson(q.value(5).toByteArray());
        const Result<DeviceLap> device = laps::fromJson(q.value(6).toByteArray());
        // One unreadable row fails the whole list, so callers never get laps with a gap. Equal
        // bounds are accepted, a range running backwards is not.
        if (!figures || !device || lap.from < 0 || lap.to < lap.from)
            return fail(diary::Failure::Damaged);
        lap.figures = *figures;
        lap.device = *device;
        out.append(lap);
    }
    return out;
}

Result<QList<Climb>> LapStore::climbs(qint64 rideId) const
{
    QSqlQuery q(m_diary.connection());
    q.prepare(
        u"SELECT Von, Bis, AbMeter, Meter, Hoehenmeter, Steigung, MaxSteigung, Sekunden, VAM, Watt, Puls "
        "FROM Anstiege WHERE Fahrt = ? ORDER BY Nr"_s);
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    QList<Climb> out;
    while (q.next()) {
        Climb c;
        c.from = q.value(0).toLongLong();
        c.to = q.value(1).toLongLong();
        c.startMetres = q.value(2).toDouble();
        c.metres = q.value(3).toDouble();
        c.gain = q.value(4).toDouble();
        c.averageGradient = q.value(5).toDouble();
        c.steepestGradient = q.value(6).toDouble();
        c.seconds = q.value(7).toDouble();
        c.vam = q.value(8).toDouble();
        // Power and heart rate may be missing; read plainly, NULL would become a believable 0.
        c.averagePower = orNaN(q.value(9));
        c.averageHeartRate = orNaN(q.value(10));
        if (c.from < 0 || c.to < c.from)
            return fail(diary::Failure::Damaged);
        out.append(c);
    }
    return out;
}

// Begins no transaction itself. Since the old rows go first, a caller who wants all or nothing
// must have one open around this call.
Result<void> LapStore::replace(qint64 rideId, const QList<Lap> &laps, const QList<Climb> &climbs)
{
    QSqlQuery q(m_diary.connection());
    // Both tables are cleared even when a new list is empty, so no climbs of an earlier
    // calculation stay behind.
    for (const QString &table : {u"Runden"_s, u"Anstiege"_s}) {
        q.prepare(u"DELETE FROM %1 WHERE Fahrt = ?"_s.arg(table));
        q.addBindValue(rideId);
        if (!q.exec())
            return fail(diary::failureOf(q));
    }
    q.prepare(u"INSERT INTO Runden (Fahrt, Nr, Von, Bis, Beginn, Geschrieben, Kennzahlen, Geraet) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    // The statement is prepared once and run for each lap; values are bound in the order of its
    // column list.
    for (const Lap &lap : laps) {
        q.addBindValue(rideId);
        q.addBindValue(lap.number);
        q.addBindValue(qint64(lap.from));
        q.addBindValue(qint64(lap.to));
        q.addBindValue(lap.startSeconds);
        q.addBindValue(lap.written ? 1 : 0);
        // Bound as a string so that SQLite stores text and not a blob.
        q.addBindValue(QString::fromUtf8(ridefigures::toJson(lap.figures)));
        q.addBindValue(QString::fromUtf8(laps::toJson(lap.device)));
        if (!q.exec())
            return fail(diary::failureOf(q));
    }
    q.prepare(
        u"INSERT INTO Anstiege (Fahrt, Nr, Von, Bis, AbMeter, Meter, Hoehenmeter, Steigung, MaxSteigung, "
        "Sekunden, VAM, Watt, Puls) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    // Climbs carry no number of their own: their place in the list, counted from 1, is stored and
    // gives the order when read.
    int number = 0;
    for (const Climb &c : climbs) {
        q.addBindValue(rideId);
        q.addBindValue(++number);
        q.addBindValue(qint64(c.from));
        q.addBindValue(qint64(c.to));
        q.addBindValue(c.startMetres);
        q.addBindValue(c.metres);
        q.addBindValue(c.gain);
        q.addBindValue(c.averageGradient);
        q.addBindValue(c.steepestGradient);
        q.addBindValue(c.seconds);
        q.addBindValue(c.vam);
        q.addBindValue(orNull(c.averagePower));
        q.addBindValue(orNull(c.averageHeartRate));
        if (!q.exec())
            return fail(diary::failureOf(q));
    }
    return {};
}

namespace lapstore {

// Laps and climbs are both worked out before replace deletes anything. The climb search also needs
// the ride's figures.inPlace, so the figures must be ready first.
Result<void> store(Database &diary, qint64 rideId, const Recording &recording,
    const QList<DeviceLap> &written, const RideFigures &figures)
{
    return LapStore(diary).replace(
        rideId, laps::of(recording, written), climbs::find(recording, figures.inPlace));
}

} // namespace lapstore
