// The form curve's reading of the diary: heart-rate values with their defaults, the daily
// sums made by SQLite, rides without a valid riding time, one ride's load, the marks.

#include "common/testdiary.h"
#include "core/importedride.h"
#include "core/ridefigures.h"
#include "data/besteffortstore.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"
#include "data/rideimport.h"
#include "data/settingsstore.h"
#include "data/trainingloadstore.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace trainingload;

namespace {

// A ride of `seconds` at 30 km/h on `day`, at `watts` (0: no power) and 150 /min (or none),
// stored as the import stores it.
ImportedRide ride(const QDate &day, int seconds, double watts, bool pulse)
{
    ImportedRide r;
    r.datum = day;
    r.minutes = seconds / 60;
    r.start = QDateTime(day, QTime(7, 0), QTimeZone::utc());
    r.recording.start = r.start;
    for (int i = 0; i < seconds; ++i) {
        r.recording.appendTime(i);
        r.recording.setLast(r.recording.speed, 30);
        r.recording.setLast(r.recording.distance, i * 30 / 3.6);
        if (watts > 0)
            r.recording.setLast(r.recording.power, watts);
        if (pulse)
            r.recording.setLast(r.recording.heartRate, 150);
    }
    r.figures = ridefigures::of(r.recording);
    r.original = std::make_shared<const OriginalFile>(OriginalFile {u"r.fit"_s, u"FIT"_s, QByteArray("x")});
    return r;
}

const HeartRateValues values190 {190, 60, Weighting::Mann, {}};

} // namespace

class TrainingLoadStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultMaxPuls_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("maxPuls");
        QTest::newRow("empty diary") << QStringList {} << 190.0;
        QTest::newRow("rides only")
            << QStringList {u"INSERT INTO [Rad Training] (Datum, PulsMax) VALUES "
                            "('2026-01-02', 176), ('2026-01-03', 181), ('2026-01-04', NULL)"_s}
            << 181.0;
        QTest::newRow("test before rides")
            << QStringList {u"INSERT INTO [Rad Training] (Datum, PulsMax) VALUES ('2026-01-02', 199)"_s,
                   u"INSERT INTO ErgoTest (Datum, maxPuls) VALUES ('2025-05-01', 185), ('2026-05-01', 187)"_s}
            << 187.0;
        QTest::newRow("tests without maxPuls")
            << QStringList {u"INSERT INTO [Rad Training] (Datum, PulsMax) VALUES ('2026-01-02', 171)"_s,
                   u"INSERT INTO ErgoTest (Datum, maxPuls) VALUES ('2025-05-01', NULL)"_s}
            << 171.0;
        QTest::newRow("absurd values ignored")
            << QStringList {u"INSERT INTO [Rad Training] (Datum, PulsMax) VALUES ('2026-01-02', 1750), "
                            "('2026-01-03', 172), ('2026-01-04', 'hoch'), ('2026-01-05', -3)"_s}
            << 172.0;
        QTest::newRow("fractions")
            << QStringList {u"INSERT INTO [Rad Training] (Datum, PulsMax) VALUES "
                            "('2026-01-02', 181), ('2026-01-03', 181.5), ('2026-01-04', 250.5)"_s}
            << 181.5;
    }
    void defaultMaxPuls()
    {
        QFETCH(QStringList, rows);
        QFETCH(double, maxPuls);
        TestDiary t;
        t.exec(rows);
        TrainingLoadStore store(*t.database);
        const Result<HeartRateValues> values = store.heartRateValues();
        QVERIFY(values);
        QCOMPARE(values->maxPuls, maxPuls);
        QCOMPARE(values->ruhepuls, 60.0);
        QCOMPARE(values->weighting, Weighting::Mann);
        QCOMPARE(store.defaultHeartRateValues()->maxPuls, maxPuls);
        // The same from the index an extended diary has.
        QVERIFY(diaryschema::extend(*t.database));
        QCOMPARE(store.defaultHeartRateValues()->maxPuls, maxPuls);
    }

    void storedValuesWinAndAreAnnounced()
    {
        TestDiary t;
        t.exec({u"INSERT INTO ErgoTest (Datum, maxPuls) VALUES ('2025-05-01', 185)"_s});
        TrainingLoadStore store(*t.database);
        QSignalSpy changed(&t.database->events(), &DiaryEvents::settingsChanged);
        QVERIFY(store.setHeartRateValues({178, 48, Weighting::Frau, {}}));
        QCOMPARE(changed.count(), 1);
        const Result<HeartRateValues> values = store.heartRateValues();
        QCOMPARE(values->maxPuls, 178.0);
        QCOMPARE(values->ruhepuls, 48.0);
        QCOMPARE(values->weighting, Weighting::Frau);
        QCOMPARE(t.rows(u"SELECT Name, Wert FROM Einstellungen ORDER BY Name"_s),
            (QStringList {"puls/gewichtung|Frau", "puls/max|178", "puls/ruhe|48"}));
        // The defaults still come from the diary.
        QCOMPARE(store.defaultHeartRateValues()->maxPuls, 185.0);
        // Back to "Mann": read back as stored.
        QVERIFY(store.setHeartRateValues({178, 48, Weighting::Mann, {}}));
        QCOMPARE(store.heartRateValues()->weighting, Weighting::Mann);
    }

    // MIN as stored: a number within 0…1440 counts one point a minute; empty, text,
    // negative and over-a-day rides count nothing and are told.
    void dailyLoads()
    {
        TestDiary t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, MIN) VALUES "
                "('2026-03-02', 60), ('2026-03-02', 45.5), ('2026-03-04 18:30:00', 90), "
                "('2026-03-05', NULL), ('2026-03-05', -10), ('2026-03-05', 1441), ('2026-03-05', 'lang'), "
                "('2026-03-06', 1440), ('2026-03-06', 0), (NULL, 30)"_s});
        TrainingLoadStore store(*t.database);
        const Result<TrainingLoadStore::DailyLoads> loads = store.dailyLoads({});
        QVERIFY(loads);
        using Loads = QList<std::pair<QDate, double>>;
        QCOMPARE(loads->loads,
            (Loads {{QDate(2026, 3, 2), 105.5}, {QDate(2026, 3, 4), 90}, {QDate(2026, 3, 5), 0},
                {QDate(2026, 3, 6), 1440}}));
        QCOMPARE(loads->withoutValidTime, 4);
        QCOMPARE(loads->withoutDate, 1);
        QCOMPARE(loads->estimated, 5);
        QCOMPARE(loads->rides, 10);
        QCOMPARE(loads->withoutValidTimeOn, (QHash<QDate, int> {{QDate(2026, 3, 5), 4}}));
        // A span of days alone, the day stored with a time of day included.
        const Result<TrainingLoadStore::DailyLoads> span
            = store.dailyLoads({}, QDate(2026, 3, 4), QDate(2026, 3, 5));
        QVERIFY(span);
        QCOMPARE(span->loads, (Loads {{QDate(2026, 3, 4), 90}, {QDate(2026, 3, 5), 0}}));
        QCOMPARE(span->withoutValidTime, 4);
        QCOMPARE(span->withoutDate, 0);
        QCOMPARE(span->rides, 5);

        QCOMPARE(*store.loadBetween(QDate(2026, 3, 2), QDate(2026, 3, 4), {}), 195.5);
        QCOMPARE(*store.loadBetween(QDate(2026, 3, 3), QDate(2026, 3, 3), {}), 0.0);
        QCOMPARE(*store.loadBetween(QDate(2026, 3, 4), QDate(2026, 3, 6), {}), 1530.0);
    }

    void recordedHeartRateReplacesTheRidingTime()
    {
        TestDiary t;
        t.exec({u"INSERT INTO [Rad Training] (rowid, Datum, MIN) VALUES (7, '2026-03-02', 75), "
                "(8, '2026-03-02', 40), (9, '2026-03-03', 50)"_s});
        QVERIFY(diaryschema::extend(*t.database));
        RecordingStore recordings(*t.database);
        const Result<qint64> file = recordings.addOriginal({u"a.fit"_s, u"FIT"_s, QByteArray("x")});
        QVERIFY(file);
        RideFigures pulse; // 30 minutes at 125 /min: HRr 0,5
        pulse.movingSeconds = 1800;
        pulse.averageHeartRate = 125;
        pulse.heartRateLowest = 125;
        pulse.heartRateSeconds = {1800};
        QVERIFY(recordings.add(7, *file, 0, Recording(), pulse));
        QVERIFY(recordings.add(9, *file, 1, Recording(), RideFigures())); // recorded without pulse

        TrainingLoadStore store(*t.database);
        const double fromPulse = 30 * 0.5 * 0.64 * std::exp(1.92 * 0.5); // 25,0723
        const Result<TrainingLoadStore::DailyLoads> loads = store.dailyLoads({});
        QVERIFY(loads);
        QCOMPARE(loads->loads.size(), 2);
        QCOMPARE(loads->loads.at(0).first, QDate(2026, 3, 2));
        QVERIFY(qAbs(loads->loads.at(0).second - (fromPulse + 40)) < 1e-9);
        QCOMPARE(loads->loads.at(1).second, 50.0);
        QCOMPARE(loads->estimated, 2);
        const auto seven = store.rideLoad(7, {});
        QVERIFY(seven && *seven);
        QCOMPARE((*seven)->kind, LoadKind::Samples);
        QVERIFY(qAbs((*seven)->load - fromPulse) < 1e-9);
        QVERIFY(qAbs(*store.loadBetween(QDate(2026, 3, 2), QDate(2026, 3, 3), {}) - (fromPulse + 90)) < 1e-9);
        // Without values given, the diary's own count: its defaults, then the stored ones.
        const QDate from(2026, 3, 2), to(2026, 3, 3);
        QVERIFY(qAbs(*store.loadBetween(from, to) - (fromPulse + 90)) < 1e-9);
        QVERIFY(qAbs(store.dailyLoads(from, to)->loads.at(0).second - (fromPulse + 40)) < 1e-9);
        QVERIFY(store.setHeartRateValues({165, 60, Weighting::Mann, {}}));
        const double hrr = 65.0 / 105;
        const double stored = 30 * hrr * 0.64 * std::exp(1.92 * hrr);
        QVERIFY(qAbs(*store.loadBetween(from, to) - (stored + 90)) < 1e-9);
        QVERIFY(qAbs(store.dailyLoads(from, to)->loads.at(0).second - (stored + 40)) < 1e-9);
    }

    void loadFromPower_data()
    {
        // One ride on 10 June 2026; the threshold set by hand `since` days after it (none: no
        // row), else the critical power of the 90 days up to it, which needs efforts of 3 and
        // of 12 minutes or more.
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("watts");
        QTest::addColumn<bool>("pulse");
        QTest::addColumn<double>("setWatts"); // 0: none set
        QTest::addColumn<int>("since");
        QTest::addColumn<double>("powerLoad"); // one hour at the threshold: 100; 0: not from power
        QTest::newRow("set before the ride") << 3600 << 250.0 << true << 200.0 << -5 << 156.25;
        QTest::newRow("set on the ride's day") << 1800 << 200.0 << false << 200.0 << 0 << 50.0;
        // Set later: the estimate of the ride's own 90 days, 250 W, counts.
        QTest::newRow("set after the ride") << 3600 << 250.0 << true << 200.0 << 1 << 100.0;
        QTest::newRow("estimated") << 7200 << 250.0 << false << 0.0 << 0 << 200.0;
        QTest::newRow("too few bests, pulse") << 600 << 250.0 << true << 0.0 << 0 << 0.0;
        QTest::newRow("too few bests, riding time") << 600 << 250.0 << false << 0.0 << 0 << 0.0;
        QTest::newRow("under 30 s of power") << 20 << 250.0 << true << 200.0 << -5 << 0.0;
        QTest::newRow("no power") << 3600 << 0.0 << true << 200.0 << -5 << 0.0;
    }
    void loadFromPower()
    {
        QFETCH(int, seconds);
        QFETCH(double, watts);
        QFETCH(bool, pulse);
        QFETCH(double, setWatts);
        QFETCH(int, since);
        QFETCH(double, powerLoad);
        TestDiary t;
        const QDate day(2026, 6, 10);
        QVERIFY(rideimport::store(*t.database, {ride(day, seconds, watts, pulse)}, u"RR"_s));
        if (setWatts > 0)
            QVERIFY(BestEffortStore(*t.database).setThreshold(setWatts, day.addDays(since)));
        TrainingLoadStore store(*t.database);
        const Result<TrainingLoadStore::DailyLoads> loads = store.dailyLoads(values190);
        QVERIFY(loads);
        QCOMPARE(loads->loads.size(), 1);
        // The heart rate over the moving time: the samples span one second less than they count.
        const double hrr = 90.0 / 130;
        const double expected = powerLoad > 0 ? powerLoad * powerLoadScale(values190)
            : pulse                           ? (seconds - 1) / 60.0 * hrr * 0.64 * std::exp(1.92 * hrr)
                                              : seconds / 60.0;
        QVERIFY2(qAbs(loads->loads.at(0).second - expected) < 1e-6,
            qPrintable(QString::number(loads->loads.at(0).second) + u" != "_s + QString::number(expected)));
        const TrainingLoadStore::DailyLoads::Sources used = loads->sourcesOn.value(day);
        QCOMPARE(used.power + used.heartRate + used.time, 1);
        QCOMPARE(used.power, powerLoad > 0 ? 1 : 0);
        QCOMPARE(used.heartRate, powerLoad == 0 && pulse ? 1 : 0);
        QCOMPARE(loads->estimated, used.time);
        // One ride's load and the sum of a span count it the same way.
        const qint64 id = t.rows(u"SELECT max(rowid) FROM [Rad Training]"_s).value(0).toLongLong();
        const auto one = store.rideLoad(id, values190);
        QVERIFY(one && *one);
        QVERIFY(qAbs((*one)->load - expected) < 1e-6);
        QCOMPARE((*one)->kind == LoadKind::Power, powerLoad > 0);
        QVERIFY(qAbs(*store.loadBetween(day, day, values190) - expected) < 1e-6);
    }

    void thresholdChangesRecount()
    {
        // A ride of an hour at 250 W counts against the critical power of its 90 days; a harder
        // ride added within them lowers its load, one added after them does not; a threshold
        // set by hand counts from its day on, and only for the rides from then.
        TestDiary t;
        const QDate june10(2026, 6, 10);
        QVERIFY(rideimport::store(*t.database, {ride(june10, 3600, 250, false)}, u"RR"_s));
        TrainingLoadStore store(*t.database);
        const double scale = powerLoadScale(values190);
        const auto loadOn = [&](const QDate &day) {
            const Result<TrainingLoadStore::DailyLoads> loads = store.dailyLoads(values190, day, day);
            return loads && loads->loads.size() == 1 ? loads->loads.at(0).second / scale : -1.0;
        };
        QCOMPARE(loadOn(june10), 100.0);
        QVERIFY(rideimport::store(*t.database, {ride(june10.addDays(90), 3600, 300, false)}, u"RR"_s));
        QCOMPARE(loadOn(june10), 100.0); // 90 days later: outside the ride's window
        QVERIFY(rideimport::store(*t.database, {ride(june10.addDays(-89), 3600, 300, false)}, u"RR"_s));
        QVERIFY(qAbs(loadOn(june10) - 100.0 * (250.0 / 300) * (250.0 / 300)) < 1e-6);
        QVERIFY(BestEffortStore(*t.database).setThreshold(200, june10.addDays(1)));
        QVERIFY(qAbs(loadOn(june10) - 100.0 * (250.0 / 300) * (250.0 / 300)) < 1e-6); // from the 11th on
        QVERIFY(qAbs(loadOn(june10.addDays(90)) - 225.0) < 1e-6); // (300 / 200)² × 100
        QVERIFY(BestEffortStore(*t.database).setThreshold(250, june10));
        QCOMPARE(loadOn(june10), 100.0);
        QVERIFY(BestEffortStore(*t.database).setThreshold(std::nullopt, june10));
        // The harder ride deleted: its window's rides are counted against their own bests again.
        t.exec({u"DELETE FROM [Rad Training] WHERE Datum = '%1'"_s.arg(
            june10.addDays(-89).toString(Qt::ISODate))});
        QCOMPARE(loadOn(june10), 100.0);
    }

    void rideLoad()
    {
        TestDiary t;
        t.exec({u"INSERT INTO [Rad Training] (rowid, Datum, MIN) VALUES (7, '2026-03-02', 75), "
                "(8, '2026-03-02', NULL)"_s});
        TrainingLoadStore store(*t.database);
        const auto seven = store.rideLoad(7, {});
        QVERIFY(seven && *seven);
        QCOMPARE((*seven)->load, 75.0);
        QCOMPARE((*seven)->kind, LoadKind::Estimated);
        const auto eight = store.rideLoad(8, {});
        QVERIFY(eight);
        QVERIFY(!*eight);
        QCOMPARE(store.rideLoad(9, {}).error(), diary::Failure::Missing);
    }

    void marks()
    {
        TestDiary t;
        t.exec({u"INSERT INTO NeuRennen (Datum, Strecke) VALUES ('2026-05-10', 'Rund um den Kirchberg'), "
                "('2026-04-01', 'Bergzeitfahren'), (NULL, 'ohne Datum')"_s,
            u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('2026-02-01', 'Uniklinik')"_s});
        TrainingLoadStore store(*t.database);
        const auto races = store.races();
        QVERIFY(races);
        QCOMPARE(races->size(), 2);
        QCOMPARE(races->at(0).day, QDate(2026, 4, 1));
        QCOMPARE(races->at(1).text, u"Rund um den Kirchberg"_s);
        QCOMPARE(store.tests()->at(0).text, u"Uniklinik"_s);
    }
};

QTEST_GUILESS_MAIN(TrainingLoadStoreTest)
#include "trainingloadstore_test.moc"
