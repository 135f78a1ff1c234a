// Routes with tracks and stretches with efforts in the diary: a route recognised by the
// import and named for rides already in the diary (never over a typed one), the rides of a
// route, efforts found at import and by the search of a new stretch, ranks, and what goes
// with a ride, a stretch or a route.

#include "common/resultcheck.h"
#include "common/testdiary.h"
#include "common/testtracks.h"
#include "data/diaryschema.h"
#include "data/rideimport.h"
#include "data/routetrackstore.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace testtracks;

namespace {

const QDate may1(2026, 5, 1);

qint64 lastRide(TestDiary &t)
{
    return t.rows(u"SELECT max(rowid) FROM [Rad Training]"_s).value(0).toLongLong();
}

qint64 importRide(TestDiary &t, const Recording &r, const QDate &day, const QString &strecke = {})
{
    ImportedRide ride = imported(r, day);
    ride.strecke = strecke;
    [&] { QVERIFY_RESULT(rideimport::store(*t.database, {ride}, u"RR"_s)); }();
    return lastRide(t);
}

// The loop with the first side, east, as a stretch of its own.
const QList<QPointF> eastSide {{0, 0}, {2000, 0}};

} // namespace

class RouteTrackStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A route saved from a ride's track names the next ride of it in the import preview, the
    // other way round too; a ride elsewhere and one whose route is typed keep theirs.
    void importRecognisesRoute()
    {
        TestDiary t;
        const qint64 first = importRide(t, ride(loop), may1);
        RouteTrackStore store(*t.database);
        const Result<qint64> route
            = store.saveRoute(u"Hausrunde"_s, u"RR"_s, 8.0, 100, points(ride(loop)), first);
        QVERIFY_RESULT(route);
        QCOMPARE(
            t.rows(u"SELECT Strecke, Art, KM, HM FROM Strecken"_s), QStringList {u"Hausrunde|RR|8|100"_s});
        QCOMPARE(t.rows(u"SELECT Strecke FROM [Rad Training]"_s), QStringList {u"Hausrunde"_s});
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Streckenspur Gebiet]"_s), QStringList {u"1"_s});

        QList<ImportRow> rows(4);
        const QList<Recording> rides {
            ride(loop, 15), ride(reversed(loop)), ride({{0, 0}, {8000, 0}}), ride(loop)};
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i].ride = imported(rides[i], may1.addDays(int(i) + 1));
        rows[3].ride.strecke = u"Eigene"_s;
        store.nameRoutes(rows);
        QCOMPARE(rows[0].ride.strecke, u"Hausrunde"_s);
        QCOMPARE(rows[1].ride.strecke, u"Hausrunde"_s);
        QCOMPARE(rows[2].ride.strecke, QString());
        QCOMPARE(rows[3].ride.strecke, u"Eigene"_s);
        // What the preview names is stored.
        QVERIFY_RESULT(rideimport::store(*t.database, {rows[0].ride}, u"RR"_s));
        QCOMPARE(t.rows(u"SELECT Strecke FROM [Rad Training] WHERE rowid = %1"_s.arg(lastRide(t))),
            QStringList {u"Hausrunde"_s});
    }

    // Of two routes a ride follows, the closer names it.
    void closestOfTwo()
    {
        TestDiary t;
        RouteTrackStore store(*t.database);
        QVERIFY_RESULT(store.saveRoute(u"Nah"_s, {}, qQNaN(), qQNaN(), points(ride({{0, 0}, {5000, 0}}))));
        QVERIFY_RESULT(
            store.saveRoute(u"Daneben"_s, {}, qQNaN(), qQNaN(), points(ride({{0, 30}, {5000, 30}}))));
        const Result<QString> found = store.closestRoute(points(ride({{0, 5}, {5000, 5}})));
        QVERIFY_RESULT(found);
        QCOMPARE(*found, u"Nah"_s);
        // Saving again under a name of the catalogue replaces its track, not the route.
        QVERIFY_RESULT(store.saveRoute(u"Nah"_s, {}, qQNaN(), qQNaN(), points(ride({{0, 0}, {0, 5000}}))));
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"2"_s});
        QCOMPARE(*store.closestRoute(points(ride({{0, 5}, {5000, 5}}))), u"Daneben"_s);
    }

    // "Fahrten zuordnen": recorded rides without a route that follow it get its name; a typed
    // route stays, a ride elsewhere stays empty. The route window lists them newest first.
    void assignAndList()
    {
        TestDiary t;
        const qint64 typed = importRide(t, ride(loop), may1, u"Getippt"_s);
        const qint64 empty = importRide(t, ride(reversed(loop), 10), may1.addDays(7));
        const qint64 elsewhere = importRide(t, ride({{0, 0}, {0, 8000}}), may1.addDays(8));
        t.exec(
            {u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('2025-04-01', ' hausrunde ', 8, 20)"_s});
        RouteTrackStore store(*t.database);
        QVERIFY_RESULT(store.saveRoute(u"Hausrunde"_s, u"RR"_s, 8, 100, points(ride(loop))));
        // Rides of an older version have no box yet: the assignment gives them one.
        t.exec({u"DELETE FROM [Spur Gebiet]"_s});
        const Result<int> named = store.assignRides(u"Hausrunde"_s);
        QVERIFY_RESULT(named);
        QCOMPARE(*named, 1);
        const auto strecke = [&](qint64 ride) {
            return t.rows(u"SELECT coalesce(Strecke, '') FROM [Rad Training] WHERE rowid = %1"_s.arg(ride))
                .value(0);
        };
        QCOMPARE(strecke(typed), u"Getippt"_s);
        QCOMPARE(strecke(empty), u"Hausrunde"_s);
        QCOMPARE(strecke(elsewhere), QString());
        QCOMPARE(*store.assignRides(u"Hausrunde"_s), 0);

        const Result<QList<RouteRide>> rides = store.ridesOf(u"Hausrunde"_s);
        QVERIFY_RESULT(rides);
        QCOMPARE(rides->size(), 2);
        QCOMPARE(rides->at(0).day, may1.addDays(7));
        QVERIFY(rides->at(0).recorded);
        QCOMPARE(rides->at(0).averagePower, 200.0);
        QCOMPARE(rides->at(0).averageHeartRate, 140.0);
        QVERIFY(std::abs(rides->at(0).seconds - 1000) < 5);
        QCOMPARE(rides->at(1).day, QDate(2025, 4, 1)); // typed by hand, blanks and case aside
        QVERIFY(!rides->at(1).recorded);
        QCOMPARE(rides->at(1).seconds, 1200.0);
        QVERIFY(std::isnan(rides->at(1).averagePower));
    }

    // A new stretch searched in the rides of the diary: the candidates come from the boxes, a
    // ride that rides it twice has two efforts, one the other way round none; best first with
    // ranks; a ride imported later gets its efforts at import.
    void stretchEfforts()
    {
        TestDiary t;
        const qint64 once = importRide(t, ride(loop), may1);
        const qint64 twice = importRide(t, ride(loop + loop.mid(1), 0, 0.9), may1.addDays(1));
        const qint64 backwards = importRide(t, ride(reversed(loop)), may1.addDays(2));
        const qint64 far = importRide(t, ride({{50000, 0}, {52000, 0}}), may1.addDays(3));
        RouteTrackStore store(*t.database);
        const Result<qint64> id = store.addStretch(u"Ostseite"_s, points(ride(eastSide)));
        QVERIFY_RESULT(id);
        Result<Stretch> stretch = store.stretch(*id);
        QVERIFY_RESULT(stretch);
        QVERIFY(std::abs(stretch->metres - 2000) < 2);
        const Result<QList<qint64>> candidates = store.candidates(*stretch);
        QVERIFY_RESULT(candidates);
        QCOMPARE(*candidates, (QList<qint64> {once, twice, backwards}));
        const Result<int> found = store.search(*stretch, *candidates);
        QVERIFY_RESULT(found);
        QCOMPARE(*found, 3);

        Result<QList<StretchEffort>> efforts = store.efforts(*id);
        QVERIFY_RESULT(efforts);
        QCOMPARE(efforts->size(), 3);
        QCOMPARE(efforts->at(0).ride, twice); // 0,9 s a sample: faster
        QCOMPARE(efforts->at(1).ride, twice);
        QCOMPARE(efforts->at(2).ride, once);
        QCOMPARE(efforts->at(0).rank, 1);
        QCOMPARE(efforts->at(2).rank, 3);
        QCOMPARE(efforts->at(2).of, 3);
        QCOMPARE(efforts->at(2).first, 0.0); // from the ride's first sample
        QVERIFY(std::abs(efforts->at(2).seconds - 250) <= 2);
        QCOMPARE(efforts->at(2).averagePower, 200.0);
        Q_UNUSED(far);

        // Imported after the stretch was saved: found at import.
        const qint64 later = importRide(t, ride(loop, 0, 0.8), may1.addDays(10));
        const Result<QList<StretchEffort>> ofLater = store.effortsOfRide(later);
        QVERIFY_RESULT(ofLater);
        QCOMPARE(ofLater->size(), 1);
        QCOMPARE(ofLater->at(0).rank, 1);
        QCOMPARE(ofLater->at(0).of, 4);
        QCOMPARE(ofLater->at(0).name, u"Ostseite"_s);

        const Result<QList<Stretch>> all = store.stretches();
        QVERIFY_RESULT(all);
        QCOMPARE(all->size(), 1);
        QCOMPARE(all->at(0).efforts, 4);
        QVERIFY(std::abs(all->at(0).best - 200) <= 2);
    }

    // Efforts go with their ride and with their stretch, a route's track with its route.
    void goneWithTheirOwners()
    {
        TestDiary t;
        const qint64 first = importRide(t, ride(loop), may1);
        const qint64 second = importRide(t, ride(loop), may1.addDays(1));
        RouteTrackStore store(*t.database);
        QVERIFY_RESULT(store.saveRoute(u"Hausrunde"_s, {}, 8, 100, points(ride(loop))));
        const qint64 id = *store.addStretch(u"Ostseite"_s, points(ride(eastSide)));
        QCOMPARE(*store.search(*store.stretch(id), QList<qint64> {first, second}), 2);
        t.exec({u"DELETE FROM [Rad Training] WHERE rowid = %1"_s.arg(first)});
        QCOMPARE(t.rows(u"SELECT Fahrt FROM Leistung"_s), QStringList {QString::number(second)});
        QCOMPARE(t.rows(u"SELECT Fahrt FROM [Spur Gebiet]"_s), QStringList {QString::number(second)});
        QVERIFY_RESULT(store.removeStretch(id));
        QCOMPARE(t.rows(u"SELECT count(*) FROM Leistung"_s), QStringList {u"0"_s});
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Abschnitt Gebiet]"_s), QStringList {u"0"_s});
        t.exec({u"DELETE FROM Strecken"_s});
        QCOMPARE(t.rows(u"SELECT count(*) FROM Streckenspur"_s), QStringList {u"0"_s});
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Streckenspur Gebiet]"_s), QStringList {u"0"_s});
        QCOMPARE(integrity(t.database->connection()), u"ok"_s);
    }

    // A diary of the four tables alone reads as one without routes' tracks or stretches.
    void oldDiaryReadsEmpty()
    {
        TestDiary t;
        t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('Alt')"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('2020-01-01', 'Alt', 10, 30)"_s});
        RouteTrackStore store(*t.database);
        QCOMPARE(store.closestRoute(points(ride(loop))).value(), QString());
        QCOMPARE(store.stretches()->size(), 0);
        QCOMPARE(store.routes()->size(), 1);
        QCOMPARE(store.ridesOf(u"Alt"_s)->size(), 1);
        QCOMPARE(t.rows(u"PRAGMA user_version"_s).value(0).toInt() < 2, true);
        QVERIFY_RESULT(store.saveRoute(u"Alt"_s, {}, qQNaN(), qQNaN(), points(ride(loop))));
        QCOMPARE(
            t.rows(u"PRAGMA user_version"_s), QStringList {QString::number(diaryschema::currentVersion)});
        QCOMPARE(store.routes()->at(0).hasTrack, true);
    }
};

QTEST_GUILESS_MAIN(RouteTrackStoreTest)
#include "routetrackstore_test.moc"
