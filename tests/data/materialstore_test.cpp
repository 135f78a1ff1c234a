// Bikes and parts in the diary: the km the database sums for them (which rides count, for
// which bike, from mounting to removal, carried over from another bike), the kinds offered
// to new rides, replacing and deleting; worked out by hand from a small diary of rides.

#include "common/testdiary.h"
#include "data/diaryschema.h"
#include "data/materialstore.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace material;

namespace {

// The day the tests pass as today, so results don't depend on the clock: km of "this year" are
// those of 2021, and a bike whose last day is 2021-06-30 is already out of use.
const QDate today(2021, 6, 30);

// An empty string gives a null date, which the fixtures use for "no such day": a bike without a
// start or end, a part still mounted.
QDate d(const QString &iso)
{
    return iso.isEmpty() ? QDate() : QDate::fromString(iso, Qt::ISODate);
}

// Rides of the fixture, km chosen so that every sum names its rides:
//   2019-12-31 RR 1 | 2020-03-01 RR 2 | 2020-03-02 " rr " 4 | 2020-03-03 MTB 8 |
//   2020-06-01 RR 16 | 2020-06-02 07:30 Rr 32 | 2021-01-01 RR 64 | 2021-01-02 RR Winter 128 |
//   2021-02-01 RR 256 | no date RR 512
void addRides(TestDiary &t)
{
    // Every km is a different power of two, so a wrong sum shows which ride is missing or extra.
    // The awkward rows are meant: ' rr ' and 'Rr' must count as RR, 'RR Winter' must not, the ride
    // with a time must count by its day, and the 512 km without a date turn up in no expected sum.
    t.exec({u"INSERT INTO [Rad Training] (Datum, Art, KM) VALUES ('2019-12-31', 'RR', 1), ('2020-03-01', "
            u"'RR', 2), "
            "('2020-03-02', ' rr ', 4), ('2020-03-03', 'MTB', 8), ('2020-06-01', 'RR', 16), "
            "('2020-06-02 07:30:00', 'Rr', 32), ('2021-01-01', 'RR', 64), ('2021-01-02', 'RR Winter', 128), "
            "('2021-02-01', 'RR', 256), (NULL, 'RR', 512)"_s});
}

// The kind goes in as given, blanks and case included, because matching it to the rides is part of
// what is tested. The id is left alone; saveBike returns the one to use.
Bike bikeOf(
    const QString &name, const QString &art, const QString &seit, const QString &bis, double startKm = 0)
{
    Bike b;
    b.name = name;
    b.art = art;
    b.seit = d(seit);
    b.bis = d(bis);
    b.startKm = startKm;
    return b;
}

// Every part is named "Kette", so tests tell parts apart by the id savePart returns or by their
// limit. Without a limit argument the part has none.
Part partOf(qint64 bike, const QString &montiert, const QString &entfernt, double carried = 0,
    std::optional<double> limit = {})
{
    Part p;
    p.bike = bike;
    p.name = u"Kette"_s;
    p.montiert = d(montiert);
    p.entfernt = d(entfernt);
    p.kmUebernommen = carried;
    p.limitKm = limit;
    return p;
}

// Points into the caller's figures, so the result is good only as long as they live. With a
// temporary, read the value in the same expression, as partMovedBetweenBikes does. An unknown id
// gives null, which the tests don't check before using it.
const PartFigures *figuresOf(const MaterialFigures &all, qint64 id)
{
    for (const PartFigures &p : all.parts)
        if (p.part.id == id)
            return &p;
    return nullptr;
}

// The same lookup for bikes, with the same rule: the pointer lives no longer than the figures
// passed in.
const BikeFigures *bikeFigures(const MaterialFigures &all, qint64 id)
{
    for (const BikeFigures &b : all.bikes)
        if (b.bike.id == id)
            return &b;
    return nullptr;
}

} // namespace

// Each test builds a TestDiary of its own, so ids, triggers and signals of one never reach
// another. The expected km are written as sums of single rides to show which ones count.
class MaterialStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A diary that has never held a bike must answer with empty lists instead of an error, and
    // asking must not raise its schema version.
    void nothingStoredOnAFirstDiary()
    {
        TestDiary t;
        MaterialStore store(*t.database);
        const Result<MaterialFigures> all = store.figures(today);
        QVERIFY(all);
        QVERIFY(all->bikes.isEmpty());
        QCOMPARE(store.kindsInUse(today).value(), QStringList());
        QCOMPARE(diaryschema::version(t.database->connection()).value(), 1); // reading adds nothing
    }

    void partKm_data()
    {
        QTest::addColumn<QString>("montiert");
        QTest::addColumn<QString>("entfernt");
        QTest::addColumn<double>("carried");
        QTest::addColumn<double>("km");
        // The bike: "RR" from 2020-01-01 up to its retirement on 2021-02-01.
        QTest::addRow("mounted with the bike") << u"2020-01-01"_s << u""_s << 0.0 << 2.0 + 4 + 16 + 32 + 64;
        // The range is half open: the 4 km of 2020-03-02 are in, the 16 km of 2020-06-01 are out.
        QTest::addRow("mounting day counts, removal day not")
            << u"2020-03-02"_s << u"2020-06-01"_s << 0.0 << 4.0;
        // One day later the 16 km come in, while the ride at 07:30 on the removal day stays out.
        QTest::addRow("removed the day after") << u"2020-03-02"_s << u"2020-06-02"_s << 0.0 << 4.0 + 16;
        // '2020-06-02 07:30:00' has to count as the day 2020-06-02, or the 32 km would be lost.
        QTest::addRow("a ride with a time on the mounting day")
            << u"2020-06-02"_s << u""_s << 0.0 << 32.0 + 64;
        // The 1 km of 2019-12-31 lies within the part's time but before the bike's, so it doesn't
        // count. What counts is the overlap of both ranges: here only the 2 km of 2020-03-01.
        QTest::addRow("mounted before the bike was in use")
            << u"2019-06-01"_s << u"2020-03-02"_s << 0.0 << 2.0;
        // Carried km are added on top of the rides from mounting on: 500 + 112 = 612.
        QTest::addRow("carried over from another bike")
            << u"2020-06-01"_s << u""_s << 500.0 << 500.0 + 16 + 32 + 64;
        // Two rides lie on or after this day but neither counts: the 128 km are of another kind,
        // and the 256 km fall on the bike's last day, which is already outside.
        QTest::addRow("mounted after the last ride") << u"2021-01-02"_s << u""_s << 0.0 << 0.0;
        // Equal days make an empty range, so even the 2 km ridden that day are left out.
        QTest::addRow("removed on its mounting day") << u"2020-03-01"_s << u"2020-03-01"_s << 0.0 << 0.0;
    }

    void partKm()
    {
        QFETCH(QString, montiert);
        QFETCH(QString, entfernt);
        QFETCH(double, carried);
        QFETCH(double, km);
        TestDiary t;
        addRides(t);
        MaterialStore store(*t.database);
        const qint64 bike
            = store.saveBike(bikeOf(u"Renner"_s, u"RR"_s, u"2020-01-01"_s, u"2021-02-01"_s)).value();
        const qint64 part = store.savePart(partOf(bike, montiert, entfernt, carried)).value();
        const MaterialFigures all = store.figures(today).value();
        QCOMPARE(figuresOf(all, part)->km, km);
    }

    void bikeByKindAndDay_data()
    {
        QTest::addColumn<QStringList>("bikes"); // art|seit|bis|start km
        QTest::addColumn<QList<double>>("km"); // each bike's total
        QTest::addColumn<QList<double>>("year"); // each bike's km in 2021
        // Without dates all seven dated RR rides count, 375 km, of which 64 + 256 = 320 in 2021.
        QTest::addRow("one bike for all days")
            << QStringList {u"RR|||0"_s} << QList<double> {2 + 4 + 16 + 32 + 64 + 256 + 1}
            << QList<double> {64 + 256};
        // The ride of 2021-01-01 goes to the new bike alone, as the old one ends that day: 1000 +
        // 54 = 1054 against 320. Start km belong to the total only, so the old bike's year stays
        // 0.
        QTest::addRow("start km, retired bike no longer counts")
            << QStringList {u"RR|2020-01-01|2021-01-01|1000"_s, u"rr |2021-01-01||0"_s}
            << QList<double> {1000 + 2 + 4 + 16 + 32, 64 + 256} << QList<double> {0, 64 + 256};
        // Kinds are compared whole: "RR Winter" gets its own 128 km and none of the RR rides. A
        // bike without any ride still has its figures, with 0 km.
        QTest::addRow("kinds of their own") << QStringList {u"RR Winter|||0"_s, u"MTB|||0"_s, u"Bahn|||0"_s}
                                            << QList<double> {128, 8, 0} << QList<double> {128, 0, 0};
    }

    void bikeByKindAndDay()
    {
        QFETCH(QStringList, bikes);
        QFETCH(QList<double>, km);
        QFETCH(QList<double>, year);
        TestDiary t;
        addRides(t);
        MaterialStore store(*t.database);
        QList<qint64> ids;
        for (const QString &row : bikes) {
            // split keeps empty fields, so "RR|||0" still gives four and f[3] is there.
            const QStringList f = row.split(u'|');
            ids << store.saveBike(bikeOf(u"Rad"_s, f[0], f[1], f[2], f[3].toDouble())).value();
        }
        const MaterialFigures all = store.figures(today).value();
        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(bikeFigures(all, ids[i])->km, km[i]);
            QCOMPARE(bikeFigures(all, ids[i])->kmThisYear, year[i]);
        }
    }

    void partMovedBetweenBikes()
    {
        // A chain rides on the summer bike, moves to the winter bike with its km, comes back.
        TestDiary t;
        addRides(t);
        MaterialStore store(*t.database);
        const qint64 summer = store.saveBike(bikeOf(u"Sommer"_s, u"RR"_s, u""_s, u""_s)).value();
        const qint64 winter = store.saveBike(bikeOf(u"Winter"_s, u"RR Winter"_s, u""_s, u""_s)).value();
        // Each stay on a bike is a part row of its own. The removal day of one is the mounting day
        // of the next, and since only the mounting day counts, no ride is lost or counted twice.
        const qint64 first
            = store.savePart(partOf(summer, u"2020-03-01"_s, u"2021-01-02"_s, 0, 1000)).value();
        const double onSummer = figuresOf(store.figures(today).value(), first)->km;
        QCOMPARE(onSummer, 2.0 + 4 + 16 + 32 + 64);
        const qint64 moved
            = store.savePart(partOf(winter, u"2021-01-02"_s, u"2021-01-03"_s, onSummer, 1000)).value();
        const double onWinter = figuresOf(store.figures(today).value(), moved)->km;
        QCOMPARE(onWinter, onSummer + 128);
        // The whole chain of sums: 118 km on the summer bike, 246 after the winter ride, 502 after
        // the last one.
        const qint64 back = store.savePart(partOf(summer, u"2021-01-03"_s, u""_s, onWinter, 1000)).value();
        QCOMPARE(figuresOf(store.figures(today).value(), back)->km, onWinter + 256);
    }

    void wornParts()
    {
        TestDiary t;
        addRides(t);
        MaterialStore store(*t.database);
        const qint64 bike = store.saveBike(bikeOf(u"Renner"_s, u"RR"_s, u""_s, u""_s)).value();
        store.savePart(partOf(bike, u"2020-01-01"_s, u""_s, 0, 400)).value(); // 374 of 400: 93 %
        store.savePart(partOf(bike, u"2020-01-01"_s, u""_s, 0, 300)).value(); // past the limit
        store.savePart(partOf(bike, u"2020-01-01"_s, u""_s, 0, 1000)).value(); // fine
        store.savePart(partOf(bike, u"2019-01-01"_s, u"2021-01-02"_s, 0, 10)).value(); // removed
        const QList<WornPart> worn = store.wornParts().value();
        // The part past its limit comes first although it was saved second. The removed part is
        // missing even though its 119 km are far beyond its limit of 10.
        QCOMPARE(worn.size(), 2);
        QCOMPARE(worn[0].state, State::Due);
        QCOMPARE(worn[0].limitKm, 300.0);
        QCOMPARE(worn[1].state, State::Soon);
        QCOMPARE(worn[1].km, 374.0);
        QCOMPARE(worn[1].bike, u"Renner"_s);
        QCOMPARE(worn[1].part, u"Kette"_s);
    }

    void kindsInUse()
    {
        TestDiary t;
        MaterialStore store(*t.database);
        for (const Bike &b : {bikeOf(u"A"_s, u"rr"_s, u""_s, u""_s),
                 bikeOf(u"B"_s, u" RR Winter "_s, u""_s, u""_s), bikeOf(u"C"_s, u"Bahn"_s, u""_s, u""_s),
                 bikeOf(u"D"_s, u"rr winter"_s, u"2000-01-01"_s, u""_s),
                 bikeOf(u"E"_s, u"Alt"_s, u"2000-01-01"_s, u"2021-06-30"_s),
                 bikeOf(u"F"_s, u"Noch"_s, u"2000-01-01"_s, u"2021-07-01"_s)})
            QVERIFY(store.saveBike(b));
        // " RR Winter " and "rr winter" become one entry without the outer blanks, and the list is
        // sorted. "Alt" ends today and is out, "Noch" ends tomorrow and is in. The plain "rr" of
        // bike A isn't listed, though that bike has no end.
        QCOMPARE(store.kindsInUse(today).value(), (QStringList {u"Bahn"_s, u"Noch"_s, u"RR Winter"_s}));
    }

    void replacePart()
    {
        TestDiary t;
        addRides(t);
        MaterialStore store(*t.database);
        const qint64 bike = store.saveBike(bikeOf(u"Renner"_s, u"RR"_s, u""_s, u""_s)).value();
        Part worn = partOf(bike, u"2020-01-01"_s, u""_s, 0, 100);
        // The id has to be set before replaced() is called, because the worn part's stored row is
        // the one that gets the removal day.
        worn.id = store.savePart(worn).value();
        // Watched only from here on, so that saving the bike and the part doesn't add to the
        // count.
        QSignalSpy changed(&t.database->events(), &DiaryEvents::materialChanged);
        const auto both = replaced(worn, QDate(2021, 1, 1));
        const qint64 fresh = store.replacePart(both->first, both->second).value();
        // Two rows are written, but listeners hear of it once.
        QCOMPARE(changed.count(), 1);
        // The successor takes over name and limit and is mounted on the day the worn part is
        // removed.
        QCOMPARE(t.rows(u"SELECT Id, Name, Montiert, LimitKm, Entfernt FROM Teil ORDER BY Id"_s),
            (QStringList {u"%1|Kette|2020-01-01|100|2021-01-01"_s.arg(worn.id),
                u"%1|Kette|2021-01-01|100|NULL"_s.arg(fresh)}));
        const MaterialFigures all = store.figures(today).value();
        QCOMPARE(figuresOf(all, worn.id)->km, 2.0 + 4 + 16 + 32); // its final km
        QCOMPARE(figuresOf(all, worn.id)->state, State::Removed);
        // The ride on the day of the change belongs to the new part, which starts from 0 and not
        // from the 54 km of the old one. At 320 km it is past the limit of 100 it took over.
        QCOMPARE(figuresOf(all, fresh)->km, 64.0 + 256);
        QCOMPARE(figuresOf(all, fresh)->state, State::Due);
    }

    void removeBikeKeepsRides()
    {
        TestDiary t;
        addRides(t);
        MaterialStore store(*t.database);
        const qint64 gone = store.saveBike(bikeOf(u"Weg"_s, u"RR"_s, u""_s, u""_s)).value();
        const qint64 kept = store.saveBike(bikeOf(u"Bleibt"_s, u"MTB"_s, u""_s, u""_s)).value();
        store.savePart(partOf(gone, u"2020-01-01"_s, u""_s)).value();
        store.savePart(partOf(kept, u"2020-01-01"_s, u""_s)).value();
        const qint64 single = store.savePart(partOf(kept, u"2021-01-01"_s, u""_s)).value();
        // Taken before anything is removed, to compare whole rows: the RR rides must survive the
        // bike of their kind.
        const QStringList rides = t.rows(u"SELECT * FROM [Rad Training] ORDER BY rowid"_s);
        QSignalSpy changed(&t.database->events(), &DiaryEvents::materialChanged);
        QVERIFY(store.removePart(single));
        QCOMPARE(changed.count(), 1);
        QVERIFY(store.removeBike(gone));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(t.rows(u"SELECT Name FROM Rad"_s), QStringList {u"Bleibt"_s});
        // Of three parts one is left: one was removed by itself, one went with its bike.
        QCOMPARE(t.rows(u"SELECT Rad FROM Teil"_s), QStringList {QString::number(kept)});
        QCOMPARE(t.rows(u"SELECT * FROM [Rad Training] ORDER BY rowid"_s), rides);
    }

    // A change of several statements is one transaction: when its second statement fails,
    // bikes and parts are as they were and no window hears of a change.
    void failedSecondStatementChangesNothing_data()
    {
        // Names the branch the test takes; the refusal is pasted into the CREATE TRIGGER
        // statement.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal"); // a trigger that refuses the second statement
        QTest::addRow("remove a bike: its parts, then the bike")
            << u"removeBike"_s << u"BEFORE DELETE ON Rad"_s;
        QTest::addRow("replace a part: the worn one, then its successor")
            << u"replacePart"_s << u"BEFORE INSERT ON Teil"_s;
    }
    void failedSecondStatementChangesNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        TestDiary t;
        addRides(t);
        MaterialStore store(*t.database);
        const qint64 bike = store.saveBike(bikeOf(u"Renner"_s, u"RR"_s, u""_s, u""_s)).value();
        Part worn = partOf(bike, u"2020-01-01"_s, u""_s, 0, 100);
        worn.id = store.savePart(worn).value();
        // Created only after the saves, since a trigger on inserting into Teil would refuse those
        // too. RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so
        // the first statement's change goes away only if the store rolls back.
        t.exec({u"CREATE TRIGGER nein %1 BEGIN SELECT RAISE(ABORT, 'nein'); END"_s.arg(refusal)});
        const QStringList bikes = t.rows(u"SELECT * FROM Rad ORDER BY Id"_s);
        const QStringList parts = t.rows(u"SELECT * FROM Teil ORDER BY Id"_s);
        QSignalSpy changed(&t.database->events(), &DiaryEvents::materialChanged);

        if (change == u"removeBike"_s) {
            QVERIFY(!store.removeBike(bike));
        } else {
            const auto both = replaced(worn, QDate(2021, 1, 1));
            QVERIFY(!store.replacePart(both->first, both->second));
        }
        QCOMPARE(t.rows(u"SELECT * FROM Rad ORDER BY Id"_s), bikes);
        QCOMPARE(t.rows(u"SELECT * FROM Teil ORDER BY Id"_s), parts);
        QCOMPARE(changed.count(), 0);
        // The diary takes the next change: no transaction was left open.
        t.exec({u"DROP TRIGGER nein"_s});
        // Also shows that the trigger alone caused the failure: with it gone, the same removal
        // succeeds and takes the parts along.
        QVERIFY(store.removeBike(bike));
        QCOMPARE(t.rows(u"SELECT count(*) FROM Teil"_s), QStringList {u"0"_s});
    }

    void textIsBoundNotPasted()
    {
        TestDiary t;
        MaterialStore store(*t.database);
        // Holds a single quote, a double quote and a whole statement. Pasted into SQL, the quote
        // would end the text early; bound, it must come back character for character, as must the
        // kind.
        const QString name = u"O'Brien\"); DROP TABLE Rad; --"_s;
        const qint64 id = store.saveBike(bikeOf(name, u"R'R"_s, u""_s, u""_s)).value();
        const MaterialFigures all = store.figures(today).value();
        QCOMPARE(bikeFigures(all, id)->bike.name, name);
        QCOMPARE(bikeFigures(all, id)->bike.art, u"R'R"_s);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(MaterialStoreTest)
#include "materialstore_test.moc"
