/*
 * Turns the diary's rides into training loads: per day, per span, per ride, and as today's form.
 * SQL first sums riding minutes as a rough load, then countedRides supplies the rides with a
 * usable heart-rate recording or a power load, and the callers swap those minutes for the better
 * figure. Heart-rate values travel as a callback, so they are fetched only once such a ride turns
 * up. Reads go through the read-only connection and hold no state between calls, while
 * setHeartRateValues writes in one transaction and signals after the commit.
 */
#include "data/trainingloadstore.h"

#include "core/ridefigures.h"
#include "data/besteffortstore.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "data/failure.h"
#include "data/settingsstore.h"
#include "data/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace trainingload;

namespace {

// A riding time that counts (see trainingload::validMinutes). SQLite ranks every text above
// every number, so a text in MIN falls outside as NULL does.
const QString validMin = u"(MIN BETWEEN 0 AND 1440)"_s;

// Only the first ten characters count, so "2024-05-01 07:30" gives 1 May 2024. NULL, an empty text
// or a plain number gives an invalid date, which callers have to test before using it as a day.
QDate dayOf(const QVariant &text)
{
    return QDate::fromString(text.toString().left(10), Qt::ISODate);
}

// The whole text has to be a number. An empty or garbled setting gives nullopt, so heartRateValues
// treats it like a missing one and keeps the default.
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Reads only values stored as numbers and does not parse a text such as "90", in line with
// validMin, which leaves texts out of the sums. The range is not checked here: 2000 passes, and
// callers apply validMinutes before they subtract it.
std::optional<double> minutesOf(const QVariant &v)
{
    if (v.isNull()
        || (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::LongLong
            && v.typeId() != QMetaType::Int))
        return std::nullopt;
    return v.toDouble();
}

} // namespace

// Reading and writing both go through these key functions. Changing a key's text cuts off values
// already stored under the old one: heartRateValues would find nothing and fall back to the
// defaults.
QString TrainingLoadStore::maxPulsKey()
{
    return u"puls/max"_s;
}

QString TrainingLoadStore::ruhepulsKey()
{
    return u"puls/ruhe"_s;
}

QString TrainingLoadStore::weightingKey()
{
    return u"puls/gewichtung"_s;
}

QString TrainingLoadStore::startFitnessKey()
{
    return u"form/start"_s;
}

Result<HeartRateValues> TrainingLoadStore::defaultHeartRateValues()
{
    HeartRateValues values;
    QSqlQuery q(m_diary.readOnlyConnection());
    // Plausible heart rates only: a typing slip of 1800 must not set the scale. Texts sort
    // after every number, so the range leaves them out and the index on PulsMax (of an
    // extended diary) answers from its end.
    const QStringList sources = {
        u"SELECT maxPuls FROM ErgoTest WHERE maxPuls > 0 AND maxPuls <= 250 "
        "AND typeof(maxPuls) IN ('integer', 'real') ORDER BY maxPuls DESC LIMIT 1"_s,
        u"SELECT PulsMax FROM [Rad Training] WHERE PulsMax > 0 AND PulsMax <= 250 "
        "AND typeof(PulsMax) IN ('integer', 'real') ORDER BY PulsMax DESC LIMIT 1"_s,
    };
    // The order decides: the first source with a plausible row wins, even if the second holds a
    // higher value. When neither has one, maxPuls keeps the value HeartRateValues starts with.
    for (const QString &sql : sources) {
        if (!q.exec(sql))
            return fail(diary::failureOf(q));
        if (q.next() && !q.value(0).isNull()) {
            values.maxPuls = q.value(0).toDouble();
            break;
        }
    }
    return values;
}

Result<HeartRateValues> TrainingLoadStore::heartRateValues()
{
    SettingsStore settings(m_diary);
    const Result<std::optional<QString>> max = settings.value(maxPulsKey());
    const Result<std::optional<QString>> rest = settings.value(ruhepulsKey());
    const Result<std::optional<QString>> weighting = settings.value(weightingKey());
    const Result<std::optional<QString>> start = settings.value(startFitnessKey());
    if (!max)
        return fail(max.error());
    if (!rest)
        return fail(rest.error());
    if (!weighting)
        return fail(weighting.error());
    if (!start)
        return fail(start.error());
    HeartRateValues values;
    // A stored text that is no number counts as missing. The default is looked up only then,
    // because it takes queries on the tests and rides.
    const std::optional<double> storedMax = *max ? numberOf(**max) : std::nullopt;
    if (storedMax) {
        values.maxPuls = *storedMax;
    } else {
        const Result<HeartRateValues> defaults = defaultHeartRateValues();
        if (!defaults)
            return defaults;
        values.maxPuls = defaults->maxPuls;
    }
    if (const std::optional<double> storedRest = *rest ? numberOf(**rest) : std::nullopt)
        values.ruhepuls = *storedRest;
    // Any text but "Frau", and a missing setting too, gives Mann.
    values.weighting = (*weighting && **weighting == u"Frau"_s) ? Weighting::Frau : Weighting::Mann;
    // A negative start value is ignored and startFitness stays as it was initialised, so a stored
    // 0 is a real choice while -1 counts as none.
    if (const std::optional<double> storedStart = *start ? numberOf(**start) : std::nullopt;
        storedStart && *storedStart >= 0)
        values.startFitness = storedStart;
    return values;
}

Result<void> TrainingLoadStore::setHeartRateValues(const HeartRateValues &values)
{
    // The values change together or not at all. The newer tables come first: their
    // upgrade copies the diary and must not run inside a transaction.
    if (const Result<void> ours = diaryschema::extend(m_diary); !ours)
        return ours;
    // Each early return below leaves the transaction uncommitted, so its destructor rolls back the
    // values written so far.
    diary::Transaction transaction(m_diary.connection());
    if (const Result<void> begun = transaction.begun(); !begun)
        return begun;
    SettingsStore settings(m_diary);
    // QString::number keeps six significant digits by default, so 187.5 survives unchanged while a
    // start value of 43.21987 comes back as 43.2199.
    const QList<std::pair<QString, QString>> rows = {
        {maxPulsKey(), QString::number(values.maxPuls)},
        {ruhepulsKey(), QString::number(values.ruhepuls)},
        {weightingKey(), values.weighting == Weighting::Frau ? u"Frau"_s : u"Mann"_s},
    };
    for (const auto &[key, text] : rows)
        if (const Result<void> ok = settings.setValue(key, text); !ok)
            return ok;
    // No start value means the key is removed, not set to 0: a stored 0 would be read back as a
    // chosen start and hide the default.
    if (const Result<void> ok = values.startFitness
            ? settings.setValue(startFitnessKey(), QString::number(*values.startFitness))
            : settings.remove(startFitnessKey());
        !ok)
        return ok;
    if (const Result<void> committed = transaction.commit(); !committed)
        return committed;
    // Sent only after the commit, so that a listener reading the settings at once finds the new
    // values, and a rolled-back change is not announced.
    Q_EMIT m_diary.events().settingsChanged();
    return {};
}

Result<QHash<qint64, TrainingLoadStore::RecordedRide>> TrainingLoadStore::recordedRides(
    QDate from, QDate to, qint64 rideId)
{
    QHash<qint64, RecordedRide> out;
    QSqlDatabase db = m_diary.readOnlyConnection();
    const Result<bool> extended = diaryschema::isExtended(db);
    if (!extended)
        return fail(extended.error());
    if (!*extended)
        return out; // no ride has a recording yet
    // Each recording's heart-rate bins are stored apart from its figures and samples: no
    // sample is read and nothing is parsed.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString sql = u"SELECT a.Fahrt, r.Datum, r.MIN, a.Puls FROM Aufzeichnung a "
                  "JOIN [Rad Training] r ON r.rowid = a.Fahrt WHERE a.Puls IS NOT NULL"_s;
    // Both dates have to be valid for the span to apply; with just one of them, all days are read.
    const bool span = from.isValid() && to.isValid();
    if (span)
        sql += u" AND r.Datum >= ? AND r.Datum < ?"_s;
    if (rideId >= 0)
        sql += u" AND a.Fahrt = ?"_s;
    q.prepare(sql);
    // The placeholders are positional, so values are bound in the order in which the conditions
    // were appended: from, the day after to, then the ride.
    if (span) {
        q.addBindValue(from.toString(Qt::ISODate));
        // The bound is the next day, exclusive, because days are compared as text: "2024-05-31
        // 18:00" sorts after "2024-05-31" but before "2024-06-01", so an evening ride on the last
        // day is still included.
        q.addBindValue(to.addDays(1).toString(Qt::ISODate));
    }
    if (rideId >= 0)
        q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    while (q.next()) {
        const Result<HeartRateSummary> summary = ridefigures::fromHeartRateBins(q.value(3).toByteArray());
        if (!summary)
            continue; // damaged: weighed by its riding time, as a ride recorded without heart rate
        RecordedRide ride;
        ride.day = dayOf(q.value(1));
        ride.minutes = minutesOf(q.value(2));
        ride.record.movingSeconds = summary->movingSeconds;
        ride.record.averagePuls = summary->averageHeartRate;
        // Bin i stands for lowestBpm + i, and empty bins are dropped. With lowestBpm 90 and
        // seconds 0, 30, 12 the record gets (91, 30) and (92, 12).
        for (qsizetype i = 0; i < summary->secondsAtBpm.size(); ++i)
            if (summary->secondsAtBpm.at(i) > 0)
                ride.record.secondsAtPuls.append({summary->lowestBpm + int(i), summary->secondsAtBpm.at(i)});
        out.insert(q.value(0).toLongLong(), ride);
    }
    // next() returns false at the end and on an error alike; without this test a read that broke
    // off would pass for a complete result.
    if (q.lastError().isValid())
        return fail(diary::failureOf(q));
    return out;
}

Result<TrainingLoadStore::DailyLoads> TrainingLoadStore::dailyLoads(
    const HeartRateValues &values, QDate from, QDate to)
{
    // The lambda may hold values by reference because it is called before dailyLoadsWith returns
    // and is not kept.
    return dailyLoadsWith([&values]() -> Result<HeartRateValues> { return values; }, from, to);
}

Result<TrainingLoadStore::DailyLoads> TrainingLoadStore::dailyLoads(QDate from, QDate to)
{
    return dailyLoadsWith([this] { return heartRateValues(); }, from, to);
}

Result<QDate> TrainingLoadStore::firstRideDay(const QDate &before)
{
    QSqlQuery q(m_diary.readOnlyConnection());
    q.setForwardOnly(true);
    // There is no LIMIT 1, since the first row may hold an unreadable day. Reading stops at the
    // first day that parses; the descending order makes that the latest one before the given day.
    q.prepare(before.isValid() ? u"SELECT Datum FROM [Rad Training] WHERE Datum < ? ORDER BY Datum DESC"_s
                               : u"SELECT Datum FROM [Rad Training] ORDER BY Datum"_s);
    if (before.isValid())
        q.addBindValue(before.toString(Qt::ISODate));
    if (!q.exec())
        return fail(diary::failureOf(q));
    // Days the diary cannot read (empty, a number) sort before the dates and are passed over.
    while (q.next())
        if (const QDate day = dayOf(q.value(0)); day.isValid())
            return day;
    if (q.lastError().isValid())
        return fail(diary::failureOf(q));
    return QDate();
}

Result<double> TrainingLoadStore::defaultStart(const HeartRateValues &values, const QDate &today)
{
    const Result<QDate> first = firstRideDay();
    if (!first)
        return fail(first.error());
    if (!first->isValid())
        return 0.0;
    // Both ends are included, hence the minus one: a window of 3 days from 1 May would end on 3
    // May.
    const Result<DailyLoads> loads = dailyLoads(values, *first, first->addDays(startDays - 1));
    if (!loads)
        return fail(loads.error());
    return trainingload::defaultStart(loads->loads, today);
}

Result<std::optional<double>> TrainingLoadStore::todaysForm(const QDate &today)
{
    // Only the days that still weigh: the loads before them are lost in rounding. A diary
    // without a ride in those days is read whole, for the little form that is left.
    const QDate from = today.addDays(-formHorizonDays);
    Result<DailyLoads> loads = dailyLoads(from, today);
    // Stays true when the whole diary is read below, because the loads then begin with the first
    // ride.
    bool fromFirstRide = true;
    if (loads && loads->loads.isEmpty()) {
        loads = dailyLoads(QDate(), QDate());
    } else if (loads) {
        // The start value stands before the diary's first ride, not before the first that
        // still weighs.
        const Result<QDate> earlier = firstRideDay(from);
        if (!earlier)
            return fail(earlier.error());
        fromFirstRide = !earlier->isValid();
    }
    if (!loads)
        return fail(loads.error());
    if (loads->loads.isEmpty())
        return std::optional<double>();
    // With rides before the horizon the curve starts from 0: the start value belongs before the
    // very first ride, and setting it in the middle of the history would count it far too late.
    double start = 0;
    if (fromFirstRide) {
        const Result<HeartRateValues> values = heartRateValues();
        if (!values)
            return fail(values.error());
        start = startOf(*values, loads->loads, today);
    }
    FormCurve curve;
    curve.setLoads(loads->loads, today, start);
    return std::optional<double>(curve.at(today).form);
}

Result<TrainingLoadStore::DailyLoads> TrainingLoadStore::dailyLoadsWith(
    const ValuesOf &valuesOf, QDate from, QDate to)
{
    // Grouped by the stored text, the query walks the index on Datum and needs no sorting;
    // a day stored with times of day comes in several rows, one after the other.
    const bool span = from.isValid() && to.isValid();
    QSqlQuery q(m_diary.readOnlyConnection());
    q.setForwardOnly(true);
    // TOTAL gives 0.0 where SUM would give NULL, and COUNT skips the NULL of a failed CASE. A day
    // with MIN 60, 90 and NULL yields 150, 2 and 3.
    q.prepare(u"SELECT Datum, TOTAL(CASE WHEN %1 THEN MIN END), COUNT(CASE WHEN %1 THEN 1 END), COUNT(*) "
              "FROM [Rad Training] %2 GROUP BY Datum"_s.arg(
                  validMin, span ? u"WHERE Datum >= ? AND Datum < ?"_s : QString()));
    if (span) {
        q.addBindValue(from.toString(Qt::ISODate));
        q.addBindValue(to.addDays(1).toString(Qt::ISODate));
    }
    if (!q.exec())
        return fail(diary::failureOf(q));
    DailyLoads out;
    // Maps a day to its index in out.loads. It merges the several rows of one day and later finds
    // the row a counted ride has to correct.
    QHash<QDate, qsizetype> rowOfDay;
    while (q.next()) {
        const QDate day = dayOf(q.value(0));
        const int rides = q.value(3).toInt();
        out.rides += rides;
        // Rides without a readable day enter rides and withoutDate only; they add no load and
        // appear in none of the other counts.
        if (!day.isValid()) {
            out.withoutDate += rides;
            continue;
        }
        const int valid = q.value(2).toInt();
        out.withoutValidTime += rides - valid;
        if (rides > valid)
            out.withoutValidTimeOn[day] += rides - valid;
        out.estimated += valid;
        out.sourcesOn[day].time += valid;
        const double load = q.value(1).toDouble();
        if (const qsizetype row = rowOfDay.value(day, -1); row >= 0) {
            out.loads[row].second += load;
        } else {
            // The index is taken before the append, while size() is still the position the new row
            // will get.
            rowOfDay.insert(day, out.loads.size());
            out.loads.append({day, load});
        }
    }
    if (q.lastError().isValid())
        return fail(diary::failureOf(q));

    const Result<QHash<qint64, CountedRide>> counted = countedRides(valuesOf, from, to);
    if (!counted)
        return fail(counted.error());
    for (const CountedRide &ride : *counted) {
        // The grouped sum weighed this ride by its riding time: put its better load in place.
        const qsizetype row = rowOfDay.value(ride.day, -1);
        // A ride whose day has no row was never part of a daily sum, so there is nothing to
        // correct.
        if (row < 0)
            continue;
        DailyLoads::Sources &sources = out.sourcesOn[ride.day];
        // Undoes what the grouped query booked. With 60 + 90 = 150 minutes and a load of 120 for
        // the 90-minute ride, the day becomes 150 - 90 + 120 = 180, and estimated drops from 2 to
        // 1. This holds only while validMinutes and validMin accept the same range; otherwise
        // minutes would be taken out that were never added.
        if (const std::optional<double> minutes = validMinutes(ride.minutes)) {
            out.loads[row].second -= *minutes;
            --out.estimated;
            --sources.time;
        } else {
            // Without a valid time the ride was booked as counting nothing, which its better load
            // now disproves. The day's entry goes at zero, so the hash lists only days that still
            // have such rides.
            --out.withoutValidTime;
            if (--out.withoutValidTimeOn[ride.day] <= 0)
                out.withoutValidTimeOn.remove(ride.day);
        }
        // The kind is not Estimated here, as countedRides leaves those rides out, so anything but
        // Power is heart rate.
        ++(ride.load.kind == LoadKind::Power ? sources.power : sources.heartRate);
        out.loads[row].second += ride.load.load;
    }
    return out;
}

Result<double> TrainingLoadStore::loadBetween(QDate from, QDate to, const HeartRateValues &values)
{
    return loadBetweenWith(from, to, [&values]() -> Result<HeartRateValues> { return values; });
}

Result<double> TrainingLoadStore::loadBetween(QDate from, QDate to)
{
    return loadBetweenWith(from, to, [this] { return heartRateValues(); });
}

Result<double> TrainingLoadStore::loadBetweenWith(QDate from, QDate to, const ValuesOf &valuesOf)
{
    QSqlQuery q(m_diary.readOnlyConnection());
    q.prepare(u"SELECT TOTAL(CASE WHEN %1 THEN MIN END) FROM [Rad Training] "
              "WHERE Datum >= ? AND Datum < ?"_s.arg(validMin));
    q.addBindValue(from.toString(Qt::ISODate));
    q.addBindValue(to.addDays(1).toString(Qt::ISODate));
    // An aggregate without GROUP BY returns one row even when no ride matches, so a missing row
    // means a failure, not an empty span.
    if (!q.exec() || !q.next())
        return fail(diary::failureOf(q));
    double sum = q.value(0).toDouble();
    const Result<QHash<qint64, CountedRide>> counted = countedRides(valuesOf, from, to);
    if (!counted)
        return fail(counted.error());
    // Swaps minutes for the better load as dailyLoadsWith does. A ride without a valid time added
    // nothing to the sum, so 0 is taken off for it.
    for (const CountedRide &ride : *counted)
        sum += ride.load.load - validMinutes(ride.minutes).value_or(0);
    return sum;
}

Result<std::optional<RideLoad>> TrainingLoadStore::rideLoad(qint64 rideId, const HeartRateValues &values)
{
    QSqlQuery q(m_diary.readOnlyConnection());
    q.prepare(u"SELECT MIN FROM [Rad Training] WHERE rowid = ?"_s);
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    // An unknown ride is a failure, unlike a ride that exists but counts nothing, which gives
    // nullopt.
    if (!q.next())
        return fail(diary::Failure::Missing);
    const std::optional<double> minutes = minutesOf(q.value(0));
    const Result<QHash<qint64, CountedRide>> counted
        = countedRides([&values]() -> Result<HeartRateValues> { return values; }, {}, {}, rideId);
    if (!counted)
        return fail(counted.error());
    if (const auto found = counted->constFind(rideId); found != counted->cend())
        return std::optional<RideLoad>(found->load);
    // Neither power nor a usable recording: only the riding time is left to weigh the ride by.
    return trainingload::rideLoad(std::nullopt, minutes, values);
}

Result<QHash<qint64, TrainingLoadStore::CountedRide>> TrainingLoadStore::countedRides(
    const ValuesOf &valuesOf, QDate from, QDate to, qint64 rideId)
{
    QHash<qint64, CountedRide> out;
    const Result<QHash<qint64, RecordedRide>> recorded = recordedRides(from, to, rideId);
    if (!recorded)
        return fail(recorded.error());
    const Result<QList<BestEffortStore::PowerLoad>> power
        = BestEffortStore(m_diary).powerLoads(from, to, rideId);
    if (!power)
        return fail(power.error());
    // Returning before valuesOf is called is what spares callers the costly lookup of the defaults
    // when no ride needs them.
    if (recorded->isEmpty() && power->isEmpty())
        return out;
    const Result<HeartRateValues> values = valuesOf();
    if (!values)
        return fail(values.error());
    for (auto it = recorded->cbegin(); it != recorded->cend(); ++it) {
        const std::optional<RideLoad> load = trainingload::rideLoad(it->record, it->minutes, *values);
        // Estimated loads are left out because the callers already have the riding time, in their
        // sum or as a fallback.
        if (load && load->kind != LoadKind::Estimated)
            out.insert(it.key(), {it->day, it->minutes, *load});
    }
    if (power->isEmpty())
        return out;
    const double scale = powerLoadScale(*values);
    // Runs after the heart-rate loop so that power wins: a ride found in both keeps its day and
    // minutes and has its load replaced, while one with power alone gets a new entry.
    for (const BestEffortStore::PowerLoad &ride : *power) {
        auto found = out.find(ride.ride);
        if (found == out.end())
            found = out.insert(ride.ride, {ride.day, minutesOf(ride.minutes), {}});
        found->load = RideLoad {ride.load * scale, LoadKind::Power};
    }
    return out;
}

// The query has to select the day first and the text second. Rows without a readable day are
// dropped, a NULL text becomes an empty one, and the order is the query's own.
Result<QList<TrainingLoadStore::Mark>> TrainingLoadStore::marks(const QString &sql)
{
    QSqlQuery q(m_diary.readOnlyConnection());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return fail(diary::failureOf(q));
    QList<Mark> out;
    while (q.next()) {
        const QDate day = dayOf(q.value(0));
        if (day.isValid())
            out.append({day, q.value(1).toString()});
    }
    return out;
}

Result<QList<TrainingLoadStore::Mark>> TrainingLoadStore::races()
{
    return marks(u"SELECT Datum, Strecke FROM NeuRennen ORDER BY Datum"_s);
}

Result<QList<TrainingLoadStore::Mark>> TrainingLoadStore::tests()
{
    return marks(u"SELECT Datum, Ort FROM ErgoTest ORDER BY Datum"_s);
}
