// The calendar: the month grid with its week and month sums, turning months, and what a
// double-click on a day with one, several and no ride asks of the program's navigation.

#include "common/testcontext.h"
#include "data/goalstore.h"
#include "training/frmkalender.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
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

// The calendar alone on a seeded diary, its ways to a ride recorded.
struct Calendar
{
    // Declared before the window, so it is destroyed after it: the window is built on this context
    // and must not outlive it.
    TestContext t;
    // Held by pointer so that the constructor can build it after the clock, diary and navigation
    // are set up.
    std::unique_ptr<FrmKalender> k;
    QList<qint64> browsed;
    QList<QDate> entered;
    // Both navigation handlers add to this list, so its size counts browse and enter requests
    // together.
    QList<QWidget *> askedFrom;

    explicit Calendar(const QDate &today, const QStringList &seed = marchDiary)
    {
        // A fixed today keeps the tests independent of the real date; it decides which month opens
        // and which cell is framed.
        t.ctx->today = [today] { return today; };
        t.exec(seed);
        // Stands in for the program's ride browser and only records the request. The handlers
        // capture this, so the struct has to stay where it was built.
        t.ctx->navigate.browseRide = [this](qint64 ride, QWidget *from) {
            browsed << ride;
            askedFrom << from;
        };
        t.ctx->navigate.enterRide = [this](const QDate &day, QWidget *from) {
            entered << day;
            askedFrom << from;
        };
        // Comes last because the window reads the diary while it is being built: tests check its
        // cells without showing or refreshing it first.
        k = std::make_unique<FrmKalender>(*t.ctx);
    }

    FrmKalender *shown()
    {
        k->show();
        k->activateWindow();
        // QVERIFY returns without a value on failure, which a function returning a pointer cannot
        // do. The lambda takes that return: the failure is still recorded, and the window is
        // handed back regardless.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(k.get())); }();
        return k.get();
    }

    qint64 rideOn(const QString &day, const QString &route)
    {
        // date() drops a time of day stored in Datum, so a ride at 18:30 is found by its day too.
        // Without a match the text is empty and the result is 0.
        return t
            .rows(u"SELECT rowid FROM [Rad Training] WHERE date(Datum) = '%1' AND Strecke = '%2'"_s.arg(
                day, route))
            .value(0)
            .toLongLong();
    }
};

// Once the modal window of that name is open: runs `look` on it, then accepts or rejects it.
void onModal(const QString &name, std::function<void(QDialog *)> look, bool accept = true)
{
    // Call this before the click that opens the window. It returns at once, and the timer polls
    // from the event loop, including the one a modal window runs. It lives on the heap because it
    // outlasts this call.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, look = std::move(look), accept] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // No modal window yet, or a different one: look again at the next tick.
        if (!d || d->objectName() != name)
            return;
        // Stopped before look runs, so that events handled inside look cannot start it a second
        // time. deleteLater is needed because this code runs inside the timer's own signal.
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

// Each test builds its own Calendar, so the diary, goals and recorded requests of one never reach
// the next.
class CalendarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void monthGrid()
    {
        Calendar c(QDate(2026, 3, 4));
        // The goals are stored after the window has read its data, so they show only after the
        // refresh below.
        QVERIFY(GoalStore(*c.t.database).setYearKm(2026, 2000));
        QVERIFY(GoalStore(*c.t.database).setWeekHours(8));
        c.k->refresh();
        FrmKalender *k = c.shown();
        QCOMPARE(k->windowTitle(), u"Kalender"_s);
        QCOMPARE(k->findChild<QLabel *>(u"lblMonat"_s)->text(), u"März 2026"_s);
        QStringList heads;
        // Seven weekdays and, as column 7, the heading of the week sums. This c hides the Calendar
        // inside the loop.
        for (int c = 0; c < 8; ++c)
            heads << k->findChild<QLabel *>(u"lblKopf(%1)"_s.arg(c))->text();
        QCOMPARE(heads.join(u','), u"Montag,Dienstag,Mittwoch,Donnerstag,Freitag,Samstag,Sonntag,Woche"_s);
        // 23 February to 5 April is 42 days, so six rows.
        QCOMPARE(k->weeksShown(), 6);
        QCOMPARE(k->dayCell(QDate(2026, 2, 24))->entries(), u"30 km RR"_s);
        // One line for each entry of the day: the ride first, then the race, then the test.
        QCOMPARE(
            k->dayCell(QDate(2026, 3, 2))->entries(), u"42,5 km RR\nRennen: Rund um Köln\nErgotest: Labor"_s);
        QCOMPARE(k->dayCell(QDate(2026, 3, 4))->entries(), u"10 km RR\n15 km MTB"_s);
        // This ride is stored with a time of day and still has to land on its date.
        QCOMPARE(k->dayCell(QDate(2026, 3, 31))->entries(), u"50 km RR"_s);
        QCOMPARE(k->dayCell(QDate(2026, 3, 3))->entries(), QString());
        // 6 April is the day after the last cell, and a day outside the grid gives null.
        QVERIFY(!k->dayCell(QDate(2026, 4, 6)));
        // Today is framed, the others not.
        QCOMPARE(k->dayCell(QDate(2026, 3, 4))->lineWidth(), 3);
        QCOMPARE(k->dayCell(QDate(2026, 3, 5))->lineWidth(), 1);
        QStringList weeks;
        for (int w = 0; w < 6; ++w)
            weeks << k->weekCell(w)->text().replace(u'\n', u'|');
        // Week sums include the days of neighbouring months. KW 9 is 30 + 20.5 = 50.5 km, shown as
        // 51, and 60 + 75 = 135 minutes. In KW 10 the ride without minutes adds its 15 km but no
        // time, and the race's 110 minutes stay out. A week without rides has no Belastung line.
        QCOMPARE(weeks,
            (QStringList {u"KW 9|51 km|2:15 h|Ziel 8 h|Belastung 135"_s,
                u"KW 10|68 km|2:00 h|Ziel 8 h|Belastung 120"_s, u"KW 11|0 km|0:00 h|Ziel 8 h"_s,
                u"KW 12|0 km|0:00 h|Ziel 8 h"_s, u"KW 13|0 km|0:00 h|Ziel 8 h"_s,
                u"KW 14|70 km|2:20 h|Ziel 8 h|Belastung 140"_s}));
        // The month sum takes March alone: 20.5 + 42.5 + 10 + 15 + 50 = 138 km and 75 + 90 + 30 +
        // 100 = 295 minutes. The rides of 24 February and 1 April are left out, and 138 of 2000 km
        // is 6.9 %.
        QCOMPARE(k->findChild<QLabel *>(u"lblSumme"_s)->text(),
            u"März 2026: 138 km, 4:55 h, 5 Fahrten, 6,9 % des Jahresziels von 2 000 km"_s);
    }

    // No goals are stored here, so the week cells lack the Ziel line and the month sum ends
    // without a percentage.
    void weekLoadWhereKnown()
    {
        Calendar c(QDate(2026, 3, 4));
        FrmKalender &k = *c.k;
        // Replaces the source of the week load, which is asked with the Monday of the week. A week
        // answered with nullopt gets no Belastung line, even if it has rides, as KW 9 shows below.
        k.weekLoad = [](const QDate &monday) -> std::optional<double> {
            if (monday == QDate(2026, 3, 2))
                return 312.4;
            return std::nullopt;
        };
        // The cells were filled during construction, so the new function counts only after reading
        // again.
        k.refresh();
        QCOMPARE(k.weekCell(1)->text(), u"KW 10\n68 km\n2:00 h\nBelastung 312"_s);
        QCOMPARE(k.weekCell(0)->text(), u"KW 9\n51 km\n2:15 h"_s);
        QCOMPARE(k.findChild<QLabel *>(u"lblSumme"_s)->text(), u"März 2026: 138 km, 4:55 h, 5 Fahrten"_s);
    }

    // A ride without distance (on the trainer) shows its time, not "0 km".
    void indoorRideShowsItsTime_data()
    {
        // Pasted into the INSERT as it stands, which lets a row pass NULL as well as numbers.
        QTest::addColumn<QString>("values"); // KM, MIN
        QTest::addColumn<QString>("entry");
        QTest::newRow("trainer, no km") << "0, 53"
                                        << "0:53 h RR";
        QTest::newRow("trainer, km empty") << "NULL, 53"
                                           << "0:53 h RR";
        QTest::newRow("outdoors") << "62.5, 150"
                                  << "62,5 km RR";
        QTest::newRow("no km, no time") << "0, NULL"
                                        << "0 km RR";
        // 2000 minutes is not accepted as a riding time, so the entry falls back to the distance
        // although that is 0.
        QTest::newRow("no km, absurd time") << "0, 2000"
                                            << "0 km RR";
        // With distance and time both NULL only the kind of ride is left; a stored 0 would still
        // print "0 km".
        QTest::newRow("nothing known") << "NULL, NULL"
                                       << "RR";
    }
    void indoorRideShowsItsTime()
    {
        QFETCH(QString, values);
        QFETCH(QString, entry);
        Calendar c(QDate(2026, 12, 16),
            {u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-12-15', 'RR', %1)"_s.arg(
                values)});
        QCOMPARE(c.k->dayCell(QDate(2026, 12, 15))->entries(), entry);
    }

    void turningMonths_data()
    {
        // Either a key sequence or the object name of a button; the test tells them apart by the
        // prefix "cmd".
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
        Calendar c(QDate(2026, 3, 4));
        FrmKalender *k = c.shown();
        // Key shortcuts are matched only in the active window, so being exposed is not enough
        // here.
        QVERIFY(QTest::qWaitForWindowActive(k));
        if (how.startsWith(u"cmd"_s))
            QTest::mouseClick(k->findChild<QPushButton *>(how), Qt::LeftButton);
        else
            QTest::keySequence(k, QKeySequence(how));
        QCOMPARE(k->findChild<QLabel *>(u"lblMonat"_s)->text(), title);
        // From wherever the step led, this button returns to the month of the fixed today.
        QTest::mouseClick(k->findChild<QPushButton *>(u"cmdHeute"_s), Qt::LeftButton);
        QCOMPARE(k->findChild<QLabel *>(u"lblMonat"_s)->text(), u"März 2026"_s);
    }

    void decemberIntoJanuary()
    {
        // Both rides lie in the week from 28 December to 3 January, one on each side of the new
        // year.
        Calendar c(QDate(2026, 12, 31),
            {u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2027-01-02', 'RR', 25, 60)"_s,
                u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-12-28', 'RR', 40, 80)"_s});
        FrmKalender &k = *c.k;
        // 1 December 2026 is a Tuesday, so the grid runs from 30 November to 3 January: 35 days,
        // five rows.
        QCOMPARE(k.weeksShown(), 5);
        QCOMPARE(k.dayCell(QDate(2027, 1, 2))->entries(), u"25 km RR"_s);
        // The week is summed across the year's end: 40 + 25 = 65 km and 80 + 60 = 140 minutes. The
        // month sum below keeps only December's 40 km.
        QCOMPARE(k.weekCell(4)->text(), u"KW 53\n65 km\n2:20 h\nBelastung 140"_s);
        QCOMPARE(k.findChild<QLabel *>(u"lblSumme"_s)->text(), u"Dezember 2026: 40 km, 1:20 h, 1 Fahrt"_s);
        k.turn(1);
        // The same week is now the first row of January and must show the same sums as it did as
        // the last row of December.
        QCOMPARE(k.weekCell(0)->text(), u"KW 53\n65 km\n2:20 h\nBelastung 140"_s);
        QCOMPARE(k.findChild<QLabel *>(u"lblSumme"_s)->text(), u"Januar 2027: 25 km, 1:00 h, 1 Fahrt"_s);
    }

    // One ride opens in the browser; the calendar then reads its month again, for what the
    // browser changed.
    void doubleClickOneRideBrowsesIt()
    {
        Calendar c(QDate(2026, 3, 4));
        FrmKalender *k = c.shown();
        // Set after the window was built and still used, because the window looks the handler up
        // in the context when it needs it. The ride goes from 30 to 33 km, so the last check shows
        // that the month was read again.
        c.t.ctx->navigate.browseRide = [&c](qint64 ride, QWidget *from) {
            c.browsed << ride;
            c.askedFrom << from;
            c.t.exec({u"UPDATE [Rad Training] SET KM = 33 WHERE rowid = %1"_s.arg(ride)});
        };
        // The day belongs to February while March is shown; cells of neighbouring months open
        // their rides too.
        QTest::mouseDClick(k->dayCell(QDate(2026, 2, 24)), Qt::LeftButton);
        QCOMPARE(c.browsed, QList<qint64> {c.rideOn(u"2026-02-24"_s, u"Hausrunde"_s)});
        QCOMPARE(c.askedFrom.size(), 1);
        // The calendar window itself is passed on, not the cell that was clicked.
        QCOMPARE(c.askedFrom.first(), static_cast<QWidget *>(k));
        QVERIFY(c.entered.isEmpty());
        QCOMPARE(k->dayCell(QDate(2026, 2, 24))->entries(), u"33 km RR"_s);
    }

    void doubleClickSeveralRidesLetsChoose()
    {
        Calendar c(QDate(2026, 3, 4));
        FrmKalender *k = c.shown();
        QStringList listed;
        // Armed before the double-click. The lambda writes to listed by reference, which is fine
        // as it runs while this test is still in progress.
        onModal(u"frmFahrtWahl"_s, [&](QDialog *d) {
            auto *list = d->findChild<QListWidget *>(u"lstFahrten"_s);
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            // Row 1 is the second ride of the day, so opening the preselected or first one by
            // mistake would fail below.
            list->setCurrentRow(1);
        });
        QTest::mouseDClick(k->dayCell(QDate(2026, 3, 4)), Qt::LeftButton);
        // Waits with a timeout, since the request may come only after the click has returned and
        // the window has closed.
        QTRY_COMPARE(c.browsed, QList<qint64> {c.rideOn(u"2026-03-04"_s, u"Wald"_s)});
        QCOMPARE(listed, (QStringList {u"10 km RR"_s, u"15 km MTB"_s}));

        // Cancelled: no browser.
        c.browsed.clear();
        // Proves that the window did open; without it, an empty browsed would also pass if nothing
        // had happened at all.
        bool looked = false;
        onModal(
            u"frmFahrtWahl"_s, [&looked](QDialog *) { looked = true; }, false);
        QTest::mouseDClick(k->dayCell(QDate(2026, 3, 4)), Qt::LeftButton);
        QTRY_VERIFY(looked);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(c.browsed.isEmpty());
        QVERIFY(c.entered.isEmpty());
    }

    // Keyboard only: Tab reaches the current day (one stop for the grid), the arrow keys go
    // from day to day and week to week, turning the month where they leave it, Enter opens.
    void keysReachAndOpenDays()
    {
        Calendar c(QDate(2026, 3, 4));
        FrmKalender *k = c.shown();
        QWidget *start = k->findChild<QWidget *>(u"cmdJahrZurueck"_s);
        start->setFocus(Qt::TabFocusReason);
        // The limit of 12 keeps the loop from running forever if Tab never reaches a cell; the
        // check below then fails.
        for (int i = 0; i < 12 && !qobject_cast<DayCell *>(QApplication::focusWidget()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(k->dayCell(QDate(2026, 3, 4))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!qobject_cast<DayCell *>(QApplication::focusWidget())); // one stop, not 42
        // The Tab above left the grid, so the focus is put back before trying the arrow keys.
        k->dayCell(QDate(2026, 3, 4))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(k->dayCell(QDate(2026, 3, 5))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(k->dayCell(QDate(2026, 3, 12))));
        // From 12 March three weeks up: 5 March, 26 February, 19 February. The last lies outside
        // March's grid, so the month has to have turned.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(k->month(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(k->dayCell(QDate(2026, 2, 19))));
        // Down to 26 February, then two days left to the 24th, which holds one ride, so Return
        // browses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(c.browsed, QList<qint64> {c.rideOn(u"2026-02-24"_s, u"Hausrunde"_s)});
        // The keys must still stand on the same day after the ride was opened, or the next arrow
        // key would start elsewhere.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(k->dayCell(QDate(2026, 2, 24))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // Enter on the number pad is a separate key from Return and has to work as well. The 25th
        // has no ride, so it asks for a new one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(c.entered, QList<QDate> {QDate(2026, 2, 25)});
        // Page Down turns the month; the keys stand on the same day of it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QCOMPARE(k->month(), 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(k->dayCell(QDate(2026, 3, 25))));
    }

    // An empty day asks for a new ride on that day; what was entered shows once that returns.
    void doubleClickEmptyDayEntersANewRide()
    {
        Calendar c(QDate(2026, 3, 4));
        FrmKalender *k = c.shown();
        // The stored ride has neither Art nor minutes, so its entry is the bare distance, "12 km".
        // It appears without an explicit refresh in the test.
        c.t.ctx->navigate.enterRide = [&c](const QDate &day, QWidget *from) {
            c.entered << day;
            c.askedFrom << from;
            c.t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke, KM) VALUES ('%1', 'Neu', 12)"_s.arg(
                day.toString(Qt::ISODate))});
        };
        QTest::mouseDClick(k->dayCell(QDate(2026, 3, 5)), Qt::LeftButton);
        QCOMPARE(c.entered, QList<QDate> {QDate(2026, 3, 5)});
        QCOMPARE(c.askedFrom.size(), 1);
        QCOMPARE(c.askedFrom.first(), static_cast<QWidget *>(k));
        QVERIFY(c.browsed.isEmpty());
        QCOMPARE(k->dayCell(QDate(2026, 3, 5))->entries(), u"12 km"_s);
    }
};

// Supplies main with a QApplication and runs the private slots as tests. The moc file included
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(CalendarTest)

#include "kalender_test.moc"
