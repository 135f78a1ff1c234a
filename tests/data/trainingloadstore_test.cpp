// The form curve's reading of the diary: heart-rate values with their defaults, the daily
// sums made by SQLite, rides without a valid riding time, one ride's load, the marks.

#include "common/testdiary.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"
#include "data/settingsstore.h"
#include "data/trainingloadstore.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace trainingload;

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
