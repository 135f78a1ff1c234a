// Benchmarks on generated diaries. Modes:
//   generate <folder> <rides>   a data folder with a diary of that many rides
//   startup <folder>            start-up until the overview is shown, then exit
//   bare                        a bare Qt window shown, then exit (the baseline)
//   browse <folder> [repeat]    refresh of the ride browser's source and move to the last ride (ms)

#include "app/frmuebersicht.h"
#include "app/startup.h"
#include "data/jetsql.h"
#include "data/recordsource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

struct Context
{
    explicit Context(const QString &folder)
        : paths(folder, QCoreApplication::applicationDirPath())
        , database(paths.resolve(AppContext::diaryWindowsPath()))
        , ctx{paths, database, dialogs, printer}
    {
    }
    Paths paths;
    Database database;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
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
    QSqlQuery q(db);
    db.transaction();
    for (const char *r : routes)
        q.exec(QStringLiteral("INSERT INTO Strecken VALUES ('%1', 'RR', %2, %3)")
                   .arg(QLatin1String(r)).arg(20 + rng.bounded(120)).arg(rng.bounded(1500)));
    q.prepare(QStringLiteral("INSERT INTO [Rad Training] VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QDate day(1990, 1, 1);
    for (int i = 0; i < rides; ++i) {
        if (rng.bounded(3) != 0)
            day = day.addDays(1);
        const double km = 15 + rng.bounded(1500) / 10.0;
        const bool mtb = rng.bounded(4) == 0;
        q.addBindValue(jetsql::isoDate(day));
        q.addBindValue(QLatin1String(routes[rng.bounded(8)]));
        q.addBindValue(mtb ? QStringLiteral("MTB") : QStringLiteral("RR"));
        q.addBindValue(km);
        q.addBindValue(double(qRound(km / (mtb ? 20.0 : 28.0) * 60)));
        q.addBindValue(double(140 + rng.bounded(50)));
        q.addBindValue(rng.bounded(10) == 0 ? QVariant(QStringLiteral("Gegenwind")) : QVariant());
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
        source.bind(&boxes[i], QLatin1String(fields[i]));
    source.bind(&notes, QStringLiteral("Notizen"));
    source.setRecordSource(QStringLiteral("SELECT * FROM [Rad Training] order by [DATUM]"));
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("generate") && args.size() == 4)
        return generate(args[2], args[3].toInt());
    if (mode == QLatin1String("startup") && args.size() == 3)
        return startupToOverview(args[2]);
    if (mode == QLatin1String("bare"))
        return bareWindow();
    if (mode == QLatin1String("browse") && args.size() >= 3)
        return browse(args[2], args.value(3, QStringLiteral("5")).toInt());
    std::fprintf(stderr, "usage: spurwerk_bench generate <folder> <rides> | startup <folder> | bare | "
                         "browse <folder> [repeat]\n");
    return 2;
}
