// The shared input helpers: NumKeyFilter and the centring arithmetic, and the key
// filter and character limit on real boxes driven by key clicks.

#include "ui/centerform.h"
#include "ui/controls.h"
#include "ui/numkeyfilter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the input helpers on two levels: the filter and the centring as plain functions fed from
// tables, and then their effect on real widgets that receive simulated keys. The widget tests
// compare the box's text after each few keys, so later steps build on the text and cursor left by
// earlier ones. Two tests cover the multi-line box's limit, one by typing up to it and one by
// starting with a text already beyond it.
class InputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sign of the code chooses the mode and its size is the character. A negative code allows
    // comma, full stop and backspace besides the digits, so -44 gives 44, while 44 gives 0. A
    // result of 0 means the key is refused.
    void numKeyFilter_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        QTest::newRow("decimal: digit 7") << -55 << 55;
        QTest::newRow("decimal: digit 0") << -48 << 48;
        QTest::newRow("decimal: digit 9") << -57 << 57;
        QTest::newRow("decimal: comma") << -44 << 44;
        QTest::newRow("decimal: full stop") << -46 << 46;
        QTest::newRow("decimal: backspace") << -8 << 8;
        QTest::newRow("decimal: letter") << -65 << 0;
        QTest::newRow("decimal: blank") << -32 << 0;
        QTest::newRow("decimal: minus") << -45 << 0;
        // Slash (47) and colon (58) are the direct neighbours of the digits 48 to 57, so these two
        // rows catch a range that is one too wide at either end.
        QTest::newRow("decimal: slash") << -47 << 0;
        QTest::newRow("decimal: colon") << -58 << 0;
        QTest::newRow("decimal: enter") << -13 << 0;
        QTest::newRow("decimal: ctrl+v") << -22 << 0;
        QTest::newRow("decimal: umlaut") << -228 << 0;
        // The smallest 16-bit value has no positive counterpart in 16 bits: 32768 does not fit. It
        // must be refused without its negation being stored in a qint16.
        QTest::newRow("decimal: most negative") << -32768 << 0;
        QTest::newRow("digits: 7") << 55 << 55;
        QTest::newRow("digits: comma") << 44 << 0;
        QTest::newRow("digits: full stop") << 46 << 0;
        QTest::newRow("digits: backspace") << 8 << 0;
        QTest::newRow("digits: umlaut") << 228 << 0;
        QTest::newRow("zero") << 0 << 0;
    }
    void numKeyFilter()
    {
        QFETCH(int, code);
        QFETCH(int, result);
        QCOMPARE(int(NumKeyFilter(qint16(code))), result);
    }

    void centeredOffset_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("window");
        QTest::addColumn<int>("offset");
        QTest::newRow("12000/6984") << 12000.0 << 6984.0 << 2508;
        // The free width is halved as a whole number and the rest dropped: 105 - 100 = 5 gives 2.
        QTest::newRow("odd free width truncates") << 105.0 << 100.0 << 2;
        // Halves are rounded to the even neighbour before halving: 2.5 becomes 2 and gives 1, and
        // in the next row 3.5 becomes 4 and gives 2. Halving 3.5 directly and cutting off 1.75
        // would give 1.
        QTest::newRow("2.5 to even") << 102.5 << 100.0 << 1;
        QTest::newRow("3.5 to even") << 103.5 << 100.0 << 2;
        // A window larger than the screen gets a negative offset, which is not raised to 0, so it
        // sticks out equally on both sides.
        QTest::newRow("window larger") << 6000.0 << 9000.0 << -1500;
        QTest::newRow("-3 truncates to -1") << 100.0 << 103.0 << -1;
        QTest::newRow("-2.5 to even") << 100.0 << 102.5 << -1;
    }
    void centeredOffset()
    {
        QFETCH(double, screen);
        QFETCH(double, window);
        QFETCH(int, offset);
        // The leading colons are needed because this slot has the same name as the function under
        // test and would hide it.
        QCOMPARE(::centeredOffset(screen, window), offset);
    }

    void centerFormMovesOnly()
    {
        QWidget w;
        const QRect screen = w.screen()->geometry();
        // The window is 200 narrower and 100 taller than the screen, which gives the offsets 100
        // and -50 below. One case thus covers both signs, and the size check shows that a window
        // too tall is moved but not shrunk.
        w.resize(screen.width() - 200, screen.height() + 100);
        CenterForm(&w);
        // The screen's corner is added because a screen need not start at 0, 0 when several are
        // connected.
        QCOMPARE(w.pos(), screen.topLeft() + QPoint(100, -50));
        QCOMPARE(w.size(), QSize(screen.width() - 200, screen.height() + 100));
    }

    void numKeyFilterOnBox_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal number") << false << "12,5"
                                        << "12,5";
        QTest::newRow("date") << false << "05.06.74"
                              << "05.06.74";
        QTest::newRow("letters dropped") << false << "1a2 b-3/"
                                         << "123";
        // The filter judges each key by itself and does not look at the text already in the box,
        // so a second decimal mark gets through.
        QTest::newRow("second mark kept") << false << "1,,2"
                                          << "1,,2";
        QTest::newRow("editable combo") << true << "7x,5"
                                        << "7,5";
    }
    void numKeyFilterOnBox()
    {
        QFETCH(bool, combo);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QWidget window;
        QWidget *box = nullptr;
        if (combo) {
            auto *c = new QComboBox(&window);
            // Making the combo box editable creates its line edit, so this comes before the filter
            // is installed and the keys are sent.
            c->setEditable(true);
            box = c;
        } else {
            box = new QLineEdit(&window);
        }
        installNumKeyFilter(box);
        window.show();
        // Keys reach an editable combo box itself, which hands them to its line edit.
        QTest::keyClicks(box, typed);
        QCOMPARE(boxText(box), text);
    }

    void editingKeysPass()
    {
        QLineEdit box;
        installNumKeyFilter(&box);
        box.show();
        QTest::keyClicks(&box, u"123"_s);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), u"12"_s);
        // The cursor moves between 1 and 2, so the 9 makes "192"; Home and Delete then remove the
        // 1. Arrow and editing keys must pass the filter although they are not digits.
        QTest::keyClick(&box, Qt::Key_Left);
        QTest::keyClicks(&box, u"9"_s);
        QCOMPARE(box.text(), u"192"_s);
        QTest::keyClick(&box, Qt::Key_Home);
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.text(), u"92"_s);
        // The event is built by hand so that it carries both the key code and the text of a
        // character outside ASCII, which the filter must drop.
        QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, u"ä"_qs);
        QApplication::sendEvent(&box, &umlaut);
        QCOMPARE(box.text(), u"92"_s);
    }

    void multiLineMaxLength()
    {
        MultiLineBox box;
        box.setMaxLength(5);
        box.show();
        QTest::keyClicks(&box, u"abcdefg"_s);
        QCOMPARE(box.text(), u"abcde"_s);
        // At the limit Enter is refused like a letter, since a line break counts as one character.
        // Further down "z", the break and "123" make five, and the 4 is dropped.
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.text(), u"abcde"_s);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, u"xy"_s);
        QCOMPARE(box.text(), u"abcdx"_s);
        // Typing over a selection replaces it within the limit.
        box.selectAll();
        QTest::keyClicks(&box, u"z"_s);
        QCOMPARE(box.text(), u"z"_s);
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClicks(&box, u"1234"_s);
        QCOMPARE(box.text(), u"z\n123"_s);
    }

    // A note longer than the limit, taken over from an old diary: every key that does not
    // lengthen the text works, and the tool tip tells the length against the limit.
    void overLongText_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("after"); // of "0123456789", limit 5
        QTest::addRow("Backspace at the end") << u"end backspace"_s << u"012345678"_s;
        // No step below handles "start": the cursor simply stays at the beginning, where it stands
        // after the text has been set.
        QTest::addRow("Delete at the start") << u"start delete"_s << u"123456789"_s;
        QTest::addRow("selection replaced by one character") << u"select3 x"_s << u"x3456789"_s;
        QTest::addRow("selection replaced by Enter") << u"select3 enter"_s << u"\n3456789"_s;
        // The clipboard holds seven characters, but just as many as the selection had go in: "ABC"
        // replaces "012" and the length stays at 10.
        QTest::addRow("selection replaced by a longer paste") << u"select3 paste"_s << u"ABC3456789"_s;
        QTest::addRow("a character without selection") << u"end x"_s << u"0123456789"_s;
        QTest::addRow("Enter without selection") << u"end enter"_s << u"0123456789"_s;
        QTest::addRow("cut") << u"select3 cut"_s << u"3456789"_s;
    }

    void overLongText()
    {
        QFETCH(QString, action);
        MultiLineBox box;
        box.setToolTip(u"ev. Notizen eingeben"_s);
        box.setMaxLength(5);
        // The text is set after the limit and is still taken over whole, as the tool tip's 10
        // against 5 shows. The limit holds back input and does not cut an existing note.
        box.setText(u"0123456789"_s);
        box.show();
        QCOMPARE(box.toolTip(),
            u"ev. Notizen eingeben\nDer Text ist 10 Zeichen lang, erlaubt sind 5: nur Löschen und Kürzen möglich."_s);
        QTextCursor cursor = box.textCursor();
        const QStringList steps = action.split(u' ');
        if (steps[0] == u"end"_s)
            cursor.movePosition(QTextCursor::End);
        else if (steps[0] == u"select3"_s)
            cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 3);
        // textCursor() returns a copy, so moving it has no effect on the box until it is set
        // again.
        box.setTextCursor(cursor);
        if (steps[1] == u"backspace"_s)
            QTest::keyClick(&box, Qt::Key_Backspace);
        else if (steps[1] == u"delete"_s)
            QTest::keyClick(&box, Qt::Key_Delete);
        else if (steps[1] == u"x"_s)
            QTest::keyClicks(&box, u"x"_s);
        else if (steps[1] == u"enter"_s)
            QTest::keyClick(&box, Qt::Key_Return);
        else if (steps[1] == u"paste"_s) {
            QApplication::clipboard()->setText(u"ABCDEFG"_s);
            box.paste();
        } else if (steps[1] == u"cut"_s)
            box.cut();
        QTEST(box.text(), "after");
        // Cut down to the limit, the tool tip is the box's own again.
        box.selectAll();
        // Replacing the whole selection brings the text from above the limit down to 2 characters,
        // and the added line must then vanish from the tool tip.
        QTest::keyClicks(&box, u"ab"_s);
        QCOMPARE(box.text(), u"ab"_s);
        QCOMPARE(box.toolTip(), u"ev. Notizen eingeben"_s);
    }
};

QTEST_MAIN(InputTest)
#include "input_test.moc"
