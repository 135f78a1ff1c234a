/*
 * Keeps the bests of recorded rides and rates their power against a threshold. put() stores a
 * ride's curves and weighted power; summaryOf() merges the curves of a span ride by ride, and
 * curve() builds on it, taking whole months from kept curves. powerLoads() uses the threshold set
 * by hand, else the critical power that estimatesOn() finds in the 90 days up to the ride. The
 * object holds no cache of its own: months and estimates are written back to the diary, so const
 * reads may open a transaction.
 */
#include "data/besteffortstore.h"

#include "core/jetsql.h"
#include "core/powerload.h"
#include "data/database.h"
#include "data/diaryevents.h"
#include "data/diaryschema.h"
#include "data/failure.h"
#include "data/settingsstore.h"
#include "data/transaction.h"

#include <QMap>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The column that keeps a series' curves; the weight only scales power.
QString columnOf(BestEffortStore::Reihe reihe)
{
    switch (reihe) {
    case BestEffortStore::Reihe::HeartRate:
        return u"Puls"_s;
    case BestEffortStore::Reihe::Speed:
        return u"Tempo"_s;
    case BestEffortStore::Reihe::Power:
    case BestEffortStore::Reihe::PowerPerKg:
        break;
    }
    return u"Leistung"_s;
}

QString monthOf(const QDate &day)
{
    return day.toString(u"yyyy-MM"_s);
}

// Cuts off a time of day: "2026-03-31 18:05" and "2026-03-31" give the same day. NULL or
// unreadable text gives an invalid QDate.
QDate dayOf(const QVariant &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

// Stops at the first failure. Rows written before it stay in the caller's transaction until that
// is rolled back, so a failure here must not be followed by a commit.
Result<void> BestEffortStore::put(qint64 rideId, const Recording &recording)
{
    const besteffort::RideBests bests = besteffort::of(recording);
    QSqlQuery q(m_diary.connection());
    // An upsert, because REPLACE would delete the row and put Ausgelassen back to its default.
    q.prepare(u"INSERT INTO Bestleistung (Fahrt, Fehlwerte) VALUES (?, ?) "
              "ON CONFLICT (Fahrt) DO UPDATE SET Fehlwerte = excluded.Fehlwerte"_s);
    q.addBindValue(rideId);
    q.addBindValue(bests.spikes);
    if (!q.exec())
        return fail(diary::failureOf(q));
    q.prepare(
        u"INSERT OR REPLACE INTO [Bestleistung Kurven] (Fahrt, Leistung, Puls, Tempo) VALUES (?, ?, ?, ?)"_s);
    q.addBindValue(rideId);
    // Bound by position: bests.curves must hold exactly three curves, in the order of the columns
    // Leistung, Puls, Tempo.
    for (const besteffort::Curve &curve : bests.curves)
        q.addBindValue(besteffort::encode(curve));
    if (!q.exec())
        return fail(diary::failureOf(q));
    // What the load from power needs; the threshold is the day's, looked up when counted.
    const besteffort::PerSecond watts = besteffort::perSecond(recording, besteffort::Series::Power);
    const std::optional<double> weighted = powerload::weightedPower(watts.values);
    if (weighted) {
        q.prepare(u"INSERT OR REPLACE INTO Leistungslast (Fahrt, Sekunden, Gewichtet) VALUES (?, ?, ?)"_s);
        q.addBindValue(rideId);
        q.addBindValue(double(watts.values.size()));
        q.addBindValue(*weighted);
    } else {
        // A ride stored again may no longer yield a weighted power; a row left from before would
        // still be rated by powerLoads().
        q.prepare(u"DELETE FROM Leistungslast WHERE Fahrt = ?"_s);
        q.addBindValue(rideId);
    }
    if (!q.exec())
        return fail(diary::failureOf(q));
    return {};
}

Result<BestEffortStore::Mark> BestEffortStore::mark(qint64 rideId) const
{
    QSqlDatabase db = m_diary.connection();
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    if (*version < diaryschema::currentVersion)
        return fail(diary::Failure::Missing);
    QSqlQuery q(db);
    q.prepare(u"SELECT Ausgelassen, Fehlwerte FROM Bestleistung WHERE Fahrt = ?"_s);
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return fail(diary::Failure::Missing);
    return Mark {q.value(0).toInt() != 0, q.value(1).toInt()};
}

// The mark and the month's kept curves change in one transaction, so neither can be stored without
// the other. A ride without a readable date still gets its mark, but no month is rebuilt.
Result<void> BestEffortStore::setLeftOut(qint64 rideId, bool leftOut)
{
    QSqlDatabase db = m_diary.connection();
    diary::Transaction transaction(db);
    if (const Result<void> begun = transaction.begun(); !begun)
        return begun;
    QSqlQuery q(db);
    q.prepare(u"UPDATE Bestleistung SET Ausgelassen = ? WHERE Fahrt = ?"_s);
    q.addBindValue(leftOut ? 1 : 0);
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    // SQLite counts the rows matched, even if the value stays the same. Zero therefore means the
    // ride has no row, not that the mark was already set so.
    if (q.numRowsAffected() == 0)
        return fail(diary::Failure::Missing);
    q.prepare(u"SELECT Datum FROM [Rad Training] WHERE rowid = ?"_s);
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    const QDate day = q.next() ? dayOf(q.value(0)) : QDate();
    // The month's curves at once, in the same transaction: the curve is drawn again next.
    if (day.isValid()) {
        const QDate month(day.year(), day.month(), 1);
        q.prepare(u"INSERT OR REPLACE INTO [Bestleistung Monat] (Monat, Reihe, Kurve) VALUES (?, ?, ?)"_s);
        // summaryOf() reads through the same connection and sees the uncommitted UPDATE; run
        // earlier, it would merge by the old mark. A ride of 2026-03-17 rebuilds 2026-03-01 up to,
        // not including, 2026-04-01.
        for (const Reihe reihe : {Reihe::Power, Reihe::HeartRate, Reihe::Speed, Reihe::PowerPerKg}) {
            const Result<besteffort::Summary> summary
                = summaryOf(reihe, jetsql::isoDate(month), jetsql::isoDate(month.addMonths(1)));
            if (!summary)
                return fail(summary.error());
            q.addBindValue(monthOf(month));
            q.addBindValue(int(reihe));
            q.addBindValue(besteffort::encode(*summary));
            if (!q.exec())
                return fail(diary::failureOf(q));
        }
    }
    if (const Result<void> done = transaction.commit(); !done)
        return done;
    // Sent after the commit, so listeners that read at once find the new state.
    Q_EMIT m_diary.events().ridesChanged(day.isValid() ? QList<QDate> {day} : QList<QDate> {});
    return {};
}

// Dates are compared as text, `to` being exclusive: "2026-03-31 18:05" sorts before "2026-04-01"
// and is taken in, whatever the hour. The joins drop rides that have no stored bests.
Result<besteffort::Summary> BestEffortStore::summaryOf(
    Reihe reihe, const QString &from, const QString &to) const
{
    QSqlDatabase db = m_diary.connection();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The weights on their days, for power per kg.
    QMap<QDate, double> weights;
    if (reihe == Reihe::PowerPerKg) {
        // Read without regard to the span, as the weight for its first ride may be older than
        // `from`.
        if (!q.exec(u"SELECT Datum, KG FROM ErgoTest WHERE KG > 0"_s))
            return fail(diary::failureOf(q));
        while (q.next())
            weights.insert(dayOf(q.value(0)), q.value(1).toDouble());
    }
    q.prepare(u"SELECT r.rowid, r.Datum, k.%1 FROM [Rad Training] r JOIN Bestleistung b ON b.Fahrt = r.rowid "
              "JOIN [Bestleistung Kurven] k ON k.Fahrt = r.rowid "
              "WHERE r.Datum >= ? AND r.Datum < ? AND b.Ausgelassen = 0 ORDER BY r.Datum, r.rowid"_s.arg(
                  columnOf(reihe)));
    q.addBindValue(from);
    q.addBindValue(to);
    if (!q.exec())
        return fail(diary::failureOf(q));
    besteffort::Summary summary;
    while (q.next()) {
        double scale = 1.0;
        if (reihe == Reihe::PowerPerKg) {
            // upperBound() finds the first weight after the ride's day; the entry before it is the
            // newest on or before that day. With 80 kg on 1 March and 78 kg on 1 April, a ride of
            // 15 March gets the scale 1/80 = 0.0125, so 240 W count as 3 W per kg, and a ride of 1
            // April gets 1/78. At cbegin() there is no entry to step back to.
            const auto after = std::as_const(weights).upperBound(dayOf(q.value(1)));
            if (after == weights.cbegin())
                continue; // no weight yet
            scale = 1.0 / std::prev(after).value();
        }
        const Result<besteffort::Curve> curve = besteffort::decode(q.value(2).toByteArray());
        if (curve) // a damaged curve counts for nothing
            besteffort::merge(summary, *curve, q.value(0).toLongLong(), scale);
    }
    return summary;
}

// Settles the ends of the span, loads the kept months, then walks month by month. Whole months
// that are not kept are worked out and noted in `worked`, to be stored at the end; parts of months
// are never stored.
Result<besteffort::Summary> BestEffortStore::curve(Reihe reihe, const QDate &first, const QDate &last) const
{
    QSqlDatabase db = m_diary.connection();
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    if (*version < diaryschema::currentVersion)
        return besteffort::Summary();
    QDate from = first, to = last;
    if (!from.isValid() || !to.isValid()) {
        QSqlQuery q(db);
        // Without rides MIN and MAX still give one row, of NULLs, so the days stay invalid and the
        // check below returns an empty curve.
        if (!q.exec(u"SELECT MIN(Datum), MAX(Datum) FROM [Rad Training]"_s) || !q.next())
            return fail(diary::failureOf(q));
        // An open end takes the whole month of the first or last ride, kept as one.
        if (const QDate day = dayOf(q.value(0)); !from.isValid() && day.isValid())
            from = QDate(day.year(), day.month(), 1);
        // With a last ride on 2026-02-10 the span ends on 2026-02-28. February is then whole and
        // can be kept, instead of being read ride by ride at each call.
        if (const QDate day = dayOf(q.value(1)); !to.isValid() && day.isValid())
            to = QDate(day.year(), day.month(), 1).addMonths(1).addDays(-1);
    }
    if (!from.isValid() || !to.isValid() || from > to)
        return besteffort::Summary();

    // The kept curves of the whole months in the span.
    QHash<QString, besteffort::Summary> kept;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(
            u"SELECT Monat, Kurve FROM [Bestleistung Monat] WHERE Reihe = ? AND Monat >= ? AND Monat <= ?"_s);
        q.addBindValue(int(reihe));
        q.addBindValue(monthOf(from));
        q.addBindValue(monthOf(to));
        if (!q.exec())
            return fail(diary::failureOf(q));
        // A month that cannot be decoded is not taken into `kept`, so the loop below works it out
        // again and replaces it.
        while (q.next())
            if (Result<besteffort::Summary> s = besteffort::decodeSummary(q.value(1).toByteArray()))
                kept.emplace(q.value(0).toString(), std::move(*s));
    }
    besteffort::Summary all;
    QList<std::pair<QString, besteffort::Summary>> worked;
    // For 2026-01-15 to 2026-03-10, January is read ride by ride from the 15th, February is taken
    // whole, and March is read up to the 10th.
    for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1)) {
        const QDate end = month.addMonths(1);
        if (from <= month && to >= end.addDays(-1)) {
            const QString name = monthOf(month);
            auto it = kept.find(name);
            if (it == kept.end()) {
                Result<besteffort::Summary> s
                    = summaryOf(reihe, jetsql::isoDate(month), jetsql::isoDate(end));
                if (!s)
                    return s;
                worked.append({name, *s});
                it = kept.emplace(name, std::move(*s));
            }
            besteffort::merge(all, *it);
        } else {
            // The upper bound is exclusive, so `to` moves on by a day: 10 March becomes
            // 2026-03-11.
            Result<besteffort::Summary> s = summaryOf(
                reihe, jetsql::isoDate(std::max(from, month)), jetsql::isoDate(std::min(to.addDays(1), end)));
            if (!s)
                return s;
            besteffort::merge(all, *s);
        }
    }
    // Kept for the next time, where the diary may be written; else worked out again then.
    if (!worked.isEmpty() && !m_diary.isReadOnly()) {
        // Failures are dropped here, as `all` is already complete. One failed insert keeps
        // commit() from being called, so no part of the batch is committed.
        diary::Transaction transaction(db);
        if (transaction.begun()) {
            QSqlQuery q(db);
            q.prepare(
                u"INSERT OR REPLACE INTO [Bestleistung Monat] (Monat, Reihe, Kurve) VALUES (?, ?, ?)"_s);
            bool ok = true;
            for (const auto &[name, summary] : std::as_const(worked)) {
                q.addBindValue(name);
                q.addBindValue(int(reihe));
                q.addBindValue(besteffort::encode(summary));
                ok = ok && q.exec();
            }
            if (ok)
                (void)transaction.commit();
        }
    }
    return all;
}

// No weight is applied here: PowerPerKg gives the curve stored for Power. Unlike in summaryOf(), a
// curve that cannot be decoded is returned as a failure.
Result<besteffort::Curve> BestEffortStore::rideCurve(qint64 rideId, Reihe reihe) const
{
    QSqlQuery q(m_diary.connection());
    q.prepare(u"SELECT %1 FROM [Bestleistung Kurven] WHERE Fahrt = ?"_s.arg(columnOf(reihe)));
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return fail(diary::Failure::Missing);
    return besteffort::decode(q.value(0).toByteArray());
}

// An id without a ride gets no entry and causes no failure, so callers must allow for its absence.
Result<QHash<qint64, BestEffortStore::RideInfo>> BestEffortStore::rides(const QList<qint64> &rideIds) const
{
    QHash<qint64, RideInfo> out;
    QSqlQuery q(m_diary.connection());
    q.prepare(u"SELECT Datum, Strecke FROM [Rad Training] WHERE rowid = ?"_s);
    for (const qint64 id : rideIds) {
        if (out.contains(id))
            continue;
        q.addBindValue(id);
        if (!q.exec())
            return fail(diary::failureOf(q));
        if (q.next())
            out.insert(id, RideInfo {dayOf(q.value(0)), q.value(1).toString()});
    }
    return out;
}

namespace {
const QString thresholdKey = u"Schwellenleistung"_s;
}

Result<std::optional<BestEffortStore::Threshold>> BestEffortStore::threshold() const
{
    const Result<std::optional<QString>> stored = SettingsStore(m_diary).value(thresholdKey);
    if (!stored)
        return fail(stored.error());
    if (!*stored)
        return std::optional<Threshold>();
    // "262;2026-12-16": the watts in the C locale, the day in ISO.
    const QStringList parts = (*stored)->split(u';');
    // value() gives an empty string past the end of the list, so text without a semicolon fails
    // the date check. Unusable text counts as no threshold, not as an error.
    bool ok = false;
    const double watts = parts.value(0).toDouble(&ok);
    const QDate since = QDate::fromString(parts.value(1), Qt::ISODate);
    if (!ok || !(watts > 0) || !since.isValid())
        return std::optional<Threshold>();
    return std::optional<Threshold>(Threshold {watts, since});
}

// One entry holds watts and day, so a new threshold replaces the old one: rides before `today`
// then go by the estimate, even where the old threshold covered them.
Result<void> BestEffortStore::setThreshold(std::optional<double> watts, const QDate &today)
{
    SettingsStore settings(m_diary);
    const Result<void> done = watts
        ? settings.setValue(thresholdKey, QString::number(*watts, 'g', 10) + u';' + jetsql::isoDate(today))
        : settings.remove(thresholdKey);
    if (done)
        Q_EMIT m_diary.events().settingsChanged();
    return done;
}

Result<std::optional<BestEffortStore::ThresholdOfDay>> BestEffortStore::thresholdOn(const QDate &day) const
{
    const Result<std::optional<Threshold>> set = threshold();
    if (!set)
        return fail(set.error());
    if (*set && (*set)->since <= day)
        return std::optional<ThresholdOfDay>(ThresholdOfDay {(*set)->watts, true});
    // 89 days back and the day itself make 90: for 2026-03-31 the span starts on 2026-01-01.
    const Result<besteffort::Summary> bests = curve(Reihe::Power, day.addDays(-89), day);
    if (!bests)
        return fail(bests.error());
    const std::optional<besteffort::CriticalPower> cp
        = besteffort::criticalPower(besteffort::pointsOf(*bests));
    if (!cp || !(cp->watts > 0))
        return std::optional<ThresholdOfDay>();
    return std::optional<ThresholdOfDay>(ThresholdOfDay {cp->watts, false});
}

// A threshold set on or before the ride's day wins over an estimate kept in Schaetzung; estimates
// still needed are worked out together by estimatesOn(). Ausgelassen is not asked here: a ride
// left out of the bests still gets its load and is missing only from the estimates.
Result<QList<BestEffortStore::PowerLoad>> BestEffortStore::powerLoads(
    const QDate &first, const QDate &last, qint64 rideId) const
{
    QSqlDatabase db = m_diary.connection();
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    if (*version < diaryschema::currentVersion)
        return QList<PowerLoad>();
    // Rows are read into memory first, so the select is finished before the transaction below
    // begins. An empty `estimate` means not worked out yet, whereas a stored 0 means worked out
    // without a result.
    struct Row
    {
        qint64 ride;
        QDate day;
        double seconds, weighted;
        std::optional<double> estimate;
        QVariant minutes;
    };
    QList<Row> rows;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QString sql
            = u"SELECT l.Fahrt, r.Datum, l.Sekunden, l.Gewichtet, l.Schaetzung, r.MIN FROM Leistungslast l "
              "JOIN [Rad Training] r ON r.rowid = l.Fahrt WHERE 1"_s;
        // The span counts only if both days are valid, and a negative rideId sets no limit to one
        // ride. The values below must be bound in the order the conditions are added.
        const bool span = first.isValid() && last.isValid();
        if (span)
            sql += u" AND r.Datum >= ? AND r.Datum < ?"_s;
        if (rideId >= 0)
            sql += u" AND l.Fahrt = ?"_s;
        q.prepare(sql);
        if (span) {
            q.addBindValue(jetsql::isoDate(first));
            q.addBindValue(jetsql::isoDate(last.addDays(1)));
        }
        if (rideId >= 0)
            q.addBindValue(rideId);
        if (!q.exec())
            return fail(diary::failureOf(q));
        while (q.next())
            if (const QDate day = dayOf(q.value(1)); day.isValid())
                rows.append({q.value(0).toLongLong(), day, q.value(2).toDouble(), q.value(3).toDouble(),
                    q.value(4).isNull() ? std::nullopt : std::optional<double>(q.value(4).toDouble()),
                    q.value(5)});
    }
    if (rows.isEmpty())
        return QList<PowerLoad>();
    const Result<std::optional<Threshold>> set = threshold();
    if (!set)
        return fail(set.error());
    const auto setOn = [&](const QDate &day) { return *set && (*set)->since <= day; };
    QList<QDate> needed; // the days whose estimate is not kept
    for (const Row &row : std::as_const(rows))
        if (!row.estimate && !setOn(row.day))
            needed.append(row.day);
    const Result<QHash<QDate, double>> estimates = estimatesOn(needed);
    if (!estimates)
        return fail(estimates.error());
    QList<std::pair<qint64, double>> toKeep;
    QList<PowerLoad> out;
    for (const Row &row : std::as_const(rows)) {
        ThresholdOfDay threshold;
        if (setOn(row.day)) {
            threshold = {(*set)->watts, true};
        } else {
            const double estimate = row.estimate ? *row.estimate : estimates->value(row.day);
            if (!row.estimate)
                toKeep.append({row.ride, estimate});
            threshold = {estimate, false};
        }
        // An estimate of 0 gives no load, but it is in toKeep all the same: once stored, it spares
        // later calls from searching the 90 days again.
        if (threshold.watts > 0)
            out.append({row.ride, row.day, powerload::load(row.seconds, row.weighted, threshold.watts),
                threshold, row.minutes});
    }
    // Kept for the next time where the diary may be written (as the months' curves are).
    if (!toKeep.isEmpty() && !m_diary.isReadOnly()) {
        diary::Transaction transaction(db);
        if (transaction.begun()) {
            QSqlQuery q(db);
            q.prepare(u"UPDATE Leistungslast SET Schaetzung = ? WHERE Fahrt = ?"_s);
            bool ok = true;
            for (const auto &[ride, estimate] : std::as_const(toKeep)) {
                q.addBindValue(estimate);
                q.addBindValue(ride);
                ok = ok && q.exec();
            }
            if (ok)
                (void)transaction.commit();
        }
    }
    return out;
}

// Gives an entry for each day asked, 0 where no critical power comes out. The rides are read once
// and a window moves over them, in place of a thresholdOn() call per day. The window needs the
// days in ascending order, hence the sorting.
Result<QHash<QDate, double>> BestEffortStore::estimatesOn(QList<QDate> days) const
{
    QHash<QDate, double> out;
    if (days.isEmpty())
        return out;
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    // The power bests of 3 to 20 minutes of every ride the days' windows hold, read once; each
    // day's curve is put together from the rides of its 90 days, as thresholdOn() does.
    struct Ride
    {
        QDate day;
        qint64 id;
        besteffort::Curve curve;
    };
    QList<Ride> rides;
    QSqlQuery q(m_diary.connection());
    q.setForwardOnly(true);
    q.prepare(
        u"SELECT r.rowid, r.Datum, k.Leistung FROM [Rad Training] r JOIN Bestleistung b ON b.Fahrt = r.rowid "
        "JOIN [Bestleistung Kurven] k ON k.Fahrt = r.rowid "
        "WHERE r.Datum >= ? AND r.Datum < ? AND b.Ausgelassen = 0 ORDER BY r.Datum, r.rowid"_s);
    q.addBindValue(jetsql::isoDate(days.constFirst().addDays(-89)));
    q.addBindValue(jetsql::isoDate(days.constLast().addDays(1)));
    if (!q.exec())
        return fail(diary::failureOf(q));
    while (q.next()) {
        Result<besteffort::Curve> curve = besteffort::decode(q.value(2).toByteArray());
        if (!curve)
            continue; // a damaged curve counts for nothing
        // Both bounds stay in; a ride with nothing between them is not kept.
        curve->removeIf([](const besteffort::Best &b) {
            return b.seconds < besteffort::cpShortest || b.seconds > besteffort::cpLongest;
        });
        if (!curve->isEmpty())
            rides.append({dayOf(q.value(1)), q.value(0).toLongLong(), std::move(*curve)});
    }
    // Rides and days both ascend, so the two indexes only move forward. The window of 2026-04-01
    // starts on 2 January, that of 2026-04-10 on 11 January: a ride of 5 January counts for the
    // first and is passed by for the second.
    qsizetype first = 0, end = 0;
    for (const QDate &day : std::as_const(days)) {
        while (first < rides.size() && rides[first].day < day.addDays(-89))
            ++first;
        // Days far apart can carry `first` past `end`; this spares passing the same rides twice.
        end = std::max(end, first);
        while (end < rides.size() && rides[end].day <= day)
            ++end;
        besteffort::Summary summary;
        for (qsizetype i = first; i < end; ++i)
            besteffort::merge(summary, rides[i].curve, rides[i].id);
        const std::optional<besteffort::CriticalPower> cp
            = besteffort::criticalPower(besteffort::pointsOf(summary));
        out.insert(day, cp && cp->watts > 0 ? cp->watts : 0);
    }
    return out;
}
