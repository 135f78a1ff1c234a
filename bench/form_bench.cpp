// The window "Form" on a generated diary. Modes:
//   generate <folder> <rides> [years]
//                               a data folder whose diary holds that many rides over the
//                               years up to today (20), two races and one ergometer test a year
//   shot <folder> <png>         the window as it opens, pictured, and its printed page as a PDF
//                               beside the data folder's print texts (to look at it)
//   form <folder> [repeat]      opening the window until its chart is painted, a change of
//                               span ("alles", then "90 Tage") repainted, and a ride stored
//                               while it is open until the chart is painted again (ms)
//   query                       the statement the sqlite3 shell runs beside it
// Each figure is the best of `repeat` runs.

#include "analysis/formchart.h"
#include "analysis/frmform.h"
#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "data/database.h"
#include "data/recordsource.h"
#include "ui/appcontext.h"
#include "ui/widgetboxes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const char *const shellQuery
    = "SELECT substr(Datum, 1, 10) AS Tag, SUM(MIN) FROM [Rad Training] GROUP BY Tag;";

int generate(const QString &folder, int rides, int years)
{
    QDir().mkpath(folder);
    Database db(folder + u"/Spur.mdb"_s);
    if (db.createIfMissing() != Database::State::Ok)
        return 1;
    QSqlDatabase c = db.connection();
    QSqlQuery q(c);
    q.exec(u"BEGIN"_s);
    QRandomGenerator random(25);
    const QDate last = QDate::currentDate();
    const QDate first = last.addYears(-years);
    const qint64 days = first.daysTo(last);
    q.prepare(
        u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN, PulsMax) VALUES (?, ?, ?, ?, ?, ?)"_s);
    for (int i = 0; i < rides; ++i) {
        q.addBindValue(first.addDays(days * i / rides).toString(Qt::ISODate));
        q.addBindValue(u"Runde %1"_s.arg(i % 40));
        q.addBindValue(i % 3 ? u"RR"_s : u"MTB"_s);
        const int minutes = 30 + int(random.bounded(180));
        q.addBindValue(minutes * 0.45);
        q.addBindValue(i % 500 == 7 ? QVariant() : QVariant(double(minutes)));
        q.addBindValue(150 + int(random.bounded(40)));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return 1;
        }
    }
    QSqlQuery m(c);
    const QStringList places
        = {u"Rund um den Kirchberg"_s, u"Bergzeitfahren Oberau"_s, u"Kriterium Altstadt"_s};
    for (int i = 0; i < 2 * years; ++i)
        m.exec(u"INSERT INTO NeuRennen (Datum, Strecke) VALUES ('%1', '%2')"_s.arg(
            first.addDays(days * i / (2 * years) + 120).toString(Qt::ISODate), places.at(i % places.size())));
    for (int i = 0; i < years; ++i)
        m.exec(u"INSERT INTO ErgoTest (Datum, Ort, maxPuls) VALUES ('%1', 'Labor', 188)"_s.arg(
            first.addDays(days * i / years + 50).toString(Qt::ISODate)));
    q.exec(u"COMMIT"_s);
    return 0;
}

// Runs `step` `repeat` times, each after `before`; prints and returns the best in ms.
double best(
    const char *name, int repeat, const std::function<void()> &before, const std::function<void()> &step)
{
    double bestMs = 1e12;
    for (int i = 0; i < repeat; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        step();
        bestMs = std::min(bestMs, t.nsecsElapsed() / 1e6);
    }
    std::printf("%s %.2f\n", name, bestMs);
    return bestMs;
}

int form(const QString &folder, int repeat)
{
    Database db(folder + u"/Spur.mdb"_s);
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    AppContext ctx(Paths(folder, QCoreApplication::applicationDirPath()), db, dialogs, printer);
    FrmForm *w = nullptr;
    best(
        "oeffnen", repeat,
        [&] {
            delete w;
            w = nullptr;
        },
        [&] {
            w = new FrmForm(ctx);
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->show();
            w->chart()->repaint();
        });
    if (!QTest::qWaitForWindowExposed(w))
        std::fprintf(stderr, "window not exposed\n");
    auto *alles = w->findChild<QRadioButton *>(u"optAlles"_s);
    auto *neunzig = w->findChild<QRadioButton *>(u"optNeunzig"_s);
    best(
        "zeitraum_alles", repeat, [&] { neunzig->click(); },
        [&] {
            alles->click();
            w->chart()->repaint();
        });
    best(
        "zeitraum_90", repeat, [&] { alles->click(); },
        [&] {
            neunzig->click();
            w->chart()->repaint();
        });
    // A ride stored through a record source, as the entry window stores it.
    RecordSource source(db);
    QLineEdit date;
    QLineEdit minutes;
    source.setSource({&schema::rides(), {}});
    source.bind(&date, u"Datum"_s, widgetBoxes());
    source.bind(&minutes, u"MIN"_s, widgetBoxes());
    source.refresh();
    int n = 0;
    best(
        "fahrt_gespeichert", repeat,
        [&] {
            source.addNew();
            date.setText(QDate::currentDate().toString(u"dd.MM.yy"_s));
            minutes.setText(QString::number(60 + n++));
        },
        [&] {
            source.updateRecord();
            w->chart()->repaint();
        });
    delete w;
    return 0;
}

int shot(const QString &folder, const QString &png)
{
    Database db(folder + u"/Spur.mdb"_s);
    ScriptedDialogs dialogs;
    QtPrinter printer;
    printer.setForcePdf(true);
    AppContext ctx(Paths(folder, QCoreApplication::applicationDirPath()), db, dialogs, printer);
    FrmForm w(ctx);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        std::fprintf(stderr, "window not exposed\n");
    QApplication::processEvents();
    if (!w.grab().save(png))
        return 1;
    w.findChild<QPushButton *>(u"cmdDrucken"_s)->click();
    for (const ScriptedDialogs::Call &c : dialogs.calls)
        std::printf("%s\n", qPrintable(c.text));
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
    if (mode == u"generate"_s && args.size() >= 4)
        return generate(args[2], args[3].toInt(), args.value(4, u"20"_s).toInt());
    if (mode == u"shot"_s && args.size() == 4)
        return shot(args[2], args[3]);
    if (mode == u"form"_s && args.size() >= 3)
        return form(args[2], args.value(3, u"5"_s).toInt());
    if (mode == u"query"_s) {
        std::printf("%s\n", shellQuery);
        return 0;
    }
    std::fprintf(stderr,
        "usage: form_bench generate <folder> <rides> [years] | shot <folder> <png> | form <folder> [repeat] "
        "| query\n");
    return 2;
}
