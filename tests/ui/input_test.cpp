// The shared input helpers: NumKeyFilter and the centring arithmetic, and the key
// filter and character limit on real boxes driven by key clicks.

#include "common/testmain.h"
#include "ui/controls.h"
#include "ui/module1.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

class InputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("decimal: slash") << -47 << 0;
        QTest::newRow("decimal: colon") << -58 << 0;
        QTest::newRow("decimal: enter") << -13 << 0;
        QTest::newRow("decimal: ctrl+v") << -22 << 0;
        QTest::newRow("decimal: umlaut") << -228 << 0;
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
        QTest::newRow("odd free width truncates") << 105.0 << 100.0 << 2;
        QTest::newRow("2.5 to even") << 102.5 << 100.0 << 1;
        QTest::newRow("3.5 to even") << 103.5 << 100.0 << 2;
        QTest::newRow("window larger") << 6000.0 << 9000.0 << -1500;
        QTest::newRow("-3 truncates to -1") << 100.0 << 103.0 << -1;
        QTest::newRow("-2.5 to even") << 100.0 << 102.5 << -1;
    }
    void centeredOffset()
    {
        QFETCH(double, screen);
        QFETCH(double, window);
        QFETCH(int, offset);
        QCOMPARE(::centeredOffset(screen, window), offset);
    }

    void centerFormMovesOnly()
    {
        QWidget w;
        const QRect screen = w.screen()->geometry();
        w.resize(screen.width() - 200, screen.height() + 100);
        CenterForm(&w);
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
        QTest::keyClick(&box, Qt::Key_Left);
        QTest::keyClicks(&box, u"9"_s);
        QCOMPARE(box.text(), u"192"_s);
        QTest::keyClick(&box, Qt::Key_Home);
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.text(), u"92"_s);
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
};

SPURWERK_TEST(InputTest)
#include "input_test.moc"
