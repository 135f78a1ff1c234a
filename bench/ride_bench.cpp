// The window of one recorded ride: shown with the Edge 530 ride of the fixtures and with a
// ride of 13 000 samples, then the mouse moved over profile and track (read-out, marker in
// the other view, repaint), each beside reading the recording alone.
// The diary holds `rides` further rides over twenty years (default 100 000) besides the two
// recorded ones, since the window reads the ride's training load with the heart-rate values,
// whose default comes from all rides. Beside it, the sqlite3 shell reads the same ride's row,
// its samples, figures and original file (a whole run of the process, median of `runs`).
// Usage: ride_bench [runs] [rides]   (best of `runs`, default 5)

#include "app/startup.h"
#include "benchcommon.h"
#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "core/importedride.h"
#include "data/besteffortstore.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "data/lapstore.h"
#include "data/recordingstore.h"
#include "data/rideimport.h"
#include "data/trackstore.h"
#include "ride/frmfahrt.h"
#include "ride/profileview.h"
#include "ride/trackview.h"
#include "ui/appcontext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using bench::bestOf;
using bench::longRide;

qint64 storeLongRide(Database &database, const Recording &r)
{
    QSqlQuery q(database.connection());
    q.exec(
        u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN) VALUES ('2026-06-01', 'lang', 'RR', 100, 210)"_s);
    const qint64 ride = q.lastInsertId().toLongLong();
    diaryschema::extend(database);
    RecordingStore store(database);
    database.connection().transaction();
    const Result<qint64> file = store.addOriginal({u"lang.fit"_s, u"FIT"_s, QByteArray(700000, 'x')});
    // As the import stores it: samples and figures, thinned track, laps and climbs, best efforts.
    const RideFigures figures = ridefigures::of(r);
    if (!file || !store.add(ride, *file, 0, r, figures) || !TrackStore(database).put(ride, r)
        || !lapstore::store(database, ride, r, {}, figures) || !BestEffortStore(database).put(ride, r))
        std::fprintf(stderr, "the ride of %lld samples could not be stored\n", qint64(r.size()));
    database.connection().commit();
    return ride;
}

// Rides without recordings, four a day or so over twenty years before the recorded ones.
void fillDiary(Database &database, int rides)
{
    QSqlDatabase c = database.connection();
    c.transaction();
    QSqlQuery q(c);
    q.prepare(
        u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN, PulsMax) VALUES (?, ?, ?, ?, ?, ?)"_s);
    const QDate first(2006, 1, 1);
    const qint64 days = first.daysTo(QDate(2026, 1, 1));
    for (int i = 0; i < rides; ++i) {
        q.addBindValue(first.addDays(days * i / std::max(1, rides)).toString(Qt::ISODate));
        q.addBindValue(u"Runde %1"_s.arg(i % 40));
        q.addBindValue(i % 3 ? u"RR"_s : u"MTB"_s);
        q.addBindValue(20 + i % 80);
        q.addBindValue(40 + i % 150);
        q.addBindValue(150 + i % 40);
        q.exec();
    }
    c.commit();
}

// The sqlite3 shell reading what the window reads of one ride; the median of `runs` whole runs.
double shellReads(const QString &file, qint64 ride, int runs)
{
    const QString sql
        = u"SELECT * FROM [Rad Training] WHERE rowid = %1; "
          "SELECT Daten FROM Proben WHERE Fahrt = %1; SELECT Kennzahlen FROM Aufzeichnung WHERE Fahrt = %1; "
          "SELECT o.Name, o.Inhalt FROM Aufzeichnung a JOIN Originaldatei o ON o.Id = a.Datei "
          "WHERE a.Fahrt = %1; "
          "SELECT MAX(PulsMax) FROM [Rad Training] WHERE typeof(PulsMax) IN ('integer', 'real');"_s.arg(ride);
    QList<double> times;
    for (int r = 0; r < runs; ++r) {
        QProcess shell;
        shell.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        shell.start(u"sqlite3"_s, {file, sql});
        if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
            return -1;
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void moveMouse(QWidget *target, const QPointF &at)
{
    QMouseEvent move(
        QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QCoreApplication::processEvents();
}

struct Figures
{
    double load = 0, painted = 0, show = 0, profileMove = 0, trackMove = 0;
    qsizetype samples = 0, points = 0;
};

Figures measure(AppContext &ctx, qint64 ride, int runs)
{
    Figures f;
    RecordingStore store(ctx.database);
    f.samples = store.load(ride).value().size();
    f.load = bestOf(runs, [&] { store.load(ride); });
    // Until the window is painted on its screen (the offscreen platform paints on show), and
    // as measured before: painted, then painted once more into a picture by grab().
    f.painted = bestOf(runs, [&] {
        FrmFahrt w(ctx, ride);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCoreApplication::processEvents();
    });
    f.show = bestOf(runs, [&] {
        FrmFahrt w(ctx, ride);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCoreApplication::processEvents();
        w.grab();
    });
    FrmFahrt w(ctx, ride);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QCoreApplication::processEvents();
    f.points = w.profile()->pointsShown();
    // A picture of the window to look at, where one is asked for.
    if (const QString shot = qEnvironmentVariable("RIDE_BENCH_SHOT"); !shot.isEmpty())
        w.grab().save(shot + u'-' + QString::number(ride) + u".png"_s);
    const QRectF plot = w.profile()->plotArea();
    QWidget *port = w.profile();
    const int moves = 200;
    f.profileMove = bestOf(runs, [&] {
        for (int i = 0; i < moves; ++i)
            moveMouse(port, QPointF(plot.left() + plot.width() * i / moves, plot.center().y()));
    }) / moves;
    TrackView *track = w.track();
    f.trackMove = bestOf(runs, [&] {
        for (int i = 0; i < moves; ++i)
            moveMouse(track, QPointF(track->width() * i / double(moves), track->height() * (i % 20) / 20.0));
    }) / moves;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The figures printed here are read by the bench scripts: a point, whatever the desktop.
    std::setlocale(LC_NUMERIC, "C");
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int diaryRides = argc > 2 ? std::max(0, atoi(argv[2])) : 100000;
    QTemporaryDir dir;
    Paths folders(dir.filePath(u"Spur"_s), QCoreApplication::applicationDirPath());
    Database database(folders.resolve(AppContext::diaryWindowsPath()));
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    AppContext ctx(folders, database, dialogs, printer);
    startup::prepareDataFolder(ctx);

    fillDiary(database, diaryRides);

    QList<ImportedRide> rides;
    for (const ImportRow &row :
        rowsOfFile(QString::fromUtf8(SPURWERK_SOURCE_DIR "/tests/fixtures/devices/garmin-edge530-ride.fit")))
        if (row.hasRide())
            rides.append(row.ride);
    if (rides.size() != 1 || !rideimport::store(database, rides, u"RR"_s)) {
        std::fprintf(stderr, "the Edge 530 fixture could not be imported\n");
        return 1;
    }
    QSqlQuery q(database.connection());
    q.exec(u"SELECT max(rowid) FROM [Rad Training]"_s);
    q.next();
    const qint64 edge = q.value(0).toLongLong();
    const qint64 long13000 = storeLongRide(database, longRide(13000));

    std::printf("%d Fahrten im Tagebuch\n", diaryRides + 2);
    std::printf("%-58s %10s %10s\n", "Schritt", "Spurwerk", "Vergleich");
    for (const auto &[name, ride] : {std::pair {"Edge 530", edge}, std::pair {"13000 Proben", long13000}}) {
        const Figures f = measure(ctx, ride, runs);
        std::printf("%-58s %7.2f ms %7.2f ms\n",
            qPrintable(u"Fenster gezeigt, %1 (%2 Proben; vs. Aufzeichnung lesen)"_s.arg(
                QString::fromUtf8(name), QString::number(f.samples))),
            f.painted, f.load);
        std::printf("%-58s %7.2f ms\n", "  ... und dazu grab() (wie bisher gemessen)", f.show);
        std::printf("%-58s %7.2f ms\n",
            qPrintable(u"Maus im Profil, je Bewegung (%1 Punkte gezeichnet)"_s.arg(f.points)), f.profileMove);
        std::printf("%-58s %7.2f ms\n", "Maus auf der Strecke, je Bewegung", f.trackMove);
        std::printf("%-58s %10s %7.2f ms\n", "  sqlite3: Fahrt, Proben, Datei, höchster Puls lesen", "",
            shellReads(database.path(), ride, runs));
    }
    return 0;
}
