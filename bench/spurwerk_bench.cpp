// Benchmarks on generated diaries. Modes:
//   generate <folder> <rides>   a data folder with a diary of that many rides
//   startup <folder>            start-up until the overview is shown, then exit
//   bare                        a bare Qt window shown, then exit (the baseline)
//   browse <folder> [repeat]    refresh of the ride browser's source and move to the last ride (ms)
//   susort <folder> [repeat]    search and sort over all rides: refresh, sort by KM, sort by route,
//                               printout (ms)
//   export <folder> [repeat]    the table export of the ride diary to c:\daten.txt (ms)
//   report <folder> [repeat]    the ride diary report from the overview's button to its first page shown (ms)
//   kalender <folder> [repeat]  the overview's status line worked out (on a diary given a goal,
//                               bikes, parts and recent recordings first); the calendar opened on
//                               December 2026 until painted; a month turned until painted (ms)
//   material <folder> [repeat]  the material window opened until painted (ms)
//   queries                     the SQL the sqlite3 shell runs beside susort and report, one statement a line
//   recordings <folder> [samples]  gives every ride of the diary a recording of that many samples
//                               (default 10 000, one a second, every column), sharing one original file
//   recorded <folder> <rides>   a diary of that many rides, each with a recording of 1 to 5 hours,
//                               stored as the import stores them (with laps, climbs, best efforts)
//   unrecorded <folder> <rides> the same rides without their recordings
//   deleteride <folder> [repeat] deleting a ride with its recording through the browser's source (ms)
//
// The window steps drive the real windows through their controls, on a window
// opened once; a step that changes what a window shows counts until that is
// painted. Each prints the best of `repeat` runs.

#include "app/frmmaterial.h"
#include "app/frmuebersicht.h"
#include "app/reportwindow.h"
#include "app/startup.h"
#include "app/statusline.h"
#include "app/takeover.h"
#include "common/scripteddialogs.h"
#include "core/jetsql.h"
#include "core/material.h"
#include "core/reporttemplate.h"
#include "core/ridefigures.h"
#include "data/calendarstore.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "data/goalstore.h"
#include "data/jetimport.h"
#include "data/materialstore.h"
#include "data/recordingstore.h"
#include "data/recordsource.h"
#include "data/rideimport.h"
#include "data/trainingloadstore.h"
#include "search/expdb.h"
#include "search/flexgrid.h"
#include "search/frmsusort.h"
#include "training/frmkalender.h"
#include "ui/fonts.h"
#include "ui/widgetboxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The whole range of the search window, as the user types it.
const QDate firstSearchDay(1990, 1, 1);
const QDate lastSearchDay(2049, 12, 31);
const char *const typedFirstDay = "01.01.90";
const char *const typedLastDay = "31.12.49";

// A printer that takes the lines and pages and does nothing with them: the bench times
// the program's own work up to the printer, not a printer driver.
class CountingPrinter : public Printer
{
public:
    void beginJob(const QString &) override { lines = 0; }
    void setScaleModeMillimetre() override { }
    double pageWidthTwips() const override { return 210.0 / 25.4 * 1440.0; }
    double printableWidth() const override { return 203.0; }
    void setScaleWidth(double) override { }
    void setCurrentX(double) override { }
    void printLine(const QString &) override { ++lines; }
    void newPage() override { }
    void paintPicture(const QImage &, double, double, double, double) override { }
    void setLandscape(bool) override { }
    void paintSheet(const SheetPainter &) override { }
    bool endDoc() override { return true; }

    int lines = 0;
};

struct Context
{
    explicit Context(const QString &folder)
        : paths(folder, QCoreApplication::applicationDirPath())
        , database(paths.resolve(AppContext::diaryWindowsPath()))
        , ctx {paths, database, dialogs, printer}
    { }
    Paths paths;
    Database database;
    ScriptedDialogs dialogs;
    CountingPrinter printer;
    AppContext ctx;
};

int generate(const QString &folder, int rides)
{
    QDir(folder).removeRecursively();
    Context c(folder);
    startup::prepareDataFolder(c.ctx);
    QSqlDatabase db = c.database.connection();
    static const char *const routes[] = {"Rund um den Kirchberg", "Waldrunde", "Talsperre", "Hausrunde",
        "Feldberg", "Rheinufer", "Hohe Acht", "Eifelschleife"};
    QRandomGenerator rng(1998);
    // Two rides in three days from 1990 on; a diary too long for that shares the days
    // up to 2049 among its rides, so that the search window, whose dates have two-digit
    // years (1950-2049), reaches every ride.
    const QDate first = firstSearchDay;
    const qint64 span = first.daysTo(lastSearchDay);
    const bool dense = qint64(rides) * 2 / 3 >= span;
    QSqlQuery q(db);
    db.transaction();
    for (const char *r : routes)
        q.exec(u"INSERT INTO Strecken VALUES ('%1', 'RR', %2, %3)"_s.arg(QLatin1String(r))
                   .arg(20 + rng.bounded(120))
                   .arg(rng.bounded(1500)));
    q.prepare(u"INSERT INTO [Rad Training] VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
    QDate day = first;
    for (int i = 0; i < rides; ++i) {
        if (dense)
            day = first.addDays(qint64(i) * span / rides);
        else if (rng.bounded(3) != 0)
            day = day.addDays(1);
        const double km = 15 + rng.bounded(1500) / 10.0;
        const bool mtb = rng.bounded(4) == 0;
        q.addBindValue(jetsql::isoDate(day));
        q.addBindValue(QLatin1String(routes[rng.bounded(8)]));
        q.addBindValue(mtb ? u"MTB"_s : u"RR"_s);
        q.addBindValue(km);
        q.addBindValue(double(qRound(km / (mtb ? 20.0 : 28.0) * 60)));
        q.addBindValue(double(140 + rng.bounded(50)));
        q.addBindValue(rng.bounded(10) == 0 ? QVariant(u"Gegenwind"_s) : QVariant());
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return 1;
        }
    }
    db.commit();
    std::printf("%d rides, last on %s\n", rides, qPrintable(day.toString(Qt::ISODate)));
    return 0;
}

int startupToOverview(const QString &folder)
{
    Context c(folder);
    startup::prepareDataFolder(c.ctx);
    FrmUebersicht overview(c.ctx);
    overview.quit = [] {};
    overview.show();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}

int bareWindow()
{
    QWidget w;
    w.resize(400, 400);
    w.show();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}

int browse(const QString &folder, int repeat)
{
    Context c(folder);
    RecordSource source(c.database);
    QLineEdit boxes[6];
    QPlainTextEdit notes;
    const char *const fields[] = {"Datum", "Strecke", "Art", "KM", "MIN", "PulsMax"};
    for (int i = 0; i < 6; ++i)
        source.bind(&boxes[i], QLatin1String(fields[i]), widgetBoxes());
    source.bind(&notes, u"Notizen"_s, widgetBoxes());
    source.setSource({&schema::rides(), u"Datum"_s});
    qint64 best = -1;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        source.refresh();
        source.moveLast();
        const qint64 ns = t.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    std::printf("%.2f\n", best / 1e6);
    return source.recordCount() > 0 ? 0 : 1;
}

// Watches for the paint of one widget, to know when a step has reached the screen.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(std::function<bool(QObject *)> target)
        : m_target(std::move(target))
    {
        qApp->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_target(watched))
            painted = true;
        return false;
    }

private:
    std::function<bool(QObject *)> m_target;
};

// Runs the events a step has left (delayed layout, repaint) until the watched widget is painted.
bool settle(PaintWatch &watch)
{
    for (int i = 0; i < 20 && !watch.painted; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return watch.painted;
}

// Best time of `repeat` runs of `step`, in ms; `prepare` runs untimed before each.
// A step whose watched widget was never painted counts as failed (-1).
double bestOf(int repeat, const std::function<void()> &prepare, const std::function<void()> &step,
    const std::function<bool(QObject *)> &target)
{
    qint64 best = -1;
    for (int i = 0; i < repeat; ++i) {
        prepare();
        PaintWatch before(target);
        settle(before);
        PaintWatch watch(target);
        QElapsedTimer t;
        t.start();
        step();
        if (!settle(watch))
            return -1;
        const qint64 ns = t.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    return best / 1e6;
}

template <typename T>
T *control(QObject *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(1);
    }
    return found;
}

// "Suchen und Sortieren": the whole date range typed in and "Aktualisieren" clicked;
// then Datei > Sortieren > KM (Strecke) and "aufsteigend", each on the grid as refreshed.
int susort(const QString &folder, int repeat)
{
    Context c(folder);
    FrmSuSort window(c.ctx);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    control<QLineEdit>(&window, "Text1")->setText(QLatin1String(typedFirstDay));
    control<QLineEdit>(&window, "Text2")->setText(QLatin1String(typedLastDay));
    QPushButton *update = control<QPushButton>(&window, "Command3");
    QRadioButton *ascending = control<QRadioButton>(&window, "OptAuf");
    QWidget *grid = window.flex()->viewport();
    const auto onGrid = [grid](QObject *o) { return o == grid; };
    const auto nothing = [] {};

    const double refresh = bestOf(
        repeat, nothing, [&] { update->click(); }, onGrid);
    const int rows = window.Data1()->rowCount();
    const auto sortBy = [&](const char *item) {
        QAction *menu = control<QAction>(&window, item);
        return bestOf(
            repeat, [&] { update->click(); },
            [&] {
                menu->trigger();
                ascending->click();
            },
            onGrid);
    };
    const double byKm = sortBy("mnuSort(1)");
    const QString smallest = window.flex()->textMatrix(1, 2);
    const double byRoute = sortBy("mnuSort(0)");
    // Datei > Drucken: the print text spur.txt of all rides, read back and handed to
    // the printer line by line.
    update->click();
    QAction *print = control<QAction>(&window, "mnuDrucken");
    qint64 bestPrint = -1;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        print->trigger();
        const qint64 ns = t.nsecsElapsed();
        bestPrint = bestPrint < 0 ? ns : std::min(bestPrint, ns);
    }
    const double printed = bestPrint / 1e6;
    // Heading, blank line, one line a ride, then the seven lines of totals.
    const bool printOk = c.dialogs.messages().isEmpty() && c.printer.lines == rows + 9;
    std::printf("%.2f %.2f %.2f %.2f\n", refresh, byKm, byRoute, printed);
    std::fprintf(stderr, "susort: %d rows, %s, smallest KM %s\n", rows,
        qPrintable(control<QLineEdit>(&window, "Text5")->text()), qPrintable(smallest));
    return rows > 0 && refresh >= 0 && byKm >= 0 && byRoute >= 0 && printOk ? 0 : 1;
}

// "Datenbankexport": "Tagebuch" chosen in the list, the proposed file name kept,
// "Exportieren" clicked.
int exportDiary(const QString &folder, int repeat)
{
    Context c(folder);
    ExpDB window(c.ctx);
    window.show();
    auto *list = control<QComboBox>(&window, "Combo1");
    list->setCurrentIndex(list->findText(u"Tagebuch"_s));
    window.Combo1_Click();
    QPushButton *run = control<QPushButton>(&window, "Command2");
    const QString target = ExpDB::localTarget(c.paths, control<QLineEdit>(&window, "Text2")->text());
    qint64 best = -1;
    for (int i = 0; i < repeat; ++i) {
        QFile::remove(target);
        QElapsedTimer t;
        t.start();
        run->click();
        const qint64 ns = t.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    QFile file(target);
    qint64 lines = 0;
    if (file.open(QIODevice::ReadOnly))
        lines = file.readAll().count('\n');
    std::printf("%.2f\n", best / 1e6);
    std::fprintf(stderr, "export: %lld lines to %s\n", lines, qPrintable(target));
    return lines > 0 ? 0 : 1;
}

// The overview's first picture button ("Trainings - Tagebuch"): the template read,
// the diary read and laid out in pages, the report window shown with its first page.
int diaryReport(const QString &folder, int repeat)
{
    Context c(folder);
    FrmUebersicht overview(c.ctx);
    overview.quit = [] {};
    overview.show();
    QPushButton *button = overview.cmdbut(0);
    int pages = 0;
    const auto closeReport = [&] {
        for (ReportWindow *w : overview.findChildren<ReportWindow *>()) {
            pages = w->document().pageCount();
            delete w;
        }
    };
    const auto onPreview = [](QObject *o) { return o->objectName() == u"picSeite"_s; };
    const double ms = bestOf(
        repeat, closeReport, [&] { button->click(); }, onPreview);
    closeReport();
    std::printf("%.2f\n", ms);
    std::fprintf(stderr, "report: %d pages, %d messages\n", pages, int(c.dialogs.messages().size()));
    return pages > 0 && ms >= 0 && c.dialogs.messages().isEmpty() ? 0 : 1;
}

Recording syntheticRide(int samples, int seed);

// Gives the diary what every part of the status line reads, once: a goal for the year, ten
// bikes of fifty parts with limits (each bike one era of the rides, its last part still
// mounted), and a recording with heart rate for each ride of the last 100 days before `today`.
bool completeForStatusLine(Context &c, const QDate &today)
{
    GoalStore goals(c.database);
    if (const Result<std::optional<double>> goal = goals.yearKm(today.year()); goal && *goal)
        return true;
    if (!goals.setYearKm(today.year(), 100000))
        return false;
    MaterialStore material(c.database);
    for (int i = 0; i < 10; ++i) {
        const int era = i % 5;
        material::Bike b;
        b.name = u"Rad %1"_s.arg(i + 1);
        b.art = i < 5 ? u"RR"_s : u"MTB"_s;
        b.seit = QDate(1990 + 7 * era, 1, 1);
        b.bis = era == 4 ? QDate() : QDate(1990 + 7 * (era + 1), 1, 1);
        const Result<qint64> bike = material.saveBike(b);
        if (!bike)
            return false;
        for (int j = 0; j < 5; ++j) {
            material::Part p;
            p.bike = *bike;
            p.name = material::partNames().at(j);
            p.montiert = b.seit.addYears(j);
            p.entfernt = j == 4 ? QDate() : b.seit.addYears(j + 1);
            p.limitKm = 3000;
            if (!material.savePart(p))
                return false;
        }
    }
    QSqlDatabase db = c.database.connection();
    QSqlQuery ids(db);
    // Rides recorded already (a diary of recordings) keep theirs.
    if (!diaryschema::extend(c.database))
        return false;
    ids.prepare(u"SELECT rowid FROM [Rad Training] WHERE Datum >= ? AND Datum < ? "
                "AND rowid NOT IN (SELECT Fahrt FROM Aufzeichnung)"_s);
    ids.addBindValue(jetsql::isoDate(today.addDays(-100)));
    ids.addBindValue(jetsql::isoDate(today));
    if (!ids.exec())
        return false;
    RecordingStore store(c.database);
    db.transaction();
    const Result<qint64> original = store.addOriginal({u"fahrt.fit"_s, u"FIT"_s, QByteArray(1000, 'x')});
    int recorded = 0;
    for (; original && ids.next(); ++recorded) {
        const Recording r = syntheticRide(600, recorded % 97);
        if (!store.add(ids.value(0).toLongLong(), *original, 0, r, ridefigures::of(r)))
            return false;
    }
    db.commit();
    std::fprintf(stderr, "status line: goal, 10 bikes, 50 parts, %d rides recorded\n", recorded);
    return original.has_value();
}

// The status line and the calendar on a day in the middle of the generated diary, which
// is first given goals, material and recordings (completeForStatusLine).
int calendarSteps(const QString &folder, int repeat)
{
    Context c(folder);
    const QDate today(2026, 12, 16);
    c.ctx.today = [today] { return today; };
    if (!completeForStatusLine(c, today))
        return 1;
    // The best of `repeat` runs of a step that paints nothing, in ms.
    const auto best = [repeat](const std::function<void()> &step) {
        qint64 ns = -1;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer t;
            t.start();
            step();
            ns = ns < 0 ? t.nsecsElapsed() : std::min(ns, t.nsecsElapsed());
        }
        return ns / 1e6;
    };
    // Where the status line's time goes, each part on its own.
    const double sums = best([&] { CalendarStore(c.database).statusFigures(2026, QDate(2026, 12, 14)); });
    const double goal = best([&] { GoalStore(c.database).yearKm(2026); });
    const double form = best([&] { TrainingLoadStore(c.database).todaysForm(today); });
    const double worn = best([&] { MaterialStore(c.database).wornParts(); });
    std::fprintf(stderr, "status parts: sums %.2f, goal %.2f, form %.2f (%s), worn parts %.2f ms\n", sums,
        goal, form,
        qPrintable(statusline::form(TrainingLoadStore(c.database).todaysForm(today).value_or(std::nullopt))),
        worn);
    FrmUebersicht overview(c.ctx);
    overview.quit = [] {};
    overview.show();
    QCoreApplication::processEvents();
    const double status = best([&] { overview.updateStatus(); });
    std::fprintf(stderr, "status: %s\n", qPrintable(overview.statusText()));

    std::unique_ptr<FrmKalender> calendar;
    const auto isCalendar = [&](QObject *o) { return calendar && o == calendar.get(); };
    const double open = bestOf(
        repeat, [&] { calendar.reset(); },
        [&] {
            calendar = std::make_unique<FrmKalender>(c.ctx);
            calendar->setAttribute(Qt::WA_DeleteOnClose, false);
            calendar->show();
        },
        isCalendar);
    int month = 0;
    const double turn = bestOf(
        repeat, [] {}, [&] { calendar->turn(++month % 2 ? 1 : -1); },
        [&](QObject *o) { return calendar && o == calendar->findChild<QLabel *>(u"lblSumme"_s); });
    std::fprintf(stderr, "calendar: %s\n", qPrintable(calendar->findChild<QLabel *>(u"lblSumme"_s)->text()));
    std::printf("%.2f %.2f %.2f\n", status, open, turn);
    return open >= 0 && turn >= 0 && !overview.statusText().isEmpty() ? 0 : 1;
}

// The statements of the window steps in the sqlite3 shell's dialect: the search,
// its totals, the search ordered by KM and by route, the diary report's query.
int queries()
{
    const QString search = jetsql::toSqlite(FrmSuSort::queryText(firstSearchDay, lastSearchDay));
    const qsizetype orderBy = search.indexOf(u" ORDER BY "_s);
    const qsizetype from = search.indexOf(u" FROM "_s);
    if (orderBy < 0 || from < 0)
        return 1;
    const QString rows = search.left(orderBy);
    const QString totals = u"SELECT Sum(KM), Sum(Min), Count(*)"_s + search.mid(from, orderBy - from);
    QFile file(QCoreApplication::applicationDirPath() + u"/Tagebu.rpt"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Tagebu.rpt: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    const auto tpl = report::parseTemplate(file.readAll());
    if (!tpl || tpl->sections.isEmpty()) {
        std::fprintf(stderr, "Tagebu.rpt: refused\n");
        return 1;
    }
    const QStringList statements = {search, totals, rows + u" ORDER BY KM"_s, rows + u" ORDER BY Strecke"_s,
        jetsql::toSqlite(tpl->sections.first().query)};
    for (const QString &statement : statements)
        std::printf("%s;\n", qPrintable(statement));
    return 0;
}

// Taking over an old Jet diary: read by the child process, converted, written and
// checked, the original kept; each run on a fresh copy of the file.
int takeOver(const QString &jetFile, int repeat)
{
    JetImport::setReaderProgram(QString::fromUtf8(SPURWERK_JETREAD));
    qint64 best = -1;
    int rides = 0;
    for (int i = 0; i < repeat; ++i) {
        QTemporaryDir dir;
        const QString diary = dir.filePath(u"Spur.mdb"_s);
        if (!QFile::copy(jetFile, diary))
            return 1;
        QElapsedTimer t;
        t.start();
        const auto r = JetImport::takeOver(diary, diary);
        const qint64 ns = t.nsecsElapsed();
        if (!r) {
            std::fprintf(stderr, "takeover: %s\n", qPrintable(takeover::failureText(r.error())));
            return 1;
        }
        rides = r->rowsOf(u"Rad Training"_s);
        best = best < 0 ? ns : std::min(best, ns);
    }
    std::printf("%.2f\n", best / 1e6);
    std::fprintf(stderr, "takeover: %d rides\n", rides);
    return 0;
}

// A ride of `samples` seconds as a bike computer records it, slightly different per ride.
Recording syntheticRide(int samples, int seed)
{
    Recording r;
    r.start = QDateTime(QDate(2020, 1, 1), QTime(8, 0), QTimeZone::utc()).addDays(seed);
    double metres = 0;
    for (int i = 0; i < samples; ++i) {
        r.appendTime(i);
        const double speed = 7.0 + 2.0 * std::sin((i + seed) / 97.0);
        metres += speed;
        r.setLast(r.lat, 50.0 + metres / 111000.0);
        r.setLast(r.lon, 8.0 + std::sin(i / 500.0) * 0.05);
        r.setLast(r.altitude, 200 + 80 * std::sin((i + seed) / 900.0));
        r.setLast(r.distance, metres);
        r.setLast(r.speed, speed);
        r.setLast(r.heartRate, 130 + (i * 7 + seed) % 30);
        r.setLast(r.cadence, 80 + (i + seed) % 15);
        r.setLast(r.power, 180 + (i * 13 + seed) % 120);
        r.setLast(r.temperature, 18 + (i / 1000) % 5);
    }
    return r;
}

int addRecordings(const QString &folder, int samples)
{
    Context c(folder);
    if (const Result<void> ok = diaryschema::extend(c.database); !ok)
        return 1;
    QSqlDatabase db = c.database.connection();
    QSqlQuery ids(db);
    if (!ids.exec(u"SELECT rowid FROM [Rad Training] WHERE rowid NOT IN (SELECT Fahrt FROM Aufzeichnung)"_s))
        return 1;
    QList<qint64> rides;
    while (ids.next())
        rides.append(ids.value(0).toLongLong());
    RecordingStore store(c.database);
    db.transaction();
    const Result<qint64> original = store.addOriginal({u"fahrt.fit"_s, u"FIT"_s, QByteArray(1000, 'x')});
    if (!original)
        return 1;
    qint64 total = 0;
    for (qsizetype i = 0; i < rides.size(); ++i) {
        const Recording r = syntheticRide(samples, int(i % 97));
        if (!store.add(rides[i], *original, 0, r, ridefigures::of(r)))
            return 1;
        total += r.size();
        if (i % 200 == 199) {
            db.commit();
            db.transaction();
        }
    }
    db.commit();
    std::fprintf(stderr, "recordings: %lld rides, %lld samples\n", qint64(rides.size()), total);
    return 0;
}

// The material window opened until its list and table are painted (after `kalender`
// gave the diary its bikes and parts).
int materialWindow(const QString &folder, int repeat)
{
    Context c(folder);
    c.ctx.today = [] { return QDate(2026, 12, 16); };
    qint64 best = -1;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<FrmMaterial>(c.ctx, nullptr);
        w->show();
        QCoreApplication::processEvents();
        w->grab();
        const qint64 ns = t.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    std::printf("%.2f\n", best / 1e6);
    return 0;
}

// A day's ride as a bike computer records it at one sample a second: `seconds` long on one of
// eight routes (each ridden again and again: the same loop, a little off each time), with
// position, height, speed, heart rate and cadence, and power where `power` is set.
Recording routeRide(QDateTime start, int seconds, int route, bool power, QRandomGenerator &rng)
{
    Recording r;
    r.start = start;
    const double lat0 = 49.5 + route * 0.07, lon0 = 7.5 + route * 0.09;
    const double loopMetres = 30000.0 + route * 7000.0; // one lap of the route
    const double radius = loopMetres / (2 * M_PI);
    const double shift = rng.bounded(1000) / 1000.0, form = rng.bounded(20) - 10.0;
    double metres = 0;
    for (int i = 0; i < seconds; ++i) {
        r.appendTime(i);
        const double phase = metres / loopMetres * 2 * M_PI;
        const double climb = std::sin(phase * 3 + route) + 0.4 * std::sin(phase * 11 + shift);
        const double speed = std::max(1.5, 8.0 - 2.5 * climb + 0.6 * std::sin(i / 37.0 + shift));
        metres += speed;
        r.setLast(r.lat, lat0 + radius * std::sin(phase) / 111000.0 + 0.00001 * std::sin(i / 13.0));
        r.setLast(r.lon, lon0 + radius * std::cos(phase) / 73000.0);
        r.setLast(r.altitude, 300 + 120 * std::sin(phase * 3 + route) + 25 * std::sin(phase * 11));
        r.setLast(r.distance, metres);
        r.setLast(r.speed, speed);
        r.setLast(r.heartRate, std::round(135 + form + 18 * climb + 6 * std::sin(i / 300.0)));
        r.setLast(r.cadence, std::round(88 - 6 * climb));
        if (power)
            r.setLast(r.power, std::round(std::max(0.0, 210 + 90 * climb + 20 * std::sin(i / 23.0))));
        r.setLast(r.temperature, 15 + (i / 1800) % 6);
    }
    return r;
}

// A diary of `rides` rides as the import of their device files stores them: through
// rideimport::store in batches, so that samples, figures, thinned track, laps, climbs and
// best efforts are what an import gives; two rides in three days up to December 2026, 1 to 5
// hours each, power on every second ride. With `plain` the same rides without their recordings.
int generateRecorded(const QString &folder, int rides, bool plain)
{
    QDir(folder).removeRecursively();
    Context c(folder);
    startup::prepareDataFolder(c.ctx);
    QRandomGenerator rng(2026);
    // Two rides in three days up to the day the calendar's and the status line's steps take
    // for today (16 December 2026): 10 000 rides are the last eighteen years or so.
    QDate day = QDate(2026, 12, 16).addDays(-qint64(rides) * 2 / 3);
    const int batch = 40;
    qint64 samples = 0;
    QElapsedTimer clock;
    clock.start();
    for (int done = 0; done < rides;) {
        QList<ImportedRide> list;
        QStringList arts;
        const auto original = std::make_shared<const OriginalFile>(
            OriginalFile {u"fahrt.fit"_s, u"FIT"_s, QByteArray(4000, 'x')});
        for (; done < rides && list.size() < batch; ++done) {
            if (rng.bounded(3) != 0)
                day = day.addDays(1);
            const int seconds = 3600 + int(rng.bounded(4 * 3600));
            const int route = int(rng.bounded(8));
            const QDateTime start(day, QTime(9, 0), QTimeZone::utc());
            Recording r = routeRide(start, seconds, route, done % 2 == 0, rng);
            ImportedRide ride;
            ride.datum = day;
            ride.start = start;
            ride.figures = ridefigures::of(r);
            ride.km = std::round(r.distance.last() / 100.0) / 10.0;
            ride.minutes = seconds / 60;
            ride.pulsMax = int(ride.figures.maxHeartRate);
            ride.notizen = u"Runde %1"_s.arg(route + 1);
            samples += r.size();
            if (!plain) {
                ride.recording = std::move(r);
                ride.original = original;
            }
            list.append(std::move(ride));
            arts.append(route == 7 ? u"MTB"_s : u"RR"_s);
        }
        if (const Result<void> ok = rideimport::store(c.database, list, arts); !ok) {
            std::fprintf(stderr, "store failed after %d rides\n", done);
            return 1;
        }
        if (done % 1000 < batch)
            std::fprintf(stderr, "%d rides, %.0f s\n", done, clock.elapsed() / 1000.0);
    }
    std::printf("%d rides%s, %lld samples, last on %s, %.0f s\n", rides,
        plain ? " (ohne Aufzeichnungen)" : "", samples, qPrintable(day.toString(Qt::ISODate)),
        clock.elapsed() / 1000.0);
    return 0;
}

// The browser's delete: the source on the rides, moved to one, deleteRecord (which the
// diary's trigger follows with the recording).
int deleteRide(const QString &folder, int repeat)
{
    Context c(folder);
    RecordSource source(c.database);
    QLineEdit date;
    source.bind(&date, u"Datum"_s, widgetBoxes());
    source.setSource({&schema::rides(), u"Datum"_s});
    if (!source.refresh())
        return 1;
    qint64 best = -1;
    for (int i = 0; i < repeat; ++i) {
        source.moveFirst();
        for (int k = 0; k < 100 * (i + 1); ++k)
            source.moveNext();
        QElapsedTimer t;
        t.start();
        if (!source.deleteRecord())
            return 1;
        const qint64 ns = t.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    std::printf("%.2f\n", best / 1e6);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The figures printed here are read by the bench scripts: a point, whatever the desktop.
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == u"generate"_s && args.size() == 4)
        return generate(args[2], args[3].toInt());
    if (mode == u"startup"_s && args.size() == 3)
        return startupToOverview(args[2]);
    if (mode == u"bare"_s)
        return bareWindow();
    if (mode == u"browse"_s && args.size() >= 3)
        return browse(args[2], args.value(3, u"5"_s).toInt());
    if (mode == u"queries"_s)
        return queries();
    if ((mode == u"recorded"_s || mode == u"unrecorded"_s) && args.size() == 4)
        return generateRecorded(args[2], args[3].toInt(), mode == u"unrecorded"_s);
    if (mode == u"recordings"_s && args.size() >= 3)
        return addRecordings(args[2], args.value(3, u"10000"_s).toInt());
    if (mode == u"deleteride"_s && args.size() >= 3)
        return deleteRide(args[2], args.value(3, u"5"_s).toInt());
    if (mode == u"takeover"_s && args.size() >= 3)
        return takeOver(args[2], args.value(3, u"5"_s).toInt());
    // The window steps see the fonts the program sets at its start.
    installFontSubstitutions();
    if (mode == u"susort"_s && args.size() >= 3)
        return susort(args[2], args.value(3, u"5"_s).toInt());
    if (mode == u"export"_s && args.size() >= 3)
        return exportDiary(args[2], args.value(3, u"5"_s).toInt());
    if (mode == u"report"_s && args.size() >= 3)
        return diaryReport(args[2], args.value(3, u"5"_s).toInt());
    if (mode == u"material"_s && args.size() >= 3)
        return materialWindow(args[2], args.value(3, u"5"_s).toInt());
    if (mode == u"kalender"_s && args.size() >= 3)
        return calendarSteps(args[2], args.value(3, u"5"_s).toInt());
    std::fprintf(stderr,
        "usage: spurwerk_bench generate <folder> <rides> | startup <folder> | bare | "
        "browse <folder> [repeat] | susort <folder> [repeat] | export <folder> [repeat] | "
        "report <folder> [repeat] | kalender <folder> [repeat] | material <folder> [repeat] | takeover <jet "
        "file> [repeat] | queries | "
        "recordings <folder> [samples] | recorded <folder> <rides> | unrecorded <folder> <rides> | "
        "deleteride <folder> [repeat]\n");
    return 2;
}
