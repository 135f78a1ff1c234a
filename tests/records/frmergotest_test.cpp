// The entry window of ergometer tests driven through its boxes and buttons.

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

// Name of one box of the txtFields group: fields(9) gives "txtFields(9)".
QString fields(int index)
{
    return u"txtFields(%1)"_s.arg(index);
}

// Opens the entry window with the current day fixed at 14 June 1998, so the date button gives a
// known text. The window is activated and waited for because several tests compare
// QApplication::focusWidget(), which is null without an active window. If activation fails there
// is only a warning, and such a focus comparison may then fail. The caller owns the window and
// keeps the TestContext alive longer.
std::unique_ptr<RecordWindow> openEntry(TestContext &t)
{
    t.ctx->today = [] { return QDate(1998, 6, 14); };
    std::unique_ptr<RecordWindow> w(createFrmErgoTest(*t.ctx, nullptr));
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("entry window not active");
    return w;
}

} // namespace

// Covers the entry window from its fixed texts to the stored row. The usual path is openEntry,
// typing into boxes, Command1 for the statistics and cmdClose for storing; messages are answered
// and recorded by the dialogs of the TestContext. The texts test also looks at the browser, whose
// captions differ in places.
class FrmErgoTestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per control: which window it belongs to, its name, and the expected caption and
    // tooltip. An empty string means that the control must have none.
    void texts_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        // Puts the window's name into the row's tag, since names such as lblOrt and cmdClose occur
        // in both windows. fromUtf8 keeps the umlauts of the literals intact.
        const auto row = [](bool browser, const QString &name, const char *caption, const char *toolTip) {
            QTest::addRow("%s %s", browser ? "frmaltErgo" : "frmErgoTest", qPrintable(name))
                << browser << name << QString::fromUtf8(caption) << QString::fromUtf8(toolTip);
        };
        row(false, u"Command2"_s, "&Aktuelles Datum", "klicken um aktuelles Datum einzufügen");
        row(false, u"txtDatum(0)"_s, "", "Datum eingeben");
        row(false, u"lblOrt"_s, "Ort:", "");
        row(false, fields(1), "", "Ort eingeben");
        row(false, u"frmMaximal"_s, "Maximal", "");
        row(false, fields(3), "", "Maximale Leistung in Watt");
        row(false, fields(2), "", "Maximaler Puls");
        row(false, u"lblVO2max"_s, "VO2max ml", "");
        row(false, fields(9), "", "max. Sauerstoffaufnahmevermögen");
        row(false, u"frmAerobeSchwelle"_s, "Aerobe Schwelle", "");
        row(false, fields(6), "", "aerobe Schwelle eingeben");
        row(false, fields(7), "", "Watt bei aerober Schwelle eingeben");
        row(false, u"frmAnaerobeSchwelle"_s, "Anaerobe Schwelle", "");
        row(false, fields(4), "", "Puls bei anaerober Schwelle eingeben");
        row(false, fields(5), "", "Watt bei anaerober Schwelle eingeben");
        row(false, u"frmStatistik"_s, "Statistik", "");
        row(false, u"txtKG"_s, "", "Gewicht eingeben");
        row(false, u"Command1"_s, "&Berechnen", "klicken um Statistik zu berechnen");
        row(false, u"lblWattKG"_s, "Watt/KG", "");
        row(false, fields(8), "", "Watt je KG Körpergewicht");
        row(false, u"lblVO2KG"_s, "V02/KG", "");
        row(false, fields(10), "", "Sauerstoffaufnahmefähigkeit /MIN je KG Körpergewicht");
        row(false, u"lblNotizen"_s, "Notizen", "");
        row(false, u"Text11"_s, "", "ev. Notizen eingeben");
        row(false, u"cmdClose"_s, "&Beenden", "verlassen / bestätigen");
        // From here the rows concern the browser. Texts are compared literally, so "Ort" here and
        // "Ort:" in the entry window are different expectations.
        row(true, u"lblDatum"_s, "Datum", "");
        row(true, u"lblOrt"_s, "Ort", "");
        row(true, u"lblVO2KG"_s, "VO2/KG", "");
        row(true, u"lblNotizen"_s, "Notizen:", "");
        row(true, u"cmdDelete"_s, "&ErgoTest löschen", "Diesen ErgoTest löschen");
        row(true, u"cmdClose"_s, "&Beenden", "verlassen");
    }

    void texts()
    {
        QFETCH(bool, browser);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        TestContext t;
        // The window is never shown: texts and default flags can be read from the controls as soon
        // as they are created.
        std::unique_ptr<RecordWindow> w(
            browser ? createFrmaltErgo(*t.ctx, nullptr) : createFrmErgoTest(*t.ctx, nullptr));
        QWidget *c = w->control(name);
        QVERIFY(c);
        QCOMPARE(captionOf(c), caption);
        QCOMPARE(c->toolTip(), toolTip);
        // Checks both directions: the named button is the default one, and any other push button
        // listed for that window is not. Return thus means the current date in the entry window
        // and leaving in the browser.
        if (auto *b = qobject_cast<QPushButton *>(c))
            QCOMPARE(b->isDefault(), name == (browser ? "cmdClose" : "Command2"));
    }

    // Follows one record through its whole life: date button, typing, two calculations, storing on
    // leaving, and an empty form at the next showing.
    void entryComputesAndStores()
    {
        TestContext t;
        auto w = openEntry(t);
        QCOMPARE(w->objectName(), u"frmErgoTest"_s);
        QCOMPARE(w->windowTitle(), u"Neuer ErgoTest"_s);
        QVERIFY(w->dataControl().isHidden());
        QVERIFY(w->control(u"Text12"_s)->isHidden());
        click(*w, "Command2");
        // The box shows the short form 14.06.98, while the table further down holds 1998-06-14.
        QCOMPARE(box(*w, u"txtDatum(0)"_s)->text(), u"14.06.98"_s);
        type(*w, fields(1), u"Olympiastützpunkt Freiburg"_s);
        QCOMPARE(box(*w, fields(1))->text(), u"Olympiastützpunkt Fr"_s); // 20 characters
        // The position is the number of the box. Entries 0 and 1 are fillers, and 8 stays empty
        // because Command1 computes it.
        const QStringList readings = {"", "", "188", "400", "172", "330", "140", "220", "", "5000"};
        for (int i = 2; i <= 9; ++i)
            type(*w, fields(i), readings[i]);
        type(*w, u"txtKG"_s, u"72.5"_s);
        // The notes box is not a single-line box like the others, so the keys go straight to the
        // control.
        keyIn(w->control(u"Text11"_s), u"nach Trainingslager"_s);
        click(*w, "Command1");
        QVERIFY(t.dialogs.calls.isEmpty());
        // 400 / 72.5 = 5.517 and 5000 / 72.5 = 68.966, each rounded to two decimals.
        QCOMPARE(box(*w, fields(8))->text(), u"5,52"_s);
        QCOMPARE(box(*w, fields(10))->text(), u"68,97"_s);
        QCOMPARE(box(*w, u"Text10"_s)->text(), u"Freizeit Biker"_s);

        // Again after a change: all three boxes are written anew.
        type(*w, u"txtKG"_s, u"62.5"_s);
        type(*w, fields(3), u"250"_s);
        click(*w, "Command1");
        // 250 / 62.5 = 4 and 5000 / 62.5 = 80 exactly; 80 is still inside the Amateur class.
        QCOMPARE(box(*w, fields(8))->text(), u"4,00"_s);
        QCOMPARE(box(*w, fields(10))->text(), u"80,00"_s);
        QCOMPARE(box(*w, u"Text10"_s)->text(), u"Amateur"_s);

        // Place and date are filled, so leaving asks nothing and stores the record.
        click(*w, "cmdClose");
        QVERIFY(w->isHidden());
        // The computed boxes are stored as numbers, not as their texts: "4,00" becomes 4 and
        // "80,00" becomes 80. The place is stored in its shortened form, and the power is the
        // corrected 250.
        QCOMPARE(t.rows(u"SELECT Datum, Ort, maxPuls, maxWatt, anaerobeSchwellePuls, "
                        "anaerobeSchwelleWatt, aerobeSchwellePuls, aerobeSchwelleWatt, [Watt/KG], "
                        "V02max, [V02/KG], KG, Zustand, Notizen FROM ErgoTest"_s),
            QStringList {u"1998-06-14|Olympiastützpunkt Fr|188|250|172|330|140|"
                         "220|4|5000|80|62.5|Amateur|nach Trainingslager"_s});

        // The same window object is used again and must offer a fresh record instead of the one
        // just stored, including the boxes that Command1 had filled.
        w->show();
        for (const QString &name : {fields(1), fields(8), fields(10), u"Text10"_s, u"txtKG"_s})
            QCOMPARE(box(*w, name)->text(), QString());
        QVERIFY(w->control(u"Text12"_s)->isHidden());
    }

    // Weight 100 makes the quotient easy to read: an uptake of 7500 gives exactly 75, and 7505
    // gives 75,05, one class higher.
    void statisticsInTheWindow_data()
    {
        QTest::addColumn<QString>("kg");
        QTest::addColumn<QString>("vo2");
        QTest::addColumn<QString>("vo2PerKg");
        QTest::addColumn<QString>("rating");
        // clang-format off
        QTest::addRow("72,5 reads 72") << "72,5" << "5000" << "69,44" << "Freizeit Biker";
        QTest::addRow("exactly 75") << "100" << "7500" << "75,00" << "Hobbyklasse";
        QTest::addRow("75.05") << "100" << "7505" << "75,05" << "Amateur";
        QTest::addRow("exactly 80") << "100" << "8000" << "80,00" << "Amateur";
        QTest::addRow("80.01") << "100" << "8001" << "80,01" << "Profi";
        // clang-format on
    }

    void statisticsInTheWindow()
    {
        QFETCH(QString, kg);
        QFETCH(QString, vo2);
        QFETCH(QString, vo2PerKg);
        QFETCH(QString, rating);
        TestContext t;
        auto w = openEntry(t);
        type(*w, u"txtKG"_s, kg);
        // The power plays no part in the compared results but has to be filled, as a missing one
        // would stop the calculation before the uptake.
        type(*w, fields(3), u"400"_s);
        type(*w, fields(9), vo2);
        click(*w, "Command1");
        QCOMPARE(box(*w, fields(10))->text(), vo2PerKg);
        QCOMPARE(box(*w, u"Text10"_s)->text(), rating);
    }

    // Each row names the message, its title and the box that must get the focus. A value of 1 is
    // refused just like an empty box.
    void statisticsChecks_data()
    {
        QTest::addColumn<QString>("kg");
        QTest::addColumn<QString>("watt");
        QTest::addColumn<QString>("vo2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // clang-format off
        QTest::addRow("weight 1") << "1" << "400" << "5000" << "Bitte um Gewicht..." << "Statistik - KG" << "txtKG";
        // Read as 1 because of the comma, so the weight is refused although 1.5 with a point would
        // pass.
        QTest::addRow("weight 1,5 reads 1") << "1,5" << "400" << "5000" << "Bitte um Gewicht..." << "Statistik - KG" << "txtKG";
        QTest::addRow("power empty") << "72" << "" << "5000" << "Bitte um Watt..." << "Statistik - Watt" << "txtFields(3)";
        QTest::addRow("uptake 1") << "72" << "400" << "1" << "Bitte VO..." << "Statistik - VO2" << "txtFields(9)";
        QTest::addRow("all empty: weight first") << "" << "" << "" << "Bitte um Gewicht..." << "Statistik - KG" << "txtKG";
        // clang-format on
    }

    // Presses Command1 twice: first with usable readings, then with the row's. The second press
    // must complain once, point to the box at fault and leave the earlier results standing.
    void statisticsChecks()
    {
        QFETCH(QString, kg);
        QFETCH(QString, watt);
        QFETCH(QString, vo2);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        TestContext t;
        auto w = openEntry(t);
        // Results of an earlier press stay as they were.
        type(*w, u"txtKG"_s, u"72.5"_s);
        type(*w, fields(3), u"400"_s);
        type(*w, fields(9), u"5000"_s);
        click(*w, "Command1");
        type(*w, u"txtKG"_s, kg);
        type(*w, fields(3), watt);
        type(*w, fields(9), vo2);
        // The answer is set before the click, as the message appears while the click is being
        // handled.
        t.dialogs.answer(MsgAnswer::Ok);
        click(*w, "Command1");
        // One message in total proves that the first press was silent and that the second stopped
        // at the first unusable reading, even when all three are empty.
        QCOMPARE(t.dialogs.messages().size(), 1);
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, message);
        QCOMPARE(m.title, title);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(m.icon, MsgIcon::Question);
        // Depends on the window being active, which openEntry waits for.
        QCOMPARE(QApplication::focusWidget(), w->control(focus));
        // These are the results for 72.5 kg, neither cleared nor computed again.
        QCOMPARE(box(*w, fields(8))->text(), u"5,52"_s);
        QCOMPARE(box(*w, fields(10))->text(), u"68,97"_s);
        QCOMPARE(box(*w, u"Text10"_s)->text(), u"Freizeit Biker"_s);
    }

    // The two answers to the same question: OK keeps the window open for correction, Cancel gives
    // the record up.
    void placeRequired_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("staysOpen");
        // clang-format off
        QTest::addRow("OK returns to the place") << MsgAnswer::Ok << true;
        QTest::addRow("Cancel discards the test") << MsgAnswer::Cancel << false;
        // clang-format on
    }

    void placeRequired()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, staysOpen);
        TestContext t;
        auto w = openEntry(t);
        // Typing the weight begins a record while the required place stays empty; that is what
        // makes leaving raise the question.
        type(*w, u"txtKG"_s, u"70"_s);
        t.dialogs.answer(answer);
        click(*w, "cmdClose");
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, u"Bitte Ort eingeben"_s);
        QCOMPARE(m.title, u"Achtung"_s);
        QCOMPARE(m.buttons, MsgButtons::OkCancel);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(w->isVisible(), staysOpen);
        // Nothing is stored with either answer: after OK the record is still being edited, after
        // Cancel it is gone.
        QCOMPARE(t.rows(u"SELECT count(*) FROM ErgoTest"_s), QStringList {u"0"_s});
        if (staysOpen) {
            QCOMPARE(QApplication::focusWidget(), w->control(fields(1)));
        } else {
            // Showing the window again proves that the weight was dropped and not merely hidden
            // along with the window.
            w->show();
            QCOMPARE(box(*w, u"txtKG"_s)->text(), QString());
        }
    }
};

QTEST_MAIN(FrmErgoTestTest)
#include "frmergotest_test.moc"
