// Routes and stretches: one new ride matched against 500 routes and 500 stretches (the
// route for the import preview and the efforts kept at import), a new stretch searched in a
// generated diary of recorded rides (10 000 by default, one in ten over the stretch), and
// the route window of a route with 1 000 rides opened.
// Usage: routes_bench [rides]. Each figure is the best of five runs (ms), the search once.

#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "common/testtracks.h"
#include "core/recording.h"
#include "core/ridefigures.h"
#include "core/trackthin.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "data/routetrackstore.h"
#include "data/transaction.h"
#include "training/frmstreckefahrten.h"
#include "ui/appcontext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using namespace testtracks;

namespace {

double best(int repeat, const std::function<void()> &run)
{
    double fastest = 1e9;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// A loop of `side` metres a side whose south-west corner lies `east`, `north` metres away.
QList<QPointF> square(double east, double north, double side)
{
    return {{east, north}, {east + side, north}, {east + side, north + side}, {east, north + side},
        {east, north}};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rides = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    Database db(dir.filePath(u"Spur.mdb"_s));
    if (db.createIfMissing() != Database::State::Ok || !diaryschema::extend(db))
        return 1;
    RouteTrackStore store(db);
    QSqlQuery q(db.connection());
    q.exec(u"PRAGMA synchronous = OFF"_s);

    // 500 routes and 500 stretches over 40 km × 40 km; the ride's own loop among them.
    for (int i = 0; i < 500; ++i) {
        const double east = (i % 25) * 1600.0, north = (i / 25) * 2000.0;
        (void)store.saveRoute(u"Runde %1"_s.arg(i), u"RR"_s, 8, 100, points(ride(square(east, north, 2000))));
        (void)store.addStretch(u"Abschnitt %1"_s.arg(i), points(ride({{east, north}, {east + 1500, north}})));
    }
    const Recording newRide = ride(square(0, 0, 2000), 10);
    const QList<QPointF> thin = trackthin::thin(newRide.lat, newRide.lon);
    std::printf("Neue Fahrt gegen 500 Strecken und 500 Abschnitte\n");
    std::printf(
        "  Strecke erkannt (Vorschau)   %8.2f ms\n", best(5, [&] { (void)store.closestRoute(thin); }));
    std::printf("  Leistungen bei der Übernahme %8.2f ms\n", best(5, [&] {
        diary::Transaction transaction(db.connection());
        (void)store.rideStored(999999, newRide); // rolled back
    }));

    // `rides` recorded rides, each a loop of 4 km sides somewhere in the square; every tenth
    // starts at the stretch's start and rides it. 1 000 of them name the route "Hausrunde".
    const QByteArray original("bench");
    q.exec(u"BEGIN"_s);
    q.prepare(u"INSERT INTO Originaldatei (Name, Format, Groesse, Inhalt) VALUES ('b.fit', 'FIT', 5, ?)"_s);
    q.addBindValue(original);
    q.exec();
    const qint64 file = q.lastInsertId().toLongLong();
    QList<QByteArray> samples, tracks;
    QList<QByteArray> figures;
    for (int k = 0; k < 10; ++k) {
        const Recording r = ride(k == 0 ? square(0, 0, 4000) : square(3000.0 * k, 4000.0 * k, 4000), 5);
        samples << recording::encode(r);
        tracks << trackthin::pack(trackthin::thin(r.lat, r.lon));
        figures << ridefigures::toJson(ridefigures::of(r));
    }
    const QDate last(2026, 12, 16), first = last.addYears(-20);
    for (int i = 0; i < rides; ++i) {
        const int k = i % 10;
        q.prepare(u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN) VALUES (?, ?, 'RR', 16, 33)"_s);
        q.addBindValue(first.addDays(first.daysTo(last) * i / rides).toString(Qt::ISODate));
        q.addBindValue(
            i % (rides / 1000 > 0 ? rides / 1000 : 1) == 0 ? u"Hausrunde"_s : u"Runde %1"_s.arg(k));
        q.exec();
        const qint64 id = q.lastInsertId().toLongLong();
        q.prepare(u"INSERT INTO Aufzeichnung (Fahrt, Datei, Sitzung, Kennzahlen) VALUES (?, ?, 0, ?)"_s);
        q.addBindValue(id);
        q.addBindValue(file);
        q.addBindValue(figures[k]);
        q.exec();
        q.prepare(u"INSERT INTO Proben (Fahrt, Daten) VALUES (?, ?)"_s);
        q.addBindValue(id);
        q.addBindValue(samples[k]);
        q.exec();
        q.prepare(u"INSERT INTO Spur (Fahrt, Punkte) VALUES (?, ?)"_s);
        q.addBindValue(id);
        q.addBindValue(tracks[k]);
        q.exec();
    }
    q.exec(u"COMMIT"_s);
    QElapsedTimer t;
    t.start();
    (void)store.indexRides();
    std::printf("%d Fahrten\n  Gebiet aller Fahrten (einmal) %8.2f ms\n", rides, t.nsecsElapsed() / 1e6);

    const qint64 stretch = *store.addStretch(u"Neu"_s, points(ride({{0, 0}, {3000, 0}})));
    t.restart();
    const Stretch s = *store.stretch(stretch);
    const QList<qint64> candidates = *store.candidates(s);
    int found = 0;
    for (qsizetype i = 0; i < candidates.size(); i += 20)
        found += store.search(s, candidates.mid(i, 20)).value_or(0);
    std::printf("  neuer Abschnitt gesucht      %8.2f ms (%lld Kandidaten, %d Leistungen)\n",
        t.nsecsElapsed() / 1e6, qlonglong(candidates.size()), found);

    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    AppContext ctx(Paths(dir.path(), QCoreApplication::applicationDirPath()), db, dialogs, printer);
    int shown = 0;
    std::printf("  Fenster einer Strecke mit 1 000 Fahrten %8.2f ms", best(5, [&] {
        FrmStreckeFahrten w(ctx, u"Hausrunde"_s);
        shown = w.grid()->rowCount();
    }));
    std::printf(" (%d Zeilen)\n", shown);
    return 0;
}
