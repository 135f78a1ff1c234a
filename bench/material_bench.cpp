// The material window on a diary of 100 000 rides with ten bikes and fifty parts: opening it
// (one query, summed by the database) beside the sqlite3 shell running the same statement.
// Usage: material_bench [rides] [runs]   (default 100000 rides, best of 5)

#include "app/frmmaterial.h"
#include "app/startup.h"
#include "benchcommon.h"
#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "core/jetsql.h"
#include "data/database.h"
#include "data/materialstore.h"
#include "ui/appcontext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QDate today(2026, 12, 16);

using bench::bestOf;

// Rides from 1990 to 2049 as the main bench makes them: one in four on the mountain bike.
void addRides(Database &database, int rides)
{
    QSqlDatabase db = database.connection();
    QRandomGenerator rng(1998);
    const QDate first(1990, 1, 1);
    const qint64 span = first.daysTo(QDate(2049, 12, 31));
    db.transaction();
    QSqlQuery q(db);
    q.prepare(
        u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN) VALUES (?, 'Hausrunde', ?, ?, ?)"_s);
    for (int i = 0; i < rides; ++i) {
        const bool mtb = rng.bounded(4) == 0;
        const double km = 15 + rng.bounded(1500) / 10.0;
        q.addBindValue(jetsql::isoDate(first.addDays(qint64(i) * span / rides)));
        q.addBindValue(mtb ? u"MTB"_s : u"RR"_s);
        q.addBindValue(km);
        q.addBindValue(double(qRound(km / 25 * 60)));
        q.exec();
    }
    db.commit();
}

// Ten bikes, five of each kind, one after the other over the years; five parts each, the
// first four removed in turn, the last still mounted.
void addMaterial(MaterialStore &store)
{
    for (int i = 0; i < 10; ++i) {
        const int era = i % 5;
        material::Bike b;
        b.name = u"Rad %1"_s.arg(i + 1);
        b.art = i < 5 ? u"RR"_s : u"MTB"_s;
        b.seit = QDate(1990 + 12 * era, 1, 1);
        b.bis = era == 4 ? QDate() : QDate(1990 + 12 * (era + 1), 1, 1);
        const qint64 bike = store.saveBike(b).value();
        for (int j = 0; j < 5; ++j) {
            material::Part p;
            p.bike = bike;
            p.name = material::partNames().at(j);
            p.montiert = QDate(1990 + 12 * era + 2 * j, 3, 1);
            p.entfernt = j == 4 ? QDate() : QDate(1990 + 12 * era + 2 * j + 2, 3, 1);
            p.limitKm = 3000;
            store.savePart(p).value();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The figures printed here are read by the bench scripts: a point, whatever the desktop.
    std::setlocale(LC_NUMERIC, "C");
    const int rides = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir dir;
    Paths folders(dir.filePath(u"Spur"_s), QCoreApplication::applicationDirPath());
    Database database(folders.resolve(AppContext::diaryWindowsPath()));
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    AppContext ctx(folders, database, dialogs, printer);
    ctx.today = [] { return today; };
    startup::prepareDataFolder(ctx);
    addRides(database, rides);

    MaterialStore store(database);
    QElapsedTimer extend;
    extend.start();
    addMaterial(store); // the first write adds the tables and the index over the rides
    const double firstWrite = extend.nsecsElapsed() / 1e6;

    const double figures = bestOf(runs, [&] { store.figures(today).value(); });
    const double worn = bestOf(runs, [&] { store.wornParts().value(); });
    const double window = bestOf(runs, [&] {
        auto *w = new FrmMaterial(ctx, nullptr);
        w->show();
        QCoreApplication::processEvents();
        w->grab(); // the first paint of list and table
        delete w;
    });

    // The same statement in the sqlite3 shell, the two days written in; whole runs of the process.
    QString sql = MaterialStore::figuresStatement();
    sql.replace(sql.indexOf(u'?'), 1, u"'2026-01-01'"_s);
    sql.replace(sql.indexOf(u'?'), 1, u"'2027-01-01'"_s);
    database.close();
    const double shell = bestOf(runs, [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(u"sqlite3"_s, {database.path(), sql});
        p.waitForFinished(-1);
    });
    const double shellStart = bestOf(runs, [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(u"sqlite3"_s, {database.path(), u"SELECT 1"_s});
        p.waitForFinished(-1);
    });

    std::printf("%-60s %10s %10s %8s\n", qPrintable(u"Schritt (%1 Fahrten, 10 Räder, 50 Teile)"_s.arg(rides)),
        "Spurwerk", "Vergleich", "Faktor");
    std::printf("%-60s %7.2f ms %7.0f ms %8.2f\n",
        "Material öffnen, erstes Bild (vs. sqlite3 dieselbe Abfrage)", window, shell, window / shell);
    std::printf("%-60s %7.2f ms %7.0f ms %8.2f\n", "  davon die Abfrage (vs. sqlite3 dieselbe Abfrage)",
        figures, shell, figures / shell);
    std::printf("%-60s %7.2f ms %7.0f ms %8.2f\n", "Abgenutzte Teile für die Statuszeile (vs. sqlite3)", worn,
        shell, worn / shell);
    std::printf("%-60s %7.0f ms\n", "sqlite3 starten (SELECT 1)", shellStart);
    std::printf("%-60s %7.0f ms\n", "erstes Speichern: Tabellen und Index anlegen, 60 Zeilen", firstWrite);
    return 0;
}
