// Laps and climbs in the diary: stored with the ride at import, read back, worked out again
// for rides stored before, gone with their ride.

#include "common/fitwriter.h"
#include "common/schemasteps.h"
#include "common/sourcepath.h"
#include "common/testdiary.h"
#include "core/importedride.h"
#include "data/diaryschema.h"
#include "data/lapstore.h"
#include "data/recordingstore.h"
#include "data/rideimport.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The rides of a FIT file's bytes as the import stores them, with the file as their original.
QList<ImportedRide> ridesOf(const QString &name, const QByteArray &bytes)
{
    QList<ImportedRide> rides;
    const auto original = std::make_shared<const OriginalFile>(OriginalFile {name, u"FIT"_s, bytes});
    for (const ImportRow &row : rowsOf(name, fit::decode(bytes), QTimeZone::utc()))
        if (row.hasRide()) {
            rides.append(row.ride);
            rides.last().original = original;
        }
    return rides;
}

// 20 minutes at 8 m/s with a lap pressed after 10 (and a double press at the end of it).
QByteArray fitWithLaps()
{
    Recording r;
    r.start = QDateTime(QDate(2024, 6, 1), QTime(7, 0), QTimeZone::utc());
    for (int i = 0; i <= 1200; ++i) {
        r.appendTime(i);
        r.setLast(r.lat, 48.0 + i * 8.0 / 111195.0);
        r.setLast(r.lon, 11.0);
        r.setLast(r.distance, i * 8.0);
        r.setLast(r.altitude, 300);
        r.setLast(r.power, 200);
    }
    FitWriter w;
    w.records(0, r);
    const quint32 t0 = fitTime(r.start);
    writeLaps(w, 1, t0, {{0, 600, 4800, 0}, {600, 0, 0, 0}, {600, 600, 4800, 7}});
    w.define(2, 18, {{253, 4}, {2, 4}, {5, 1}, {7, 4}, {8, 4}, {9, 4}});
    w.data(2, {t0 + 1200, t0, 2, 1200000, 1200000, 960000});
    return w.file();
}

qint64 onlyRide(TestDiary &t)
{
    const QStringList ids = t.rows(u"SELECT rowid FROM [Rad Training]"_s);
    return ids.size() == 1 ? ids.first().toLongLong() : -1;
}

} // namespace

class LapStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedWithTheRide()
    {
        TestDiary t;
        QVERIFY(rideimport::store(*t.database, ridesOf(u"laps.fit"_s, fitWithLaps()), u"RR"_s));
        QCOMPARE(diaryschema::version(t.database->connection()).value(), diaryschema::currentVersion);
        const qint64 ride = onlyRide(t);
        const QList<Lap> laps = LapStore(*t.database).laps(ride).value();
        QCOMPARE(laps.size(), 3);
        QCOMPARE(laps[0].to, 600);
        QVERIFY(laps[1].isEmpty()); // the double press, kept
        QCOMPARE(laps[2].from, 600);
        QCOMPARE(laps[2].device.trigger, LapTrigger::SessionEnd);
        QCOMPARE(laps[2].device.metres, 4800.0);
        QCOMPARE(laps[2].figures.averagePower, 200.0);
        QVERIFY(LapStore(*t.database).climbs(ride)->isEmpty()); // flat

        // Deleting the ride deletes its laps and climbs.
        t.exec({u"DELETE FROM [Rad Training]"_s});
        QCOMPARE(t.rows(u"SELECT count(*) FROM Runden"_s), QStringList {u"0"_s});
    }

    void climbsOfARealRide()
    {
        TestDiary t;
        QFile file(sourcePath(u"tests/fixtures/devices/tomtom-runner3-ride.fit"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(rideimport::store(*t.database, ridesOf(u"tomtom.fit"_s, file.readAll()), u"RR"_s));
        const qint64 ride = onlyRide(t);
        const QList<Climb> climbs = LapStore(*t.database).climbs(ride).value();
        QCOMPARE(climbs.size(), 1);
        QVERIFY(climbs[0].gain > 300);
        QVERIFY(climbs[0].vam > 0);
        QCOMPARE(LapStore(*t.database).laps(ride)->size(), 1);

        // A ride stored before the diary kept laps gets them when its figures are worked out again.
        t.exec({u"DELETE FROM Runden"_s, u"DELETE FROM Anstiege"_s});
        QVERIFY(LapStore(*t.database).laps(ride)->isEmpty());
        QCOMPARE(rideimport::refigure(*t.database, ride).value(), true);
        QCOMPARE(LapStore(*t.database).climbs(ride)->size(), 1);
        QCOMPARE(LapStore(*t.database).laps(ride)->size(), 1);
        // Worked out again, nothing doubles.
        QCOMPARE(rideimport::refigure(*t.database, ride).value(), true);
        QCOMPARE(t.rows(u"SELECT count(*) FROM Anstiege"_s), QStringList {u"1"_s});
    }

    // A diary of the version before gains the tables on opening; its rides get their laps
    // when their figures are worked out again.
    void upgradeFromTheVersionBefore()
    {
        TestDiary t;
        QVERIFY(rideimport::store(*t.database, ridesOf(u"laps.fit"_s, fitWithLaps()), u"RR"_s));
        // The diary as it was before laps and climbs came in (version 3), and every step after them
        // taken out too.
        t.exec(schemasteps::withoutRoutes());
        for (const QString &trigger :
            t.rows(u"SELECT name FROM sqlite_master WHERE type = 'trigger' AND (sql LIKE "
                   "'%Bestleistung%' OR sql LIKE '%Leistungslast%')"_s))
            t.exec({u"DROP TRIGGER [%1]"_s.arg(trigger)});
        t.exec({u"DROP TRIGGER [Aufzeichnung loescht Runden]"_s, u"DROP TABLE Runden"_s,
            u"DROP TABLE Anstiege"_s, u"DROP TABLE Bestleistung"_s, u"DROP TABLE [Bestleistung Kurven]"_s,
            u"DROP TABLE [Bestleistung Monat]"_s, u"DROP TABLE Leistungslast"_s,
            u"DROP TABLE GeseheneDatei"_s, u"PRAGMA user_version = 3"_s}); // before laps and climbs
        QVERIFY(!diaryschema::upgradeOnOpen(*t.database)->isEmpty()); // a copy before
        QCOMPARE(diaryschema::version(t.database->connection()).value(), diaryschema::currentVersion);
        const qint64 ride = onlyRide(t);
        QVERIFY(LapStore(*t.database).laps(ride)->isEmpty());
        QCOMPARE(rideimport::refigure(*t.database, ride).value(), true);
        QCOMPARE(LapStore(*t.database).laps(ride)->size(), 3);
        t.exec({u"DELETE FROM [Rad Training]"_s});
        QCOMPARE(t.rows(u"SELECT count(*) FROM Runden"_s), QStringList {u"0"_s});
    }

    void damagedRowsAreRefused()
    {
        TestDiary t;
        QVERIFY(rideimport::store(*t.database, ridesOf(u"laps.fit"_s, fitWithLaps()), u"RR"_s));
        t.exec({u"UPDATE Runden SET Geraet = 'kaputt' WHERE Nr = 2"_s});
        QCOMPARE(LapStore(*t.database).laps(onlyRide(t)).error(), diary::Failure::Damaged);
    }
};

QTEST_GUILESS_MAIN(LapStoreTest)
#include "lapstore_test.moc"
