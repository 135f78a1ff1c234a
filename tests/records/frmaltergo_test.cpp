// The browser of ergometer tests over a small diary.

#include "common/testcontext.h"
#include "common/windowdriver.h"
#include "records/ergocalc.h"
#include "records/records_renn.h"
#include "records/recordwindow.h"

#include <QAbstractButton>
#include <QApplication>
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

// Name of one box of the txtFields group: fields(3) gives "txtFields(3)".
QString fields(int index)
{
    return u"txtFields(%1)"_s.arg(index);
}

} // namespace

// Each test fills a diary of its own, opens the browser on the last record, then moves, edits or
// deletes through the window's buttons. Results are checked twice over: in the boxes, which use
// German formatting, and in the table, read back by SQL.
class FrmaltErgoTest : public QObject
{
    Q_OBJECT

private:
    // The latest test is inserted first, so insertion order and date order differ: by date the
    // places run Köln, Bonn, Freiburg. Only Freiburg has readings; the other two leave those
    // columns NULL.
    static void fill(TestContext &t)
    {
        t.exec({u"INSERT INTO ErgoTest (Datum, Ort, maxPuls, maxWatt, anaerobeSchwellePuls, "
                "anaerobeSchwelleWatt, aerobeSchwellePuls, aerobeSchwelleWatt, [Watt/KG], V02max, "
                "[V02/KG], KG, Zustand, Notizen) VALUES ('1999-09-08', 'Freiburg', 188, 400, 172, "
                "330, 140, 220, 5.52, 5000, 68.97, 72.5, 'Freizeit Biker', 'gut')"_s,
            u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('1998-06-14', 'Köln')"_s,
            u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('1999-01-10', 'Bonn')"_s});
    }

    // Moves to the last record before showing, so the tests start on the newest one. The caller
    // owns the window and must declare its TestContext first, so that the window is destroyed
    // before the context it was built on.
    static std::unique_ptr<RecordWindow> open(TestContext &t)
    {
        std::unique_ptr<RecordWindow> w(createFrmaltErgo(*t.ctx, nullptr));
        w->refreshAndMoveLast();
        w->show();
        return w;
    }

private Q_SLOTS:
    void opensOnTheLatestTest()
    {
        TestContext t;
        fill(t);
        auto w = open(t);
        QCOMPARE(w->objectName(), u"frmaltErgo"_s);
        QCOMPARE(w->windowTitle(), u"Alter ErgoTest"_s);
        QCOMPARE(w->dataControl().caption(), u"ErgoTest Nr.: 3"_s);
        QVERIFY(w->control(fields(0))->isHidden());
        QCOMPARE(box(*w, u"Text9"_s)->text(), u"Mittwoch, 8. September 1999"_s);
        // The position in the list is the number of the box; entry 0 is a filler, as txtFields(0)
        // is hidden. Stored 5.52 is shown as "5,52".
        const QStringList shown
            = {"", "Freiburg", "188", "400", "172", "330", "140", "220", "5,52", "5000", "68,97", "72,5"};
        for (int i = 1; i <= 11; ++i)
            QCOMPARE(box(*w, fields(i))->text(), shown[i]);
        QCOMPARE(box(*w, u"text8"_s)->text(), u"Freizeit Biker"_s);
        QCOMPARE(w->control<QPlainTextEdit>(u"Text7"_s)->toPlainText(), u"gut"_s);

        barClick(*w, "cmdFirst");
        QCOMPARE(w->dataControl().caption(), u"ErgoTest Nr.: 1"_s);
        QCOMPARE(box(*w, u"Text9"_s)->text(), u"Sonntag, 14. Juni 1998"_s);
        QCOMPARE(box(*w, fields(1))->text(), u"Köln"_s);
        // The watts per kg of this test are NULL and appear as an empty box, not as zero.
        QCOMPARE(box(*w, fields(8))->text(), QString());
    }

    void editsAreStoredOnMovingNotRecomputed()
    {
        TestContext t;
        fill(t);
        auto w = open(t);
        // A weight of 80 would make 400 / 80 = 5 watts per kg, yet the row read back below still
        // holds 5.52 and the old rating.
        type(*w, fields(11), u"80"_s);
        type(*w, fields(1), u"Freiburg i. Br."_s);
        barClick(*w, "cmdPrevious");
        QCOMPARE(box(*w, fields(1))->text(), u"Bonn"_s);
        // The row is looked up by its power because the place has just been changed; rows() joins
        // the columns with "|".
        QCOMPARE(t.rows(u"SELECT Ort, KG, [Watt/KG], Zustand FROM ErgoTest WHERE maxWatt = 400"_s),
            QStringList {u"Freiburg i. Br.|80|5.52|Freizeit Biker"_s});
    }

    // After deleting, the test before is shown with its weekday (the question itself is
    // tested for every browser in recordprotocol_test.cpp).
    void deleteShowsTheTestBefore()
    {
        TestContext t;
        fill(t);
        auto w = open(t);
        // The answer has to be set before the click, since the question is asked while the click
        // is being handled.
        t.dialogs.answer(MsgAnswer::Yes);
        click(*w, "cmdDelete");
        QCOMPARE(t.rows(u"SELECT Ort FROM ErgoTest ORDER BY Ort"_s), (QStringList {u"Bonn"_s, u"Köln"_s}));
        // Two records are left and the window stands on the second, Bonn, which came just before
        // the deleted one by date.
        QCOMPARE(w->dataControl().caption(), u"ErgoTest Nr.: 2"_s);
        QCOMPARE(box(*w, u"Text9"_s)->text(), u"Sonntag, 10. Januar 1999"_s);
    }
};

QTEST_MAIN(FrmaltErgoTest)
#include "frmaltergo_test.moc"
