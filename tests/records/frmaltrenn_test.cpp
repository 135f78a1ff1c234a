// The browser of races over a small diary.

#include "common/testcontext.h"
#include "common/windowdriver.h"
#include "records/racecalc.h"
#include "records/records_renn.h"
#include "records/recordwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using namespace windowdriver;

} // namespace

// Drives the race browser over diaries filled by SQL. The tests open it on the last race, move
// with the bar buttons or type into boxes, and then compare what is shown with what is stored.
// Moving on and leaving the window are both expected to write pending changes.
class FrmaltRennTest : public QObject
{
    Q_OBJECT

private:
    // By date the order is Alb-Marathon, Kriterium, Kesselberg, unlike the order of insertion.
    // Kriterium has neither Art nor Zeit, which lets a later test tell a typed value from one that
    // was there before.
    static void fill(TestContext &t)
    {
        t.exec({u"INSERT INTO NeuRennen (Datum, Strecke, Art, Zeit, Plazierung, Sieger, Notizen, "
                "SiegerZeit, prozentualeAbstand) VALUES "
                "('1999-09-08', 'Kesselberg', 'RR', 101, 12, 'Huber', 'Wind', 40, 152)"_s,
            u"INSERT INTO NeuRennen (Datum, Strecke, Art, Zeit) VALUES "
            "('1998-06-14', 'Alb-Marathon', 'MTB', 240)"_s,
            u"INSERT INTO NeuRennen (Datum, Strecke) VALUES ('1999-05-01', 'Kriterium')"_s});
    }

    // Goes to the last race before showing the window. The caller owns the window; its TestContext
    // must be declared earlier so that it outlives it.
    static std::unique_ptr<RecordWindow> open(TestContext &t)
    {
        std::unique_ptr<RecordWindow> w(createFrmaltRenn(*t.ctx, nullptr));
        w->refreshAndMoveLast();
        w->show();
        return w;
    }

private Q_SLOTS:
    void opensOnTheLatestRace()
    {
        TestContext t;
        fill(t);
        auto w = open(t);
        QCOMPARE(w->objectName(), u"frmaltRenn"_s);
        QCOMPARE(w->windowTitle(), u"Alte Rennen"_s);
        // The caption gives the position by date: Kesselberg was inserted first but is number 3.
        QCOMPARE(w->dataControl().caption(), u"Rennen Nr.: 3"_s);
        QVERIFY(w->control(u"txtFields(0)"_s)->isHidden());
        QCOMPARE(box(*w, "Text5")->text(), u"Mittwoch, 8. September 1999"_s);
        QCOMPARE(box(*w, "txtFields(7)")->text(), u"Kesselberg"_s);
        QCOMPARE(box(*w, "Text4")->text(), u"RR"_s);
        QCOMPARE(box(*w, "txtFields(1)")->text(), u"101"_s);
        QCOMPARE(box(*w, "txtFields(2)")->text(), u"12"_s);
        QCOMPARE(box(*w, "txtFields(3)")->text(), u"Huber"_s);
        QCOMPARE(w->control<QPlainTextEdit>(u"txtFields(4)"_s)->toPlainText(), u"Wind"_s);
        QCOMPARE(box(*w, "txtFields(5)")->text(), u"40"_s);
        QCOMPARE(box(*w, "txtFields(6)")->text(), u"152"_s);

        barClick(*w, "cmdFirst");
        QCOMPARE(w->dataControl().caption(), u"Rennen Nr.: 1"_s);
        QCOMPARE(box(*w, "Text5")->text(), u"Sonntag, 14. Juni 1998"_s);
        QCOMPARE(box(*w, "txtFields(7)")->text(), u"Alb-Marathon"_s);
    }

    // A race without a date must remain reachable and leave the date box empty instead of showing
    // a made-up day.
    void raceWithoutDateShowsNoDate()
    {
        TestContext t;
        t.exec({u"INSERT INTO NeuRennen (Datum, Strecke) VALUES ('1998-06-14', 'Alb')"_s,
            u"INSERT INTO NeuRennen (Strecke) VALUES ('ohne Datum')"_s});
        auto w = open(t);
        // NULL sorts first: the dated race is the last one.
        QCOMPARE(box(*w, "Text5")->text(), u"Sonntag, 14. Juni 1998"_s);
        // Two races are stored, so one step back from the dated race reaches the undated one.
        barClick(*w, "cmdPrevious");
        QCOMPARE(box(*w, "txtFields(7)")->text(), u"ohne Datum"_s);
        QCOMPARE(box(*w, "Text5")->text(), QString());
    }

    void editsAreStoredOnMoving()
    {
        TestContext t;
        fill(t);
        auto w = open(t);
        type(*w, "txtFields(3)", u"Meier"_s);
        // Typed with a decimal comma, the time must arrive in the table as the number 99.5; the
        // query below would show a cut-off value as 99.
        type(*w, "txtFields(1)", u"99,5"_s);
        // Leaving the record is what stores it; nothing is clicked to save. The step leads from
        // Kesselberg to Kriterium, where the next edit is made.
        barClick(*w, "cmdPrevious");
        QCOMPARE(box(*w, "txtFields(7)")->text(), u"Kriterium"_s);
        QCOMPARE(t.rows(u"SELECT Sieger, Zeit FROM NeuRennen WHERE Strecke = 'Kesselberg'"_s),
            QStringList {u"Meier|99.5"_s});
        // "&Beenden" keeps a change typed without moving on.
        type(*w, "Text4", u"RR"_s);
        // Return is pressed inside the box that was just edited, so the change has to be stored
        // although the focus never moved to another box first.
        QTest::keyClick(box(*w, "Text4"), Qt::Key_Return);
        QVERIFY(w->isHidden());
        // This race was filled without an Art, so "RR" can only come from the typing above.
        QCOMPARE(t.rows(u"SELECT Art FROM NeuRennen WHERE Strecke = 'Kriterium'"_s), QStringList {u"RR"_s});
    }
};

QTEST_MAIN(FrmaltRennTest)
#include "frmaltrenn_test.moc"
