// The overview's status line: the year against its goal and the week's riding on a seeded
// diary, today's form and the worn parts, and a line that follows what is written.

#include "app/frmuebersicht.h"
#include "app/statusline.h"
#include "common/testcontext.h"
#include "data/goalstore.h"
#include "data/materialstore.h"
#include "data/trainingloadstore.h"
#include "training/frmkalender.h"
#include "ui/formtexts.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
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

// An overview on a diary of its own, with a fixed day. The context is declared before the window,
// so the window is destroyed first and never outlives the diary it reads.
struct Overview
{
    TestContext t;
    std::unique_ptr<FrmUebersicht> w;

    // Day and rides are in place before the window is built, so whatever it reads while being
    // built already sees them.
    explicit Overview(const QDate &today, const QStringList &seed = {})
    {
        // Captured by value: the function stays in the context long after the constructor's
        // argument is gone.
        t.ctx->today = [today] { return today; };
        t.exec(seed);
        w = std::make_unique<FrmUebersicht>(*t.ctx);
        w->quit = [] {};
    }

    QLabel *status() const { return w->findChild<QLabel *>(u"lblStatus"_s); }

    // Opens the calendar by the overview's own command, so that the two windows are connected as
    // in the program. The result is null if no calendar was opened.
    FrmKalender *calendar()
    {
        w->runCommand(u"frmKalender"_s);
        return qobject_cast<FrmKalender *>(w->openedWindow(u"frmKalender"_s));
    }
};

// Once the modal window of that name is open: runs `look` on it, then accepts or rejects it.
void onModal(const QString &name, std::function<void(QDialog *)> look, bool accept = true)
{
    // Has to be called before the click that opens the window, since that click does not return
    // until the window is closed. The timer goes on ticking in the modal window's event loop and
    // looks every 5 ms.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, look = std::move(look), accept] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != name)
            return;
        // Stopped before `look` runs, as that may process events and would otherwise be entered
        // again. The timer is in the middle of its own signal here, so it is deleted later, not at
        // once.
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

// Goes from the inside out: first the text from given figures and the even pace as plain
// functions, then the whole overview on a seeded diary, and last the occasions on which the line
// has to be read anew. Figures that depend on the day use a fixed date.
class StatusLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 3412.4 of 6000 is 56.9 %, shown as 57. 15 December is day 349, so the pace is 6000 × 349 /
    // 365 = 5737. 310 minutes are 5:10 h. The empty entry among the further parts leaves no
    // separator behind.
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

    // The goal times the day of the year over the year's days. The goals are chosen to make 10 km
    // a day: 3650 over 365 days, 3660 over 366. Day 60 gives 600 on 1 March 2027 but already on 29
    // February 2028, and the last day gives the whole goal.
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

    void overviewLine_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("goals"); // year=km
        QTest::addColumn<QString>("text");
        // The week runs from Monday 28 December to Sunday 3 January: 40 + 3 + 25 = 68 km in 160
        // minutes. The year has 25 + 30 = 55 km, the ride of 4 January included although it lies
        // after today. The goal of 2026 does not carry over.
        QTest::addRow("week across the year, no goal")
            << QDate(2027, 1, 2) << QStringList {u"2026=6000"_s} << u"2027: 55 km · Woche: 68 km, 2:40 h"_s;
        // The rides of 2026 add up to 100 km, 1.7 % of the goal and shown as 2. 30 December is day
        // 364: 6000 × 364 / 365 = 5984. The week still counts the ride of 2 January.
        QTest::addRow("old year with its goal")
            << QDate(2026, 12, 30) << QStringList {u"2026=6000"_s, u"2027=8000"_s}
            << u"2026: 100 km von 6 000 km (2 %, Soll heute 5 984 km) · Woche: 68 km, 2:40 h"_s;
        // Monday 28 September to Sunday 4 October: 20 + 30 = 50 km in 105 minutes, without the
        // ride of Sunday 27 September. Day 274 gives 1000 × 274 / 365 = 751.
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
        // One diary for all the rows. The ride of 31 December carries a time of day, which must
        // not drop it from its year or week.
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
        // The goals come after the window is built but before it is shown, so the line has to be
        // read on showing to include them.
        GoalStore store(*o.t.database);
        for (const QString &g : goals)
            QVERIFY(store.setYearKm(g.section(u'=', 0, 0).toInt(), g.section(u'=', 1).toDouble()));
        o.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.w.get()));
        // Today's form follows the week (its figures are the form chart's own tests).
        const Result<std::optional<double>> value = TrainingLoadStore(*o.t.database).todaysForm(today);
        // Two questions in one: whether the reading worked, and whether there is a form for that
        // day at all. The double dereference below relies on both.
        QVERIFY(value && *value);
        const QString form = formtexts::form(**value);
        QCOMPARE(o.w->statusText(), text + u" · "_s + form);
        // The label may break its text between two parts, with a line feed in place of the
        // separator. Put back, it must be the same text.
        QCOMPARE(o.status()->text().replace(u'\n', u" · "_s), text + u" · "_s + form);
    }

    void lineLiesBelowThePicture()
    {
        Overview o(QDate(2026, 12, 15));
        QVERIFY(GoalStore(*o.t.database).setYearKm(2026, 6000));
        // Storing the goal does not show the window, so the line is brought up to date by hand
        // before its height is measured.
        o.w->updateStatus();
        QLabel *status = o.status();
        QCOMPARE(status->y(), twips(7152));
        QCOMPARE(status->width(), twips(6984));
        // The window grew by the line's height; the buttons and the date keep their places.
        QCOMPARE(o.w->height(), twips(7152) + status->height() + o.w->menuBar()->sizeHint().height());
        // The label is as high as its text needs, so no line of it is cut off.
        QVERIFY(status->height() >= status->sizeHint().height());
        QCOMPARE(o.w->cmdbut(5)->geometry(), twipsRect(6480, 3480, 500, 500));
        QVERIFY(!status->geometry().intersects(o.w->findChild<QLabel *>(u"lblDatum"_s)->geometry()));
    }

    void lineFollowsStoredRides()
    {
        Overview o(QDate(2026, 3, 4));
        o.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.w.get()));
        // With no goal the year stands alone, and with no rides there is no form to show.
        QCOMPARE(o.w->statusText(), u"2026: 0 km · Woche: 0 km, 0:00 h"_s);
        // A writer that says so: the line follows at once.
        o.t.exec({u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-03-03', 42.5, 95)"_s});
        // The SQL above goes past the program's own writers, so the signal they would send is sent
        // here. The wait leaves room for an update that comes a little later.
        Q_EMIT o.t.database->events().ridesChanged();
        // 95 minutes yesterday, the diary's first two days: fitness and fatigue start at 95 / 2,
        // form (95 − 47,5) × (e^(−1/7) − e^(−1/42)) = −5,2.
        QTRY_COMPARE(o.w->statusText(), u"2026: 43 km · Woche: 43 km, 1:35 h · Form −5,2"_s);
        // One that says nothing (the ride browser): the line follows when the overview is seen again.
        o.t.exec({u"UPDATE [Rad Training] SET KM = 100"_s});
        o.w->hide();
        o.w->show();
        // The form stays at −5,2 because it comes from the minutes, which were not changed; only
        // the kilometres move.
        QTRY_COMPARE(o.w->statusText(), u"2026: 100 km · Woche: 100 km, 1:35 h · Form −5,2"_s);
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
        // Limits on either side of what 41 km make of them: 41 of 45 is 91 %, 41 of 40 is 103 %,
        // 41 of 100 is 41 %.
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
        // The tyre due now stands before the chain due soon, although the chain was stored first.
        // The cassette is not named.
        QCOMPARE(o.w->statusText(),
            u"2026: 41 km · Woche: 41 km, 1:35 h · Form −5,2 · Reifen hinten (Rennrad) wechseln · "
            "Kette (Rennrad) bald wechseln"_s);
    }

    // Bringing the line up to date happens without the user asking for it, so a diary that cannot
    // be read empties the line and opens no message.
    void unreadableDiaryLeavesLineEmpty()
    {
        TestContext t(false);
        FrmUebersicht w(*t.ctx);
        w.quit = [] {};
        w.updateStatus();
        QCOMPARE(w.statusText(), QString());
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    // Goals stored from the calendar's goals window: the overview's line follows.
    void lineFollowsGoalsFromTheCalendar()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        FrmKalender *k = o.calendar();
        // Waits for the goals window before the click below opens it. The save button stores the
        // goal; the window is then rejected, so the goal cannot come from accepting it.
        onModal(
            u"frmZiele"_s,
            [](QDialog *d) {
                d->findChild<QLineEdit *>(u"txtKmJahr"_s)->setText(u"2000"_s);
                QTest::mouseClick(d->findChild<QPushButton *>(u"cmdSpeichern"_s), Qt::LeftButton);
            },
            false);
        QTest::mouseClick(k->findChild<QPushButton *>(u"cmdZiele"_s), Qt::LeftButton);
        // The seven rides of 2026 make 30 + 20.5 + 42.5 + 10 + 15 + 50 + 20 = 188 km, and 9.4 % of
        // 2000 is shown as 9. The race adds nothing. Only the start is compared, as pace, week and
        // form are tested elsewhere.
        QTRY_VERIFY(o.w->statusText().startsWith(u"2026: 188 km von 2 000 km (9 %"_s));
    }
};

QTEST_MAIN(StatusLineTest)

#include "statusline_test.moc"
