// The goals window: stored per year, refused input, emptied goals, and opened from the
// calendar, which follows the new goal.

#include "common/testcontext.h"
#include "data/goalstore.h"
#include "training/frmkalender.h"
#include "training/frmziele.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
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

// Once the modal window of that name is open: runs `look` on it, then accepts or rejects it.
void onModal(const QString &name, std::function<void(QDialog *)> look, bool accept = true)
{
    // The timer has to run before the window exists, because a modal window can hold its caller
    // until it closes; the ticks then come from the window's own event loop. A tick that finds no
    // modal window, or one with another object name, just waits for the next.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, look = std::move(look), accept] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != name)
            return;
        // Stopped before `look` runs: if something in there spins an event loop, a further tick
        // would run `look` a second time. deleteLater() because the timer is still emitting the
        // signal that called this lambda.
        timer->stop();
        timer->deleteLater();
        look(d);
        // Reached even if `look` has already pressed a button of the window or a failed check
        // ended it early, so a caller blocked by the window is released.
        if (accept)
            d->accept();
        else
            d->reject();
    });
    timer->start();
}

} // namespace

// Apart from the calendar test, these tests fill the boxes by object name, press cmdSpeichern and
// then read the table Einstellungen with SQL, so they check what was really stored and not what
// the window shows.
class GoalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedPerYear()
    {
        TestContext t;
        QVERIFY(GoalStore(*t.database).setYearKm(2025, 5000));
        FrmZiele w(*t.ctx, 2026);
        auto *km = w.findChild<QLineEdit *>(u"txtKmJahr"_s);
        auto *year = w.findChild<QSpinBox *>(u"spnJahr"_s);
        QCOMPARE(km->text(), QString());
        // This text is not stored yet. Switching to 2025 shows the stored 5000 of that year, and
        // switching back must bring 6.000 exactly as typed, so the window has to keep unsaved text
        // for each year.
        km->setText(u"6.000"_s);
        year->setValue(2025);
        QCOMPARE(km->text(), u"5000"_s);
        km->setText(u"5500"_s);
        year->setValue(2026);
        QCOMPARE(km->text(), u"6.000"_s); // what was typed stays until it is stored
        // The weekly hours belong to no year: their key below has none. 7,5 with its decimal comma
        // is stored as 7.5, just as 6.000 with its thousands point becomes 6000.
        w.findChild<QLineEdit *>(u"txtStundenWoche"_s)->setText(u"7,5"_s);
        // One press stores both years, although the spin box shows 2026.
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdSpeichern"_s), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(t.rows(u"SELECT Name, Wert FROM Einstellungen ORDER BY Name"_s),
            (QStringList {u"ziel/km/2025|5500"_s, u"ziel/km/2026|6000"_s, u"ziel/stunden/woche|7.5"_s}));
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("message");
        // The text names 2026 because badInput() opens the window for that year.
        const QString kmMessage
            = u"Das Jahresziel für 2026 muss eine Zahl ab 0 sein, z.B. 6000 (Kilometer).\r\n"
              "Leer oder 0: kein Ziel."_s;
        const QString hoursMessage
            = u"Die Stunden pro Woche müssen eine Zahl von 0 bis 168 sein, z.B. 7,5.\r\n"
              "Leer oder 0: kein Ziel."_s;
        // Each row has exactly one bad box, so the message tells which of the two checks refused.
        QTest::addRow("letters") << u"viel"_s << u"8"_s << kmMessage;
        QTest::addRow("negative km") << u"-500"_s << u"8"_s << kmMessage;
        QTest::addRow("number and letters") << u"6000km"_s << u"8"_s << kmMessage;
        QTest::addRow("negative hours") << u"6000"_s << u"-1"_s << hoursMessage;
        // A week has 7 * 24 = 168 hours, so 169 is the first whole number beyond the range.
        QTest::addRow("more hours than a week has") << u"6000"_s << u"169"_s << hoursMessage;
        QTest::addRow("hours in letters") << u"6000"_s << u"acht"_s << hoursMessage;
    }

    void badInput()
    {
        QFETCH(QString, km);
        QFETCH(QString, hours);
        QFETCH(QString, message);
        TestContext t;
        // The old goal is the witness: in the rows with bad hours the km box holds a valid 6000,
        // and storing box by box would turn 4000 into 6000 before the hours are refused.
        QVERIFY(GoalStore(*t.database).setYearKm(2026, 4000));
        FrmZiele w(*t.ctx, 2026);
        // isVisible() is false for a window that was never shown, so the check below that it stays
        // open needs this.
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

    void emptyOrZeroRemovesTheGoal()
    {
        TestContext t;
        QVERIFY(GoalStore(*t.database).setYearKm(2026, 4000));
        QVERIFY(GoalStore(*t.database).setWeekHours(6));
        FrmZiele w(*t.ctx, 2026);
        QCOMPARE(w.findChild<QLineEdit *>(u"txtStundenWoche"_s)->text(), u"6"_s);
        // One goal goes by an empty box, the other by a 0. Both must delete their row instead of
        // storing a 0, so the table ends up empty.
        w.findChild<QLineEdit *>(u"txtKmJahr"_s)->clear();
        w.findChild<QLineEdit *>(u"txtStundenWoche"_s)->setText(u"0"_s);
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdSpeichern"_s), Qt::LeftButton);
        QCOMPARE(t.rows(u"SELECT Name FROM Einstellungen"_s), QStringList());
    }

    void openedFromTheCalendar()
    {
        TestContext t;
        // Fixed before the calendar is built, so the month it shows does not depend on the day the
        // test runs.
        t.ctx->today = [] { return QDate(2026, 3, 4); };
        t.exec(marchDiary);
        FrmKalender k(*t.ctx);
        k.show();
        // Set up before the click, which may not return until the goals window closes. The helper
        // gets false because the lambda presses cmdSpeichern itself: the goal must be stored by
        // that click, not by an accept() from the helper.
        onModal(
            u"frmZiele"_s,
            [](QDialog *d) {
                QCOMPARE(d->windowTitle(), u"Ziele"_s);
                d->findChild<QLineEdit *>(u"txtKmJahr"_s)->setText(u"2000"_s);
                QTest::mouseClick(d->findChild<QPushButton *>(u"cmdSpeichern"_s), Qt::LeftButton);
            },
            false);
        QTest::mouseClick(k.findChild<QPushButton *>(u"cmdZiele"_s), Qt::LeftButton);
        // March alone counts: 20.5 + 42.5 + 10 + 15 + 50 = 138 km and 75 + 90 + 30 + 100 = 295
        // minutes, or 4:55 h. The ride without minutes still counts as one of the 5, the race and
        // the ErgoTest row do not, and 138 of 2000 km is 6,9 %.
        QTRY_COMPARE(k.findChild<QLabel *>(u"lblSumme"_s)->text(),
            u"März 2026: 138 km, 4:55 h, 5 Fahrten, 6,9 % des Jahresziels von 2 000 km"_s);
    }
};

QTEST_MAIN(GoalsTest)

#include "ziele_test.moc"
