// The overview's status line and the calendar: the year against its goal and the week's
// riding on a seeded diary, the month grid with its week and month sums, double-clicking a
// day with one, several and no ride, and the goals window with good and bad input.

#include "analysis/formtexts.h"
#include "analysis/frmkalender.h"
#include "analysis/frmziele.h"
#include "analysis/statusline.h"
#include "app/frmuebersicht.h"
#include "common/testcontext.h"
#include "common/testmain.h"
#include "data/goalstore.h"
#include "data/materialstore.h"
#include "records/recordwindow.h"
#include "ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// March 2026 starts on a Sunday: its grid runs from Monday 23 February to Sunday 5 April.
const QStringList marchDiary = {
    u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, [MIN]) VALUES ('2026-02-24', 'Hausrunde', 'RR', 30, 60)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-01', 'MTB', 20.5, 75)"_s,
    u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, [MIN]) VALUES ('2026-03-02', 'Seerunde', 'RR', 42.5, 90)"_s,
    u"INSERT INTO NeuRennen (Datum, Strecke, Art, Zeit) VALUES ('2026-03-02', 'Rund um Köln', 'RR', 110)"_s,
    u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('2026-03-02', 'Labor')"_s,
    u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, [MIN]) VALUES ('2026-03-04', 'Kurz', 'RR', 10, 30)"_s,
    u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM) VALUES ('2026-03-04', 'Wald', 'MTB', 15)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-31 18:30:00', 'RR', 50, 100)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-04-01', 'RR', 20, 40)"_s,
};

// Holds a diary and the overview window on it. The order of the members matters: w is destroyed
// before t, whose context it was built with.
struct Overview
{
    TestContext t;
    std::unique_ptr<FrmUebersicht> w;

    explicit Overview(const QDate &today, const QStringList &seed = {})
    {
        // The clock is replaced and the diary filled before the window is built, so nothing it
        // reads while being built depends on the real date or an empty diary.
        t.ctx->today = [today] { return today; };
        t.exec(seed);
        w = std::make_unique<FrmUebersicht>(*t.ctx);
        // Replaced by an empty function, so that a window calling it can't end the test run.
        w->quit = [] {};
    }

    QLabel *status() const { return w->findChild<QLabel *>(u"lblStatus"_s); }

    // Goes through the overview's own command, so that the two windows are connected as in the
    // program. The result is null if no such window was opened or if it is of another class.
    FrmKalender *calendar()
    {
        w->runCommand(u"frmKalender"_s);
        return qobject_cast<FrmKalender *>(w->openedWindow(u"frmKalender"_s));
    }
};

// Once the modal window of that name is open: runs `look` on it, then accepts or rejects it.
void onModal(const QString &name, std::function<void(QDialog *)> look, bool accept = true)
{
    // Must be called before the action that opens the window: a modal window runs its own event
    // loop, and this timer ticks inside it every 5 ms until the active modal window has the wanted
    // name. Other modal windows are left alone, so several waits can be pending at once.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, look = std::move(look), accept] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != name)
            return;
        // Stopped before `look` runs, since `look` may click or open another window and so process
        // events; a further tick would then run it twice. deleteLater() is used because this
        // lambda, with its captures, belongs to the timer that is just calling it.
        timer->stop();
        timer->deleteLater();
        look(d);
        if (accept)
            d->accept();
        else
            d->reject();
    });
    timer->start();
}

} // namespace

class StatusLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The figures round to whole km: 3412.4 of 6000 is 56.9 %, shown as 57 %. 15 December is day
    // 349, so the even pace is 6000 × 349 / 365 = 5737 km. 310 minutes read 5:10 h. The empty
    // further part must vanish together with its separator.
    void exampleWithFurtherParts()
    {
        StatusInput in;
        in.today = QDate(2026, 12, 15);
        in.yearKm = 3412.4;
        in.yearGoalKm = 6000;
        in.weekKm = 141.6;
        in.weekMinutes = 310;
        in.further = {u"Form +4,2"_s, QString(), u"Kette (Rennrad) bald wechseln"_s};
        QCOMPARE(statusline::text(in),
            u"2026: 3 412 km von 6 000 km (57 %, Soll heute 5 737 km) · Woche: 142 km, 5:10 h · Form +4,2 · "
            "Kette (Rennrad) bald wechseln"_s);
    }

    // The pace is goal × day of the year / days in the year, with today counted in full. The goals
    // make it 10 km a day: 3650 over 365 days and 3660 over 366. So 1 March is day 60 and 600 km
    // in 2027, but day 61 and 610 km in 2028.
    void evenPace_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<double>("goal");
        QTest::addColumn<double>("pace");
        QTest::addRow("1 January") << QDate(2026, 1, 1) << 3650.0 << 10.0;
        QTest::addRow("1 March") << QDate(2027, 3, 1) << 3650.0 << 600.0;
        QTest::addRow("leap day") << QDate(2028, 2, 29) << 3660.0 << 600.0;
        QTest::addRow("1 March, leap year") << QDate(2028, 3, 1) << 3660.0 << 610.0;
        QTest::addRow("31 December, leap year") << QDate(2028, 12, 31) << 3660.0 << 3660.0;
    }

    void evenPace()
    {
        QFETCH(QDate, today);
        QFETCH(double, goal);
        QFETCH(double, pace);
        QCOMPARE(statusline::evenPace(goal, today), pace);
    }

    // Weeks run from Monday to Sunday and ignore the turn of month and year. For 2 January 2027
    // that is 28 December to 3 January: 40 + 3 + 25 = 68 km and 80 + 20 + 60 = 160 minutes. The
    // year takes in rides after today too: 25 + 30 = 55 km, although the second is on 4 January.
    void overviewLine_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("goals"); // year=km
        QTest::addColumn<QString>("text");
        QTest::addRow("week across the year, no goal")
            << QDate(2027, 1, 2) << QStringList {u"2026=6000"_s} << u"2027: 55 km · Woche: 68 km, 2:40 h"_s;
        QTest::addRow("old year with its goal")
            << QDate(2026, 12, 30) << QStringList {u"2026=6000"_s, u"2027=8000"_s}
            << u"2026: 100 km von 6 000 km (2 %, Soll heute 5 984 km) · Woche: 68 km, 2:40 h"_s;
        // 1 October 2026 is a Thursday, so its week starts on 28 September: 20 + 30 = 50 km, and
        // the ride of Sunday the 27th stays out. The pace on day 274 is 1000 × 274 / 365 = 750.7,
        // shown as 751.
        QTest::addRow("week across the month")
            << QDate(2026, 10, 1) << QStringList {u"2026=1000"_s}
            << u"2026: 100 km von 1 000 km (10 %, Soll heute 751 km) · Woche: 50 km, 1:45 h"_s;
        QTest::addRow("leap year's even pace")
            << QDate(2028, 2, 29) << QStringList {u"2028=3660"_s}
            << u"2028: 0 km von 3 660 km (0 %, Soll heute 600 km) · Woche: 0 km, 0:00 h"_s;
    }

    void overviewLine()
    {
        QFETCH(QDate, today);
        QFETCH(QStringList, goals);
        QFETCH(QString, text);
        Overview o(today,
            {
                u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-09-27', 7, 7)"_s,
                u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-09-28', 20, 45)"_s,
                u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-10-01', 30, 60)"_s,
                u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-12-28', 40, 80)"_s,
                u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-12-31 18:30:00', 3, 20)"_s,
                u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2027-01-02', 25, 60)"_s,
                u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2027-01-04', 30, 60)"_s,
            });
        // The goals are stored when the window already exists but before it is shown, so the line
        // must be worked out on showing. Each entry is split at '=', as in "2026=6000".
        GoalStore store(*o.t.database);
        for (const QString &g : goals)
            QVERIFY(store.setYearKm(g.section(u'=', 0, 0).toInt(), g.section(u'=', 1).toDouble()));
        o.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.w.get()));
        // Today's form follows the week (its figures are the form chart's own tests).
        const QString form = formtexts::todaysForm(*o.t.database, today);
        // The expected form text comes from the same function the program offers, so this check
        // makes sure that it isn't empty; otherwise the comparisons below could pass without a
        // form.
        QVERIFY(form.startsWith(u"Form "_s));
        QCOMPARE(o.w->statusText(), text + u" · "_s + form);
        // The label breaks the line between parts where statusText() has the separator, so line
        // breaks are turned back before comparing.
        QCOMPARE(o.status()->text().replace(u'\n', u" · "_s), text + u" · "_s + form);
    }

    void lineLiesBelowThePicture()
    {
        Overview o(QDate(2026, 12, 15));
        QVERIFY(GoalStore(*o.t.database).setYearKm(2026, 6000));
        // The window isn't shown in this test, so the line is filled by hand before its height is
        // measured.
        o.w->updateStatus();
        QLabel *status = o.status();
        QCOMPARE(status->y(), twips(7152));
        QCOMPARE(status->width(), twips(6984));
        // The window grew by the line's height; the buttons and the date keep their places.
        QCOMPARE(o.w->height(), twips(7152) + status->height() + o.w->menuBar()->sizeHint().height());
        QVERIFY(status->height() >= status->sizeHint().height());
        QCOMPARE(o.w->cmdbut(5)->geometry(), twipsRect(6480, 3480, 500, 500));
        QVERIFY(!status->geometry().intersects(o.w->findChild<QLabel *>(u"lblDatum"_s)->geometry()));
    }

    void lineFollowsStoredRides()
    {
        Overview o(QDate(2026, 3, 4));
        o.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.w.get()));
        // With no ride in the diary there is no form part at all, rather than a form of 0.
        QCOMPARE(o.w->statusText(), u"2026: 0 km · Woche: 0 km, 0:00 h"_s);
        // A writer that says so: the line follows at once.
        o.t.exec({u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-03-03', 42.5, 95)"_s});
        Q_EMIT o.t.database->events().ridesChanged();
        // 95 minutes yesterday: form 95 × (e^(−1/7) − e^(−1/42)) = −10,4.
        QTRY_COMPARE(o.w->statusText(), u"2026: 43 km · Woche: 43 km, 1:35 h · Form −10,4"_s);
        // One that says nothing (the ride browser): the line follows when the overview is seen again.
        o.t.exec({u"UPDATE [Rad Training] SET KM = 100"_s});
        o.w->hide();
        o.w->show();
        // The update changed the kilometres and left the 95 minutes, so the week's time and the
        // form stay while both distances change. 42.5 km had been rounded up to 43 before.
        QTRY_COMPARE(o.w->statusText(), u"2026: 100 km · Woche: 100 km, 1:35 h · Form −10,4"_s);
    }

    void lineNamesWornParts()
    {
        Overview o(QDate(2026, 3, 4));
        MaterialStore material(*o.t.database);
        material::Bike rennrad;
        rennrad.name = u"Rennrad"_s;
        rennrad.art = u"RR"_s;
        const Result<qint64> bike = material.saveBike(rennrad);
        QVERIFY(bike);
        for (const auto &[name, limit] : {std::pair {u"Kette"_s, 45.0}, std::pair {u"Reifen hinten"_s, 40.0},
                 std::pair {u"Kassette"_s, 100.0}}) {
            material::Part part;
            part.bike = *bike;
            part.name = name;
            part.montiert = QDate(2026, 1, 1);
            part.limitKm = limit;
            QVERIFY(material.savePart(part));
        }
        // 41 km: the chain at 91 % is due soon, the tyre at 103 % now, the cassette at 41 % not yet.
        o.t.exec(
            {u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-03', 'rr ', 41, 95)"_s});
        o.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.w.get()));
        // The tyre comes before the chain although it was saved after it: what is due now goes
        // ahead of what is due soon.
        QCOMPARE(o.w->statusText(),
            u"2026: 41 km · Woche: 41 km, 1:35 h · Form −10,4 · Reifen hinten (Rennrad) wechseln · "
            "Kette (Rennrad) bald wechseln"_s);
    }

    // The line is an extra on the overview, so a diary that can't be read must give an empty text
    // and no message; the empty list of dialog calls proves the latter.
    void unreadableDiaryLeavesLineEmpty()
    {
        TestContext t(false);
        FrmUebersicht w(*t.ctx);
        w.quit = [] {};
        w.updateStatus();
        QCOMPARE(w.statusText(), QString());
        QVERIFY(t.dialogs.calls.isEmpty());
    }
};

class CalendarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void monthGrid()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        QVERIFY(GoalStore(*o.t.database).setYearKm(2026, 2000));
        QVERIFY(GoalStore(*o.t.database).setWeekHours(8));
        FrmKalender *k = o.calendar();
        QVERIFY(k && k->isVisible());
        QCOMPARE(k->windowTitle(), u"Kalender"_s);
        QCOMPARE(k->findChild<QLabel *>(u"lblMonat"_s)->text(), u"März 2026"_s);
        QStringList heads;
        for (int c = 0; c < 8; ++c)
            heads << k->findChild<QLabel *>(u"lblKopf(%1)"_s.arg(c))->text();
        QCOMPARE(heads.join(u','), u"Montag,Dienstag,Mittwoch,Donnerstag,Freitag,Samstag,Sonntag,Woche"_s);
        // 1 March is the last day of its week, so the month touches six weeks, 42 days in all.
        // Days outside March are filled as well, but the first day after the grid has no cell and
        // gives null.
        QCOMPARE(k->weeksShown(), 6);
        QCOMPARE(k->dayCell(QDate(2026, 2, 24))->entries(), u"30 km RR"_s);
        QCOMPARE(
            k->dayCell(QDate(2026, 3, 2))->entries(), u"42,5 km RR\nRennen: Rund um Köln\nErgotest: Labor"_s);
        QCOMPARE(k->dayCell(QDate(2026, 3, 4))->entries(), u"10 km RR\n15 km MTB"_s);
        QCOMPARE(k->dayCell(QDate(2026, 3, 31))->entries(), u"50 km RR"_s);
        QCOMPARE(k->dayCell(QDate(2026, 3, 3))->entries(), QString());
        QVERIFY(!k->dayCell(QDate(2026, 4, 6)));
        // Today is framed, the others not.
        QCOMPARE(k->dayCell(QDate(2026, 3, 4))->lineWidth(), 3);
        QCOMPARE(k->dayCell(QDate(2026, 3, 5))->lineWidth(), 1);
        // Week sums include the neighbouring months' days. KW 9 is 30 + 20.5 = 50.5 km, shown as
        // 51, and 60 + 75 = 135 minutes. KW 10 has 67.5 km but 120 minutes, since the ride 'Wald'
        // has no time and the race's 110 minutes aren't added. The load equals the minutes here,
        // and a week without rides has no load line.
        QStringList weeks;
        for (int w = 0; w < 6; ++w)
            weeks << k->weekCell(w)->text().replace(u'\n', u'|');
        QCOMPARE(weeks,
            (QStringList {u"KW 9|51 km|2:15 h|Ziel 8 h|Last 135"_s, u"KW 10|68 km|2:00 h|Ziel 8 h|Last 120"_s,
                u"KW 11|0 km|0:00 h|Ziel 8 h"_s, u"KW 12|0 km|0:00 h|Ziel 8 h"_s,
                u"KW 13|0 km|0:00 h|Ziel 8 h"_s, u"KW 14|70 km|2:20 h|Ziel 8 h|Last 140"_s}));
        // The month sum leaves out February and April: 20.5 + 42.5 + 10 + 15 + 50 = 138 km, 75 +
        // 90 + 30 + 100 = 295 minutes, and 138 / 2000 = 6.9 %. Race and test aren't counted as
        // rides.
        QCOMPARE(k->findChild<QLabel *>(u"lblSumme"_s)->text(),
            u"März 2026: 138 km, 4:55 h, 5 Fahrten, 6,9 % des Jahresziels von 2 000 km"_s);
    }

    void weekLoadWhereKnown()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        FrmKalender k(*o.t.ctx);
        // The function is asked with the Monday of each week; nullopt means unknown and drops the
        // "Last" line instead of showing 0. No goals are stored here, so the "Ziel" line and the
        // share of the year's goal are missing too.
        k.weekLoad = [](const QDate &monday) -> std::optional<double> {
            if (monday == QDate(2026, 3, 2))
                return 312.4;
            return std::nullopt;
        };
        // The constructor has already filled the cells with the former load function, so they must
        // be filled again.
        k.refresh();
        QCOMPARE(k.weekCell(1)->text(), u"KW 10\n68 km\n2:00 h\nLast 312"_s);
        QCOMPARE(k.weekCell(0)->text(), u"KW 9\n51 km\n2:15 h"_s);
        QCOMPARE(k.findChild<QLabel *>(u"lblSumme"_s)->text(), u"März 2026: 138 km, 4:55 h, 5 Fahrten"_s);
    }

    void turningMonths_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("title");
        QTest::addRow("Page Down") << u"PgDown"_s << u"April 2026"_s;
        QTest::addRow("Page Up") << u"PgUp"_s << u"Februar 2026"_s;
        QTest::addRow("Ctrl+Page Up") << u"Ctrl+PgUp"_s << u"März 2025"_s;
        QTest::addRow("button back") << u"cmdZurueck"_s << u"Februar 2026"_s;
        QTest::addRow("button year on") << u"cmdJahrVor"_s << u"März 2027"_s;
    }

    void turningMonths()
    {
        QFETCH(QString, how);
        QFETCH(QString, title);
        Overview o(QDate(2026, 3, 4), marchDiary);
        FrmKalender *k = o.calendar();
        QVERIFY(QTest::qWaitForWindowActive(k));
        // The column holds either a button's object name, known by its "cmd", or a key sequence.
        // Keys need the active window, hence the wait above. cmdHeute must then lead back to
        // today's month from wherever the row went.
        if (how.startsWith(u"cmd"_s))
            QTest::mouseClick(k->findChild<QPushButton *>(how), Qt::LeftButton);
        else
            QTest::keySequence(k, QKeySequence(how));
        QCOMPARE(k->findChild<QLabel *>(u"lblMonat"_s)->text(), title);
        QTest::mouseClick(k->findChild<QPushButton *>(u"cmdHeute"_s), Qt::LeftButton);
        QCOMPARE(k->findChild<QLabel *>(u"lblMonat"_s)->text(), u"März 2026"_s);
    }

    // December 2026 starts on a Tuesday, so its grid runs from 30 November to 3 January, five
    // weeks. The last one is ISO week 53 and holds both rides: 40 + 25 = 65 km and 140 minutes.
    // January's grid starts with the same week and must show the same sums, while each month
    // counts just its own ride.
    void decemberIntoJanuary()
    {
        Overview o(QDate(2026, 12, 31),
            {u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2027-01-02', 'RR', 25, 60)"_s,
                u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-12-28', 'RR', 40, 80)"_s});
        FrmKalender k(*o.t.ctx);
        QCOMPARE(k.weeksShown(), 5);
        QCOMPARE(k.dayCell(QDate(2027, 1, 2))->entries(), u"25 km RR"_s);
        QCOMPARE(k.weekCell(4)->text(), u"KW 53\n65 km\n2:20 h\nLast 140"_s);
        QCOMPARE(k.findChild<QLabel *>(u"lblSumme"_s)->text(), u"Dezember 2026: 40 km, 1:20 h, 1 Fahrt"_s);
        k.turn(1);
        QCOMPARE(k.weekCell(0)->text(), u"KW 53\n65 km\n2:20 h\nLast 140"_s);
        QCOMPARE(k.findChild<QLabel *>(u"lblSumme"_s)->text(), u"Januar 2027: 25 km, 1:00 h, 1 Fahrt"_s);
    }

    void doubleClickOneRideOpensItInTheBrowser()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        FrmKalender *k = o.calendar();
        QString shown;
        onModal(u"frmAltTE"_s, [&](QDialog *d) {
            shown = d->findChild<QLineEdit *>(u"txtFields(1)"_s)->text() + u'|'
                + d->findChild<QLineEdit *>(u"txtFields(3)"_s)->text();
        });
        // 24 February lies outside the month shown, so this also checks that the neighbouring
        // month's days can be opened.
        QTest::mouseDClick(k->dayCell(QDate(2026, 2, 24)), Qt::LeftButton);
        QCOMPARE(shown, u"Hausrunde|30"_s);
        QVERIFY(o.w->DBOpened());
    }

    void doubleClickSeveralRidesLetsChoose()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        FrmKalender *k = o.calendar();
        QStringList listed;
        QString shown;
        onModal(u"frmFahrtWahl"_s, [&](QDialog *d) {
            auto *list = d->findChild<QListWidget *>(u"lstFahrten"_s);
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            list->setCurrentRow(1);
            // The wait for the browser is set up inside the first one, because onModal accepts the
            // choice as soon as `look` returns and the browser opens after that. Row 1 is the
            // second ride of the day, 'Wald'.
            onModal(u"frmAltTE"_s, [&](QDialog *browser) {
                shown = browser->findChild<QLineEdit *>(u"txtFields(1)"_s)->text();
            });
        });
        QTest::mouseDClick(k->dayCell(QDate(2026, 3, 4)), Qt::LeftButton);
        QTRY_COMPARE(shown, u"Wald"_s);
        QCOMPARE(listed, (QStringList {u"10 km RR"_s, u"15 km MTB"_s}));

        // Cancelled: no browser.
        onModal(
            u"frmFahrtWahl"_s, [](QDialog *) {}, false);
        QTest::mouseDClick(k->dayCell(QDate(2026, 3, 4)), Qt::LeftButton);
        // openedWindow may still return the browser from the first half of the test, so a hidden
        // window counts as not opened.
        QVERIFY(!o.w->openedWindow(u"frmAltTE"_s) || !o.w->openedWindow(u"frmAltTE"_s)->isVisible());
    }

    void doubleClickEmptyDayStartsANewRide()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        FrmKalender *k = o.calendar();
        QString date;
        QString weekday;
        QString focus;
        onModal(
            u"frmNeuTE"_s,
            [&](QDialog *d) {
                date = d->findChild<QLineEdit *>(u"txtDatum(0)"_s)->text();
                auto *box = d->findChild<QLineEdit *>(u"Text1"_s);
                weekday = box->isVisibleTo(d) ? box->text() : QString();
                // The focus may lie on the line edit inside the combo box, so the parents are
                // searched up to the box itself.
                for (QWidget *f = d->focusWidget(); f; f = f->parentWidget())
                    if (f->objectName() == u"Combo1"_s)
                        focus = f->objectName();
                // Typed on: the ride is stored on that day.
                d->findChild<QComboBox *>(u"Combo1"_s)->setEditText(u"Neu"_s);
                d->findChild<QLineEdit *>(u"txtFields(3)"_s)->setText(u"12"_s);
                d->findChild<QLineEdit *>(u"txtFields(4)"_s)->setText(u"30"_s);
                // The window's own button stores the ride and closes it; therefore onModal is told
                // not to accept the window afterwards.
                QTest::mouseClick(d->findChild<QPushButton *>(u"cmdClose"_s), Qt::LeftButton);
            },
            false);
        QTest::mouseDClick(k->dayCell(QDate(2026, 3, 5)), Qt::LeftButton);
        QCOMPARE(date, u"05.03.26"_s);
        QCOMPARE(weekday, u"Donnerstag"_s);
        QCOMPARE(focus, u"Combo1"_s);
        QCOMPARE(o.t.rows(u"SELECT Datum, Strecke, KM FROM [Rad Training] WHERE Strecke = 'Neu'"_s),
            QStringList {u"2026-03-05|Neu|12"_s});
        // The calendar shows it once the window is closed.
        QCOMPARE(k->dayCell(QDate(2026, 3, 5))->entries(), u"12 km"_s);
    }
};

class GoalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Typed goals are kept per year while the user switches, and one click stores them together.
    // "6.000" is read the German way, as 6000, and "7,5" is stored as 7.5. A year without a goal
    // shows an empty box.
    void storedPerYear()
    {
        TestContext t;
        QVERIFY(GoalStore(*t.database).setYearKm(2025, 5000));
        FrmZiele w(*t.ctx, 2026);
        auto *km = w.findChild<QLineEdit *>(u"txtKmJahr"_s);
        auto *year = w.findChild<QSpinBox *>(u"spnJahr"_s);
        QCOMPARE(km->text(), QString());
        km->setText(u"6.000"_s);
        year->setValue(2025);
        QCOMPARE(km->text(), u"5000"_s);
        km->setText(u"5500"_s);
        year->setValue(2026);
        QCOMPARE(km->text(), u"6.000"_s); // what was typed stays until it is stored
        w.findChild<QLineEdit *>(u"txtStundenWoche"_s)->setText(u"7,5"_s);
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdSpeichern"_s), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(t.rows(u"SELECT Name, Wert FROM Einstellungen ORDER BY Name"_s),
            (QStringList {u"ziel/km/2025|5500"_s, u"ziel/km/2026|6000"_s, u"ziel/stunden/woche|7.5"_s}));
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    // One box is wrong in each row and the other good, so the message shows which one was refused.
    // "6000km" must fail although it starts with a number, and 169 is the first whole number above
    // the 7 × 24 = 168 hours of a week.
    void badInput_data()
    {
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("message");
        const QString kmMessage
            = u"Das Jahresziel für 2026 muss eine Zahl ab 0 sein, z.B. 6000 (Kilometer).\r\n"
              "Leer oder 0: kein Ziel."_s;
        const QString hoursMessage
            = u"Die Stunden pro Woche müssen eine Zahl von 0 bis 168 sein, z.B. 7,5.\r\n"
              "Leer oder 0: kein Ziel."_s;
        QTest::addRow("letters") << u"viel"_s << u"8"_s << kmMessage;
        QTest::addRow("negative km") << u"-500"_s << u"8"_s << kmMessage;
        QTest::addRow("number and letters") << u"6000km"_s << u"8"_s << kmMessage;
        QTest::addRow("negative hours") << u"6000"_s << u"-1"_s << hoursMessage;
        QTest::addRow("more hours than a week has") << u"6000"_s << u"169"_s << hoursMessage;
        QTest::addRow("hours in letters") << u"6000"_s << u"acht"_s << hoursMessage;
    }

    void badInput()
    {
        QFETCH(QString, km);
        QFETCH(QString, hours);
        QFETCH(QString, message);
        TestContext t;
        // A goal stored beforehand shows whether anything was written: with 6000 km and -1 hours
        // the row must still say 4000, so both boxes have to be checked before the first is
        // stored.
        QVERIFY(GoalStore(*t.database).setYearKm(2026, 4000));
        FrmZiele w(*t.ctx, 2026);
        w.show();
        w.findChild<QLineEdit *>(u"txtKmJahr"_s)->setText(km);
        w.findChild<QLineEdit *>(u"txtStundenWoche"_s)->setText(hours);
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdSpeichern"_s), Qt::LeftButton);
        QCOMPARE(t.dialogs.lastMessage().text, message);
        QCOMPARE(t.dialogs.lastMessage().title, u"Ziele"_s);
        QVERIFY(w.isVisible());
        // Nothing stored, the good box neither.
        QCOMPARE(t.rows(u"SELECT Name, Wert FROM Einstellungen ORDER BY Name"_s),
            QStringList {u"ziel/km/2026|4000"_s});
    }

    // One goal is removed by an empty box, the other by 0. In both cases the row must go from
    // Einstellungen, not stay with the value 0.
    void emptyOrZeroRemovesTheGoal()
    {
        TestContext t;
        QVERIFY(GoalStore(*t.database).setYearKm(2026, 4000));
        QVERIFY(GoalStore(*t.database).setWeekHours(6));
        FrmZiele w(*t.ctx, 2026);
        QCOMPARE(w.findChild<QLineEdit *>(u"txtStundenWoche"_s)->text(), u"6"_s);
        w.findChild<QLineEdit *>(u"txtKmJahr"_s)->clear();
        w.findChild<QLineEdit *>(u"txtStundenWoche"_s)->setText(u"0"_s);
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdSpeichern"_s), Qt::LeftButton);
        QCOMPARE(t.rows(u"SELECT Name FROM Einstellungen"_s), QStringList());
    }

    void openedFromTheCalendar()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        FrmKalender *k = o.calendar();
        onModal(
            u"frmZiele"_s,
            [](QDialog *d) {
                QCOMPARE(d->windowTitle(), u"Ziele"_s);
                d->findChild<QLineEdit *>(u"txtKmJahr"_s)->setText(u"2000"_s);
                QTest::mouseClick(d->findChild<QPushButton *>(u"cmdSpeichern"_s), Qt::LeftButton);
            },
            false);
        QTest::mouseClick(k->findChild<QPushButton *>(u"cmdZiele"_s), Qt::LeftButton);
        // The calendar must refresh after the goals window closes, as it was opened before there
        // was a goal. The year has 188 km in the seeded diary, 50 of them outside March; 188 /
        // 2000 = 9.4 % is shown as 9 % in the overview's line, whereas the calendar keeps one
        // decimal.
        QTRY_COMPARE(k->findChild<QLabel *>(u"lblSumme"_s)->text(),
            u"März 2026: 138 km, 4:55 h, 5 Fahrten, 6,9 % des Jahresziels von 2 000 km"_s);
        // The overview's line follows the new goal.
        QTRY_VERIFY(o.w->statusText().startsWith(u"2026: 188 km von 2 000 km (9 %"_s));
    }
};

// Three test classes share this program. QTEST_MAIN defines main() and so could serve just one of
// them.
SPURWERK_TEST(StatusLineTest)
SPURWERK_TEST(CalendarTest)
SPURWERK_TEST(GoalsTest)

#include "kalender_test.moc"
