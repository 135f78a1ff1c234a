// The typed stores: rows come back as they were stored (empty fields as nullopt or empty
// text), a range of days includes both ends, a write is all or nothing, and a diary that
// cannot be used answers with the kind of its failure.

#include "common/diarylock.h"
#include "common/testdiary.h"
#include "data/stores.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// QVERIFY leaves the test function when it fails, so a Result is checked with it before its value
// or error is read.
class StoresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ridesRoundTrip()
    {
        TestDiary t;
        RideStore rides(*t.database);
        // The second ride leaves out all but the day and the kilometres, to follow empty fields
        // both ways.
        const QList<Ride> in {
            {QDate(1999, 9, 8), u"Berg"_s, u"RR"_s, 42.5, 84, 171, u"Gegenwind\r\nkalt"_s},
            {QDate(1999, 9, 9), {}, {}, 20, std::nullopt, std::nullopt, {}},
        };
        QVERIFY(rides.insert(in));
        // Read past the store: empty text and missing numbers are NULL in the table, not '' or 0,
        // and the day is stored without a time.
        QCOMPARE(t.rows(u"SELECT Datum, Strecke, Art, KM, MIN, PulsMax FROM [Rad Training] ORDER BY rowid"_s),
            QStringList({u"1999-09-08|Berg|RR|42.5|84|171"_s, u"1999-09-09|NULL|NULL|20|NULL|NULL"_s}));
        const Result<QList<Ride>> out = rides.inRange(QDate(1999, 9, 8), QDate(1999, 9, 9));
        QVERIFY(out);
        QCOMPARE(out->size(), 2);
        QCOMPARE(out->at(0).notizen, u"Gegenwind\r\nkalt"_s);
        // A missing number would show up as -1, a value no ride here has, and fail the comparison.
        QCOMPARE(out->at(0).km.value_or(-1), 42.5);
        QVERIFY(!out->at(1).min);
        QCOMPARE(out->at(1).strecke, QString());
    }

    void rangeIncludesBothDays_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("one day") << QDate(2001, 5, 1) << QDate(2001, 5, 1)
                                 << QStringList {u"Mai"_s, u"Mai mit Zeit"_s};
        QTest::newRow("both ends") << QDate(2001, 4, 30) << QDate(2001, 5, 2)
                                   << QStringList {u"April"_s, u"Mai"_s, u"Mai mit Zeit"_s, u"Mai zwei"_s};
        QTest::newRow("none") << QDate(2001, 5, 4) << QDate(2001, 5, 31) << QStringList {};
    }
    void rangeIncludesBothDays()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, routes);
        TestDiary t;
        // One ride lies just outside each end of the widest range. As text, '2001-05-01 18:30:00'
        // sorts after '2001-05-01', so a plain upper bound of the last day would lose "Mai mit
        // Zeit" in the row "one day".
        t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke) VALUES ('2001-04-29', 'Zu früh')"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke) VALUES ('2001-04-30', 'April')"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke) VALUES ('2001-05-01', 'Mai')"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke) VALUES ('2001-05-01 18:30:00', 'Mai mit Zeit')"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke) VALUES ('2001-05-02', 'Mai zwei')"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke) VALUES ('2001-05-03', 'Zu spät')"_s});
        const Result<QList<Ride>> rides = RideStore(*t.database).inRange(first, last);
        QVERIFY(rides);
        QStringList got;
        for (const Ride &r : *rides)
            got << r.strecke;
        // Compares the order too: by day, and the ride without a time of day before the one with
        // it.
        QCOMPARE(got, routes);
    }

    void failedInsertStoresNothing()
    {
        TestDiary t;
        // The trigger lets the first ride (KM 10) pass and aborts at the second (KM 13).
        // RAISE(ABORT) undoes just the failing statement, so a first ride inserted by a statement
        // of its own would stay unless the store rolls back; the count of 0 below shows that
        // nothing was kept.
        t.exec({u"CREATE TRIGGER refuse BEFORE INSERT ON [Rad Training] WHEN NEW.KM = 13 "
                "BEGIN SELECT RAISE(ABORT, 'nein'); END"_s});
        const Result<void> stored = RideStore(*t.database)
                                        .insert({{QDate(2001, 1, 1), {}, {}, 10, 20, {}, {}},
                                            {QDate(2001, 1, 2), {}, {}, 13, 20, {}, {}}});
        QVERIFY(!stored);
        QCOMPARE(stored.error(), diary::Failure::Other);
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList {u"0"_s});
    }

    void lockedDiaryIsBusy()
    {
        TestDiary t;
        // Without a wait the insert answers at once instead of holding up the test until the
        // timeout runs out.
        t.database->setBusyTimeoutMs(0);
        DiaryLock lock(t.diaryPath());
        // If the lock were not held, the insert could succeed and the test would say nothing about
        // a busy diary.
        QVERIFY(lock.isHeld());
        const Result<void> stored
            = RideStore(*t.database).insert({{QDate(2001, 1, 1), {}, {}, 10, 20, {}, {}}});
        QVERIFY(!stored);
        QCOMPARE(stored.error(), diary::Failure::Busy);
        // Released before counting, so that the lock cannot get in the way of the read.
        QVERIFY(lock.release());
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList {u"0"_s});
    }

    void missingDiary()
    {
        TestDiary t(false);
        const Result<QList<Route>> routes = RouteStore(*t.database).all();
        QVERIFY(!routes);
        QCOMPARE(routes.error(), diary::Failure::Missing);
        // SQLite by default creates a file that is missing when it is opened; asking for routes
        // must not leave an empty diary behind.
        QVERIFY(!QFile::exists(t.diaryPath()));
    }

    void routesInStoredOrder()
    {
        TestDiary t;
        // "Tal" is stored before "Berg", so sorting by name would turn the expected order round.
        t.exec({u"INSERT INTO Strecken VALUES ('Tal', 'MTB', 20.5, NULL)"_s,
            u"INSERT INTO Strecken VALUES ('Berg', NULL, NULL, 600)"_s});
        const Result<QList<Route>> routes = RouteStore(*t.database).all();
        QVERIFY(routes);
        QCOMPARE(routes->size(), 2);
        QCOMPARE(routes->at(0).strecke, u"Tal"_s);
        QCOMPARE(routes->at(0).art, u"MTB"_s);
        QCOMPARE(routes->at(0).km.value_or(-1), 20.5);
        // A NULL number comes back as nullopt, while a NULL text, as in the second route's art,
        // comes back as empty text.
        QVERIFY(!routes->at(0).hm);
        QCOMPARE(routes->at(1).art, QString());
        QCOMPARE(routes->at(1).hm.value_or(-1), 600.0);
    }

    void routesOfAFileOfTheirOwn()
    {
        // This diary lends just its folder, for the junk file below; the routes are read from the
        // other one.
        TestDiary t;
        TestDiary other;
        other.exec({u"INSERT INTO Strecken VALUES ('Nebenan', 'RR', 10, 0)"_s});
        // Closed, so that allInFile() works from the path alone and the bytes are compared with no
        // connection of the test open on the file.
        other.database->close();
        const QByteArray before = [&] {
            QFile f(other.diaryPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const Result<QList<Route>> routes = RouteStore::allInFile(other.diaryPath());
        QVERIFY(routes);
        QCOMPARE(routes->size(), 1);
        QCOMPARE(routes->at(0).strecke, u"Nebenan"_s);
        QFile f(other.diaryPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before); // read only

        // SQLite looks at a file's header when it first reads from it, not when it opens it, so
        // the damage may show only at the query; it must still be answered as Damaged, not as an
        // empty list.
        QFile junk(t.dir.filePath(u"junk.mdb"_s));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("keine Datenbank");
        // Closing writes out what QFile still buffers; before that the text might not be on disk.
        junk.close();
        const Result<QList<Route>> none = RouteStore::allInFile(junk.fileName());
        QVERIFY(!none);
        QCOMPARE(none.error(), diary::Failure::Damaged);
    }

    void racesAndTestsInDateOrder()
    {
        TestDiary t;
        // Stored out of order, the 2nd of June before the 1st, so A ahead of B proves the sorting
        // by day. C on 1 July and the test of 31 May lie one day outside June and must not appear.
        t.exec({u"INSERT INTO NeuRennen (Datum, Zeit, Sieger, Strecke) VALUES ('2002-06-02', 95, 'B', 'Ring')"_s,
            u"INSERT INTO NeuRennen (Datum, Zeit, Sieger) VALUES ('2002-06-01', 90, 'A')"_s,
            u"INSERT INTO NeuRennen (Datum, Zeit, Sieger) VALUES ('2002-07-01', 90, 'C')"_s,
            u"INSERT INTO ErgoTest (Datum, Ort, [Watt/KG], [V02/KG]) VALUES ('2002-06-03', 'Labor', 4.5, 60)"_s,
            u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('2002-05-31', 'Keller')"_s});
        const Result<QList<Race>> races
            = RaceStore(*t.database).inRange(QDate(2002, 6, 1), QDate(2002, 6, 30));
        QVERIFY(races);
        QCOMPARE(races->size(), 2);
        QCOMPARE(races->at(0).sieger, u"A"_s);
        QCOMPARE(races->at(1).sieger, u"B"_s);
        QCOMPARE(races->at(1).zeit.value_or(-1), 95.0);
        QCOMPARE(races->at(1).strecke, u"Ring"_s);
        // The INSERT names no placing, so the field is read as nullopt, not as 0.
        QVERIFY(!races->at(1).plazierung);
        const Result<QList<ErgoTest>> tests
            = ErgoTestStore(*t.database).inRange(QDate(2002, 6, 1), QDate(2002, 6, 30));
        QVERIFY(tests);
        QCOMPARE(tests->size(), 1);
        QCOMPARE(tests->at(0).ort, u"Labor"_s);
        // The column names with a slash need their brackets in SQL; these two values show that
        // they are read into the right fields.
        QCOMPARE(tests->at(0).wattProKg.value_or(-1), 4.5);
        QCOMPARE(tests->at(0).v02ProKg.value_or(-1), 60.0);
        QVERIFY(!tests->at(0).v02max);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the moc output has to be included below it for
// its slots to be found.
QTEST_GUILESS_MAIN(StoresTest)
#include "stores_test.moc"
