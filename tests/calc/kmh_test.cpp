// The average-speed window: the third value, the neighbour table, the unit switch,
// the silent stops and the printout kmh.txt.

#include "calc/calculators.h"
#include "calctest.h"
#include "core/printtext.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

using namespace calctest;

namespace {

// Opens one average-speed window on a test context of its own and reads it back as lists of texts.
// Tests drive it with enter(), hours() and click(), then compare column(), middle() and inputs()
// with what they expect. The lists of middle() and inputs() share the order distance, time, speed,
// so one expected list serves for both.
struct Window
{
    WindowContext t;
    QPointer<FrmKMH> w;

    // Without a data folder the context has nowhere to write the print file, which the print
    // failure test needs.
    explicit Window(bool withDataFolder = true)
        : t(withDataFolder)
    {
        t.ctx->today = calctest::today;
        w = new FrmKMH(*t.ctx, nullptr);
        w->show();
    }
    // The body runs before the members are destroyed, so the window goes while its context t still
    // exists. If the window has already deleted itself, the QPointer is null and the delete does
    // nothing.
    ~Window() { delete w; }

    // Rows run from 0 to 6; row 3 is the computed row, with three neighbours on either side of it.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row <= 6; ++row)
            texts << w->cell(c, row)->text();
        return texts;
    }
    QStringList middle() const
    {
        return {w->cell(1, 3)->text(), w->cell(2, 3)->text(), w->cell(3, 3)->text()};
    }
    QStringList inputs() const { return {text(w, "Text5"), text(w, "Text4"), text(w, "Text6")}; }
    // An empty string clears its box, because type() deletes the old content before it types.
    void enter(const QString &km, const QString &time, const QString &speed)
    {
        type(w, "Text5", km);
        type(w, "Text4", time);
        type(w, "Text6", speed);
    }
    // Toggles the unit rather than setting it: the window starts checked, in minutes, so the first
    // call switches to hours and the second back again.
    void hours() { click(w, "Check1"); }
    bool check1Visible() const { return control(w, "Check1")->isVisible(); }
    bool command4Visible() const { return control(w, "Command4")->isVisible(); }
};

} // namespace

// Each test opens its own window, so no state passes from one to the next. A normal run types two
// values, computes with Command1, fills the neighbour rows with an Option button and prints with
// Command4. Answers to messages are queued before the click that raises them, and a call count of
// 0 shows that no message came up.
class KmhTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensInTheInputState()
    {
        Window k;
        QCOMPARE(k.w->windowTitle(), u"Stundenmittel"_s);
        QVERIFY(k.w->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!k.w->isModal());
        QVERIFY(control<QCheckBox>(k.w, "Check1")->isChecked());
        QVERIFY(k.check1Visible());
        QVERIFY(!k.command4Visible());
        QCOMPARE(control<QPushButton>(k.w, "Command1")->isDefault(), true);
        QCOMPARE(k.w->cell(2, 3)->palette().color(QPalette::Text), QColor(0, 0, 255));
        // The blue text marks the middle row; the row below it must not share the colour.
        QCOMPARE(k.w->cell(2, 4)->palette().color(QPalette::Text) == QColor(0, 0, 255), false);
        QCOMPARE(
            control(k.w, "Option(1)")->toolTip(), u"Klicken um Wert in dieser Spalte konstant zu halten"_s);
        QCOMPARE(text(k.w, "Text7(1)"), u"MIN"_s);
    }

    void computesTheThirdValue_data()
    {
        // With times in minutes the speed is distance / time * 60; with hours the factor 60 drops
        // out, as in 30 / 1,5 = 20.
        QTest::addColumn<bool>("perHour");
        QTest::addColumn<QStringList>("typed"); // distance, time, speed
        QTest::addColumn<QStringList>("result");
        QTest::addRow("speed from minutes")
            << false << QStringList {"40", "90", ""} << QStringList {"40", "90", "26,6666666666667"};
        QTest::addRow("speed from hours")
            << true << QStringList {"30", "1,5", ""} << QStringList {"30", "1,5", "20"};
        QTest::addRow("distance from minutes")
            << false << QStringList {"", "50", "24"} << QStringList {"20", "50", "24"};
        QTest::addRow("distance from hours")
            << true << QStringList {"", "1,5", "20"} << QStringList {"30", "1,5", "20"};
        // The typed speed is 80/3 rounded up in its fifteenth digit, so 40 / speed * 60 falls just
        // short of 90. The window shows that value as it is.
        QTest::addRow("time in minutes, not rounded")
            << false << QStringList {"40", "", "26,6666666666667"}
            << QStringList {"40", "89,9999999999999", "26,6666666666667"};
        QTest::addRow("time in hours")
            << true << QStringList {"30", "", "20"} << QStringList {"30", "1,5", "20"};
    }
    void computesTheThirdValue()
    {
        QFETCH(bool, perHour);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, result);
        Window k;
        if (perHour)
            k.hours();
        k.enter(typed[0], typed[1], typed[2]);
        // Return in an input box reaches Command1 because that is the default button, so this
        // covers the keyboard path; other tests click it.
        QTest::keyClick(control(k.w, "Text6"), Qt::Key_Return); // the default button
        QCOMPARE(k.middle(), result);
        QCOMPARE(k.inputs(), result);
        QVERIFY(!k.check1Visible());
        QVERIFY(k.command4Visible());
        // Seven cells joined give six separators. With three on each side of the value, row 3
        // alone is filled and the neighbours wait for an Option click.
        QCOMPARE(k.column(1).join(u'|'), u"|||%1|||"_s.arg(result[0]));
        QCOMPARE(k.t.dialogs.calls.size(), 0);
    }

    // Each row lacks what a compute needs: fewer than two values, a zero that would have to be the
    // divisor, or text that is no number. "4,0," passes the key filter, as digits and commas are
    // allowed, but the second comma spoils it.
    void stopsSilently_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addRow("one value") << QStringList {"40", "", ""};
        QTest::addRow("only a speed") << QStringList {"", "", "24"};
        QTest::addRow("nothing") << QStringList {"", "", ""};
        QTest::addRow("time 0, speed missing") << QStringList {"40", "0", ""};
        QTest::addRow("speed 0, time missing") << QStringList {"40", "", "0"};
        QTest::addRow("not a number") << QStringList {"4,0,", "90", ""};
    }
    void stopsSilently()
    {
        QFETCH(QStringList, typed);
        Window k;
        k.enter(typed[0], typed[1], typed[2]);
        click(k.w, "Command1");
        // The inputs are copied to the middle row before the compute gives up, so the row holds
        // the typed values after a stop too. switchesTheUnit builds on this.
        QCOMPARE(k.middle(), typed); // the copies of what was typed
        QCOMPARE(k.inputs(), typed);
        QVERIFY(k.check1Visible());
        QVERIFY(!k.command4Visible());
        QCOMPARE(k.t.dialogs.calls.size(), 0);
    }

    void threeValuesEmptyEverything()
    {
        Window k;
        // A full compute and a filled table come first, so that the emptying below has something
        // to remove and Command4 is already visible.
        k.enter("40", "90", "");
        click(k.w, "Command1");
        click(k.w, "Option(1)");
        k.enter("40", "90", "20");
        // The answer must be queued before the click, because the message comes up while the click
        // is being handled.
        k.t.dialogs.answer(MsgAnswer::Ok);
        click(k.w, "Command1");
        const auto message = k.t.dialogs.lastMessage();
        QCOMPARE(message.text, u"Bitte nur 2 Werte eingeben"_s);
        QCOMPARE(message.title, u"Stundenmittel"_s);
        QCOMPARE(message.buttons, MsgButtons::Ok);
        QCOMPARE(message.icon, MsgIcon::None);
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(k.column(c).join(QString()), QString());
        QCOMPARE(k.inputs(), QStringList({"", "", ""}));
        // The successful compute had hidden Check1; emptying the window brings it back, so the
        // unit can be changed again.
        QVERIFY(k.check1Visible());
        QVERIFY(k.command4Visible()); // stays as it was
        QCOMPARE(k.w->focusWidget(), control(k.w, "Text5"));
    }

    // Option 0 holds the distance, 1 the time and 2 the speed. Row r is r - 3 steps away from the
    // middle row: a step is 1 km, 1 minute or 0,1 hours, and the remaining column is calculated
    // from the other two. With the time held at 90 minutes, row 0 has 40 - 3 = 37 km and 37 / 90 *
    // 60 = 24,6666666666667.
    void fillsTheNeighbourTable_data()
    {
        QTest::addColumn<bool>("perHour");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("distances");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("speeds");
        QTest::addRow("time held, distance stepped")
            << false << QStringList {"40", "90", ""} << 1
            << QStringList {"37", "38", "39", "40", "41", "42", "43"} << QStringList(7, "90")
            << QStringList {"24,6666666666667", "25,3333333333333", "26", "26,6666666666667",
                   "27,3333333333333", "28", "28,6666666666667"};
        // In hours too the distances step by whole kilometres, not by the tenths of the hours.
        QTest::addRow("hours: time held, distance stepped")
            << true << QStringList {"40", "1,5", ""} << 1
            << QStringList {"37", "38", "39", "40", "41", "42", "43"} << QStringList(7, "1,5")
            << QStringList {"24,6666666666667", "25,3333333333333", "26", "26,6666666666667",
                   "27,3333333333333", "28", "28,6666666666667"};
        // Row 0 has 1,5 - 3 * 0,1 = 1,2 hours and so 30 / 1,2 = 25; the speeds fall as the times
        // grow.
        QTest::addRow("distance held, hours stepped")
            << true << QStringList {"30", "1,5", ""} << 0 << QStringList(7, "30")
            << QStringList {"1,2", "1,3", "1,4", "1,5", "1,6", "1,7", "1,8"}
            << QStringList {"25", "23,0769230769231", "21,4285714285714", "20", "18,75", "17,6470588235294",
                   "16,6666666666667"};
        // Here the distance is the calculated column: row 0 has 50 - 3 = 47 minutes and 24 * 47 /
        // 60 = 18,8 km.
        QTest::addRow("speed held, minutes stepped")
            << false << QStringList {"", "50", "24"} << 2
            << QStringList {"18,8", "19,2", "19,6", "20", "20,4", "20,8", "21,2"}
            << QStringList {"47", "48", "49", "50", "51", "52", "53"} << QStringList(7, "24");
        QTest::addRow("speed held, hours stepped")
            << true << QStringList {"", "2", "25"} << 2
            << QStringList {"42,5", "45", "47,5", "50", "52,5", "55", "57,5"}
            << QStringList {"1,7", "1,8", "1,9", "2", "2,1", "2,2", "2,3"} << QStringList(7, "25");
    }
    void fillsTheNeighbourTable()
    {
        QFETCH(bool, perHour);
        QFETCH(QStringList, typed);
        QFETCH(int, option);
        Window k;
        if (perHour)
            k.hours();
        k.enter(typed[0], typed[1], typed[2]);
        click(k.w, "Command1");
        click(k.w, u"Option(%1)"_s.arg(option));
        // QTEST compares with the data column of the given name, so these three need no QFETCH.
        QTEST(k.column(1), "distances");
        QTEST(k.column(2), "times");
        QTEST(k.column(3), "speeds");
    }

    void fillStopsAtAZeroTime()
    {
        // 10 km in 2 minutes: the times of rows 2, 1, 0 are 1, 0 and -1; the speed of row 0
        // is written, row 1 divides by zero and ends the fill.
        Window k;
        k.enter("10", "2", "");
        click(k.w, "Command1");
        click(k.w, "Option(0)");
        QCOMPARE(k.column(1), QStringList(7, "10"));
        // All seven times stand although the speeds end at row 1, so the times are filled in
        // before the speeds are divided out.
        QCOMPARE(k.column(2), QStringList({"-1", "0", "1", "2", "3", "4", "5"}));
        // Row 0 gives 10 / -1 * 60 = -600. The 300 in row 3 comes from the earlier compute, 10 / 2
        // * 60, and not from the fill.
        QCOMPARE(k.column(3), QStringList({"-600", "", "", "300", "", "", ""}));
    }

    // The middle row is still empty, so there is no value to step from.
    void optionInAFreshWindowChangesNothing()
    {
        Window k;
        for (int i = 0; i < 3; ++i)
            click(k.w, u"Option(%1)"_s.arg(i));
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(k.column(c).join(QString()), QString());
    }

    // The switch replaces the typed time with the one in the middle row. With all three inputs
    // filled it also asks whether to start afresh. The steps build on each other: the unit goes
    // from minutes to hours and back twice, and ends in hours.
    void switchesTheUnit()
    {
        Window k;
        k.enter("40", "90", "");
        k.hours();
        QCOMPARE(text(k.w, "Text7(1)"), u"Stunden"_s);
        QCOMPARE(text(k.w, "Label2"), u"Stunden"_s);
        QCOMPARE(k.inputs(), QStringList({"40", "", ""})); // the empty middle time
        QCOMPARE(k.t.dialogs.calls.size(), 0);
        k.hours();
        QCOMPARE(text(k.w, "Text7(1)"), u"MIN"_s);
        QCOMPARE(text(k.w, "Label2"), u"MIN"_s);

        // A failed compute leaves the typed time in the middle row; the switch restores it.
        k.enter("", "90", "");
        click(k.w, "Command1");
        // The time box is left empty on purpose: the 90 expected after the switch can then have
        // come from the middle row alone. Two filled inputs raise no question.
        k.enter("5", "", "7");
        k.hours();
        QCOMPARE(k.inputs(), QStringList({"5", "90", "7"}));
        k.enter("1", "2", "3");
        k.t.dialogs.answer(MsgAnswer::No);
        k.hours();
        const auto question = k.t.dialogs.lastMessage();
        QCOMPARE(question.text, u"Neue Berechnung starten"_s);
        QCOMPARE(question.title, u"Stundenmittel"_s);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.icon, MsgIcon::Question);
        // No keeps distance and speed, but the time still goes back to 90 and the unit still
        // changes. The inputs are thus full again, which makes the next switch ask once more.
        QCOMPARE(k.inputs(), QStringList({"1", "90", "3"}));
        QCOMPARE(text(k.w, "Label2"), u"MIN"_s);

        k.t.dialogs.answer(MsgAnswer::Yes);
        k.hours();
        QCOMPARE(k.inputs(), QStringList({"", "", ""}));
        // Yes empties the middle row along with the inputs, so no old time is left for a later
        // switch to restore.
        QCOMPARE(k.middle(), QStringList({"", "", ""}));
        QCOMPARE(text(k.w, "Label2"), u"Stunden"_s);
        QCOMPARE(k.w->focusWidget(), control(k.w, "Text5"));
    }

    void newCalculationKeepsTheUnit()
    {
        Window k;
        k.hours();
        k.enter("30", "1,5", "");
        click(k.w, "Command1");
        click(k.w, "Option(0)");
        // Command3 clears table and inputs and hides Command4, unlike the message about three
        // values, which leaves that button as it was. The unit stays in hours.
        click(k.w, "Command3");
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(k.column(c).join(QString()), QString());
        QCOMPARE(k.inputs(), QStringList({"", "", ""}));
        QVERIFY(k.check1Visible());
        QVERIFY(!k.command4Visible());
        QVERIFY(!control<QCheckBox>(k.w, "Check1")->isChecked());
        QCOMPARE(text(k.w, "Label2"), u"Stunden"_s);
    }

    // Digits, comma and point get through; letters, minus and blank are dropped. "1e3" therefore
    // becomes 13 and not an exponent.
    void inputsTakeOnlyNumberKeys()
    {
        Window k;
        type(k.w, "Text5", "4a0-,5 x.");
        QCOMPARE(text(k.w, "Text5"), u"40,5."_s);
        type(k.w, "Text4", "1e3");
        QCOMPARE(text(k.w, "Text4"), u"13"_s);
    }

    void escapeKeepsTheWindowAndBeendenCloses()
    {
        Window k;
        QTest::keyClick(control(k.w, "Text5"), Qt::Key_Escape);
        QVERIFY(k.w->isVisible());
        click(k.w, "Command2");
        // Closing leaves the deletion pending, so data() still gives a live pointer here;
        // deletedAfterClose then delivers the deletion, and the destructor of k finds a null
        // QPointer.
        QVERIFY(deletedAfterClose(k.w.data()));
    }

    void printsTheTable_data()
    {
        QTest::addColumn<bool>("withTable");
        QTest::addColumn<QByteArray>("expected");
        // The second column starts at position 14 and the third at 29, so a row without values is
        // 29 blanks of padding with nothing after them.
        const QByteArray blanks(29, ' ');
        const QByteArray head
            = line("Stundenmittel:") + line() + line("KM            MIN            KH/H") + line();
        const QByteArray tail = line() + line("Datum:       15.12.26       ") + line();
        QTest::addRow("middle row only") << false
                                         << head + line(blanks) + line(blanks) + line(blanks) + line()
                + line("40            90             26,66") + line() + line(blanks) + line(blanks)
                + line(blanks) + tail;
        // Speeds are cut to two decimals, not rounded: 24,6666666666667 prints as 24,66. Whole
        // ones such as 26 get no decimals.
        QTest::addRow("time held") << true
                                   << head + line("37            90             24,66")
                + line("38            90             25,33") + line("39            90             26")
                + line() + line("40            90             26,66") + line()
                + line("41            90             27,33") + line("42            90             28")
                + line("43            90             28,66") + tail;
    }
    void printsTheTable()
    {
        QFETCH(bool, withTable);
        QFETCH(QByteArray, expected);
        Window k;
        k.enter("40", "90", "");
        click(k.w, "Command1");
        if (withTable)
            click(k.w, "Option(1)");
        click(k.w, "Command4");
        QCOMPARE(bytesOf(k.t.dataDir() + "/kmh.txt"), expected);
        QCOMPARE(k.t.dialogs.calls.size(), 0);
        QCOMPARE(k.t.printer.jobs, 1);
        QCOMPARE(k.t.printer.log.mid(0, 4),
            QStringList({"begin kmh.txt", "scalemode mm", "scalewidth 192", "x 4"}));
        QCOMPARE(k.t.printer.pages.size(), 1);
        QCOMPARE(k.t.printer.pages[0].size(), 16);
        QCOMPARE(k.t.printer.pages[0][8], u"40            90             26,66"_s);
        QCOMPARE(k.t.printer.log.last(), u"enddoc"_s);
    }

    void printingTwiceRewritesTheFile()
    {
        Window k;
        k.enter("40", "90", "");
        click(k.w, "Command1");
        click(k.w, "Command4");
        const QByteArray first = bytesOf(k.t.dataDir() + "/kmh.txt");
        // The filler is longer than the real text, so an overwrite that did not shorten the file
        // would leave some of it at the end.
        writeBytes(k.t.dataDir() + "/kmh.txt", QByteArray(3000, 'x'));
        click(k.w, "Command4");
        QCOMPARE(bytesOf(k.t.dataDir() + "/kmh.txt"), first);
        QCOMPARE(k.t.printer.jobs, 2);
    }

    void printFailureIsToldAndTheTableStays()
    {
        Window k(false); // no data folder, so no C:\spur
        k.enter("40", "90", "");
        click(k.w, "Command1");
        k.t.dialogs.answer(MsgAnswer::Ok);
        click(k.w, "Command4");
        QVERIFY(k.t.dialogs.lastMessage().text.startsWith(u"Die Druckdatei "_s));
        // No print job was started, so the file has to be written before the printer is used.
        QCOMPARE(k.t.printer.jobs, 0);
        QCOMPARE(k.middle(), QStringList({"40", "90", "26,6666666666667"}));
        QVERIFY(k.w->isVisible());
    }
};

QTEST_MAIN(KmhTest)
#include "kmh_test.moc"
