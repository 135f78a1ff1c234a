// The biorhythm window: age in days, the three cycles, the pocket, the chart levels,
// the *.bio record file and the printout bio.txt with the chart picture.

#include "calc/calculators.h"
#include "calctest.h"
#include "core/printtext.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QtMath>

using namespace Qt::StringLiterals;

using namespace calctest;

namespace {

// Drives a Bio window as a user would: typed dates, clicked buttons and triggered menu entries go
// in, and the texts, label visibility, record file and printed file come out for comparison. The
// scripted dialogs and printer in t answer in place of the desktop, so an answer has to be set
// before the action that asks for it. t is declared ahead of w because Bio is built on t's
// context, and the destructor deletes w while t is still alive.
struct Window
{
    WindowContext t;
    // QPointer turns null when the window deletes itself on closing, so the delete in the
    // destructor then does nothing instead of deleting twice.
    QPointer<Bio> w;

    explicit Window(bool withDataFolder = true)
        : t(withDataFolder)
    {
        // Pins the current day, so the button that enters today's date gives 15.12.26 whenever the
        // tests run.
        t.ctx->today = calctest::today;
        w = new Bio(*t.ctx, nullptr);
        // A child's isVisible() is true only while its window is shown too; without this call the
        // visibility checks would fail even for controls that were switched on.
        w->show();
    }
    ~Window() { delete w; }

    QString path(const QString &name) const { return t.dir.filePath(name); }
    // May be called repeatedly on one window. The earlier results are still there when the second
    // calculation starts, which the tests on kept texts rely on.
    void calculate(const QString &day, const QString &birth)
    {
        type(w, "Text1", day);
        type(w, "Text2", birth);
        click(w, "Command2");
    }
    QStringList statuses() const { return {text(w, "Label4"), text(w, "Label3"), text(w, "Label5")}; }
    QStringList days() const { return {text(w, "Text13"), text(w, "Text14"), text(w, "Text15")}; }
    // The label keeps its old text while it is hidden, so the text alone cannot tell whether there
    // is a pocket; the hidden state gets a word of its own.
    QString pocket() const { return control(w, "Label6")->isVisible() ? text(w, "Label6") : u"hidden"_s; }
    void save(const QString &file)
    {
        // The answer comes first because trigger() runs the menu handler before it returns. An
        // empty name plays a cancelled dialog.
        t.dialogs.answerFile(file);
        w->menuItem("mnu_DateiSpeich")->trigger();
    }
    void open(const QString &file)
    {
        t.dialogs.answerFile(file);
        w->menuItem("mnu_DateiÖff")->trigger();
    }
};

// The number keeps its sign, so -9 gives "-9. Tag im Zyklus".
QString cycleDay(int n)
{
    return QString::number(n) + ". Tag im Zyklus";
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. The tests build
// a Window of their own, so no texts or levels carry over from one row to the next.
class BioTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensWithNothingComputed()
    {
        Window b;
        QCOMPARE(b.w->windowTitle(), u"Biorythmus"_s);
        QVERIFY(b.w->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(b.w->isWindow());
        // The control's name doubles as the failure text, since the loop would otherwise not tell
        // which one was visible.
        for (const char *hidden : {"Label2", "Text3", "Label6", "Command4", "Picture1", "Text10"})
            QVERIFY2(!control(b.w, hidden)->isVisible(), hidden);
        QCOMPARE(text(b.w, "Text10"), u"Text10"_s);
        QCOMPARE(b.w->chartLevels(), QList<double>({0, 0, 0}));
        QStringList menu;
        // Flattens the menu into one list with "-" for a separator, so a single comparison covers
        // names, captions and order.
        for (QAction *a : control<QMenu>(b.w, "mnu_Datei")->actions())
            menu << (a->isSeparator() ? u"-"_s : a->objectName() + u' ' + a->text());
        QCOMPARE(menu,
            QStringList(
                {"mnu_DateiÖff &Öffnen...", "mnu_DateiSpeich &Speichern...", "-", "mnu_DateiDrucken &Drucken",
                    "mnu_Druck_Einrichtung &Druckereinrichtung...", "-", "mnuDateiEnde &Beenden"}));
    }

    // The positions are the remainders of n by 23, 28 and 33. A cycle is high from day 1 up to its
    // crossing at 12, 14 or 17 and low after it; day 0 and the crossing are critical. The status
    // counts the days to the next crossing or to the cycle's end. The level is the distance to the
    // nearer end of the half, negative in the low: intellectual day 24 is 7 past 17 and 9 before
    // 33, which gives -7.
    void calculates_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("positions"); // physical, emotional, intellectual
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("pocket");
        QTest::addColumn<QList<double>>("levels");
        const QString critical = "kritischer Tag";
        QTest::addRow("same day") << "19.08.97"
                                  << "19.08.97" << 0 << QList<int> {0, 0, 0}
                                  << QStringList {critical, critical, critical} << "hidden"
                                  << QList<double> {0, 0, 0};
        // 8476 = 368 * 23 + 12 = 302 * 28 + 20 = 256 * 33 + 28. The physical cycle stands on its
        // crossing, so two lows beside it make no negative pocket.
        QTest::addRow("05.06.74 to 19.08.97")
            << "19.08.97"
            << "05.06.74" << 8476 << QList<int> {12, 20, 28}
            << QStringList {critical, "8 Tag(e) noch im seelischen Tief", "5 Tag(e) noch im geistigen Tief"}
            << "hidden" << QList<double> {0, -6, -5};
        // 143 days: 143 = 6 * 23 + 5 = 5 * 28 + 3 = 4 * 33 + 11.
        QTest::addRow("positive pocket")
            << "24.05.98"
            << "01.01.98" << 143 << QList<int> {5, 3, 11}
            << QStringList {"7 Tag(e) noch im körperlichen Hoch", "11 Tag(e) noch im seelischen Hoch",
                   "6 Tag(e) noch im geistigen Hoch"}
            << "positive Tasche" << QList<double> {5, 3, 6};
        // 519 days: 519 = 22 * 23 + 13 = 18 * 28 + 15 = 15 * 33 + 24.
        QTest::addRow("negative pocket")
            << "04.06.1999"
            << "01.01.1998" << 519 << QList<int> {13, 15, 24}
            << QStringList {"10 Tag(e) noch im körperlichen Tief", "13 Tag(e) noch im seelischen Tief",
                   "9 Tag(e) noch im geistigen Tief"}
            << "negative Tasche" << QList<double> {-1, -1, -7};
        // Day 12 is the physical crossing but still a high for the other two: 14 - 12 = 2 and 17 -
        // 12 = 5 days are left. A pocket needs all three cycles on the same side.
        QTest::addRow("physical crossing, no pocket")
            << "13.01.98"
            << "01.01.98" << 12 << QList<int> {12, 12, 12}
            << QStringList {critical, "2 Tag(e) noch im seelischen Hoch", "5 Tag(e) noch im geistigen Hoch"}
            << "hidden" << QList<double> {0, 2, 5};
        // Day 14 is the emotional crossing. The physical cycle is 2 days into its low, so its
        // level is -2, while 23 - 14 = 9 days of the low remain.
        QTest::addRow("emotional crossing, no pocket")
            << "15.01.98"
            << "01.01.98" << 14 << QList<int> {14, 14, 14}
            << QStringList {"9 Tag(e) noch im körperlichen Tief", critical, "3 Tag(e) noch im geistigen Hoch"}
            << "hidden" << QList<double> {-2, 0, 3};
        // 70 days: 70 = 3 * 23 + 1 = 2 * 28 + 14 = 2 * 33 + 4; physically high, but the
        // emotional cycle crosses at 14, so there is no pocket.
        QTest::addRow("emotional crossing in the physical high, no pocket")
            << "12.03.98"
            << "01.01.98" << 70 << QList<int> {1, 14, 4}
            << QStringList {"11 Tag(e) noch im körperlichen Hoch", critical,
                   "13 Tag(e) noch im geistigen Hoch"}
            << "hidden" << QList<double> {1, 0, 4};
        // Day 20 shows both ends of the low at work: the physical level is -3 because day 23 is
        // nearer than day 12, the intellectual one is -3 because day 17 is nearer than day 33.
        QTest::addRow("last days of the cycles")
            << "21.01.98"
            << "01.01.98" << 20 << QList<int> {20, 20, 20}
            << QStringList {"3 Tag(e) noch im körperlichen Tief", "8 Tag(e) noch im seelischen Tief",
                   "13 Tag(e) noch im geistigen Tief"}
            << "negative Tasche" << QList<double> {-3, -6, -3};
    }
    void calculates()
    {
        QFETCH(QString, day);
        QFETCH(QString, birth);
        QFETCH(int, n);
        QFETCH(QList<int>, positions);
        Window b;
        b.calculate(day, birth);
        QCOMPARE(text(b.w, "Text3"), QString::number(n));
        QVERIFY(control(b.w, "Text3")->isVisible());
        QVERIFY(control(b.w, "Label2")->isVisible());
        QCOMPARE(
            b.days(), QStringList({cycleDay(positions[0]), cycleDay(positions[1]), cycleDay(positions[2])}));
        // QTEST fetches the expected value from the column of that name in the current row, so
        // these three need no QFETCH.
        QTEST(b.statuses(), "statuses");
        QTEST(b.pocket(), "pocket");
        QTEST(b.w->chartLevels(), "levels");
    }

    // A negative age is still shown, and its remainders keep the sign, so the cycles read -9 and
    // not 14, 19 or 24. The statuses and levels stay as the first calculation left them, while the
    // pocket label is set anew and turns positive.
    void dayBeforeTheBirthKeepsStatusesAndLevels()
    {
        Window b;
        b.calculate("19.08.97", "05.06.74");
        b.calculate("01.01.98", "10.01.98"); // n = -9
        QCOMPARE(text(b.w, "Text3"), u"-9"_s);
        QCOMPARE(b.days(), QStringList({cycleDay(-9), cycleDay(-9), cycleDay(-9)}));
        QCOMPARE(b.statuses(),
            QStringList(
                {"kritischer Tag", "8 Tag(e) noch im seelischen Tief", "5 Tag(e) noch im geistigen Tief"}));
        QCOMPARE(b.w->chartLevels(), QList<double>({0, -6, -5}));
        QCOMPARE(b.pocket(), u"positive Tasche"_s);
    }

    // 143 days give a positive pocket, 8476 days give none. Hiding the label is the whole change;
    // its text is left over from the first calculation.
    void noPocketHidesTheLabelAndKeepsItsText()
    {
        Window b;
        b.calculate("24.05.98", "01.01.98");
        b.calculate("19.08.97", "05.06.74");
        QCOMPARE(b.pocket(), u"hidden"_s);
        QCOMPARE(text(b.w, "Label6"), u"positive Tasche"_s);
    }

    // Besides empty and impossible dates, ages outside the signed 16-bit range end the
    // calculation: 32507 + 260 = 32767 is the last one that fits, so one day more is refused, as
    // is -32769 on the other side.
    void endsSilently_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("birth");
        QTest::addRow("no day") << ""
                                << "05.06.74";
        QTest::addRow("no birth date") << "19.08.97"
                                       << "";
        QTest::addRow("impossible date") << "32.08.97"
                                         << "05.06.74";
        // 01.01.1989 is 32507 days after 01.01.1900; 18.09.1989 another 260.
        QTest::addRow("32768 days") << "19.09.1989"
                                    << "01.01.1900";
        QTest::addRow("-32769 days") << "01.01.1900"
                                     << "20.09.1989";
    }
    void endsSilently()
    {
        QFETCH(QString, day);
        QFETCH(QString, birth);
        Window b;
        // A valid result is put in place first, so the checks can tell untouched fields from
        // fields that were cleared.
        b.calculate("19.08.97", "05.06.74");
        b.calculate(day, birth);
        QCOMPARE(text(b.w, "Text3"), u"8476"_s);
        QCOMPARE(text(b.w, "Text13"), cycleDay(12));
        QCOMPARE(b.t.dialogs.calls.size(), 0);
    }

    // The upper limit itself still computes. Physical day 15 is 3 past its crossing, emotional day
    // 7 is the top of the high with 7 days to either side, and intellectual day 31 is 2 before the
    // end.
    void largestAge()
    {
        Window b;
        b.calculate("18.09.1989", "01.01.1900"); // 32767 = 1424 * 23 + 15 = 1170 * 28 + 7 = 992 * 33 + 31
        QCOMPARE(text(b.w, "Text3"), u"32767"_s);
        QCOMPARE(b.days(), QStringList({cycleDay(15), cycleDay(7), cycleDay(31)}));
        QCOMPARE(b.w->chartLevels(), QList<double>({-3, 7, -2}));
    }

    void todayAndKeys()
    {
        Window b;
        click(b.w, "Command1");
        QCOMPARE(text(b.w, "Text1"), u"15.12.26"_s);
        // Text2 drops whatever is neither digit nor dot as it is typed: the letters, the minus and
        // the blank go, which joins 06 and 74. Text1 takes any of these characters.
        type(b.w, "Text2", "05a.06-74 x");
        QCOMPARE(text(b.w, "Text2"), u"05.0674"_s);
        type(b.w, "Text1", "heute-1");
        QCOMPARE(text(b.w, "Text1"), u"heute-1"_s);
    }

    // The record is exactly 8 bytes. A longer date is cut, so "05.06.1974" loses its last two
    // digits, and a shorter one is filled up with blanks, which come back into the box on opening.
    void savesAndOpensTheBirthDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("record");
        QTest::addRow("two-digit year") << "05.06.74" << QByteArray("05.06.74");
        QTest::addRow("four-digit year") << "05.06.1974" << QByteArray("05.06.19");
        QTest::addRow("short") << "5.6.74" << QByteArray("5.6.74  ");
    }
    void savesAndOpensTheBirthDate()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, record);
        Window b;
        type(b.w, "Text2", typed);
        b.save(b.path("geb.bio"));
        QCOMPARE(bytesOf(b.path("geb.bio")), record);
        QCOMPARE(b.t.dialogs.calls.last().request.filter, u"Biorythmus (*.bio)|*.bio"_s);
        QCOMPARE(b.t.dialogs.calls.last().request.flags, 2);
        // Another date goes into the box first, so the comparison after opening proves that the
        // file was read.
        type(b.w, "Text2", "1.1.80");
        b.open(b.path("geb.bio"));
        QCOMPARE(text(b.w, "Text2"), QString::fromLatin1(record));
        QCOMPARE(b.t.dialogs.calls.last().request.filter, u"Bioryhtmus (*.bio)| *.bio"_s);
        QCOMPARE(b.t.dialogs.calls.last().request.flags, 4096);
        QCOMPARE(text(b.w, "Text3"), QString()); // nothing recomputed
    }

    // Saving writes 8 bytes over the start of an existing file without truncating it; the 9 bytes
    // of " und mehr" have to survive.
    void saveKeepsWhatFollowsTheRecord()
    {
        Window b;
        writeBytes(b.path("alt.bio"), "01.01.70 und mehr");
        type(b.w, "Text2", "05.06.74");
        b.save(b.path("alt.bio"));
        QCOMPARE(bytesOf(b.path("alt.bio")), QByteArray("05.06.74 und mehr"));
    }

    // Saving reports a missing birth date and a file that cannot be written, whereas opening a
    // missing or too short file passes without a message and leaves the date alone.
    void saveAndOpenFailures()
    {
        Window b;
        b.t.dialogs.answer(MsgAnswer::Ok);
        b.w->menuItem("mnu_DateiSpeich")->trigger();
        QCOMPARE(b.t.dialogs.calls.size(), 1); // no save dialog
        QCOMPARE(b.t.dialogs.lastMessage().text, u"Bitte Geburts - Datum eingeben"_s);
        QCOMPARE(b.t.dialogs.lastMessage().title, u"Spurwerk"_s);
        QCOMPARE(b.w->focusWidget(), control(b.w, "Text2"));

        type(b.w, "Text2", "05.06.74");
        b.save(QString()); // cancelled
        b.t.dialogs.answer(MsgAnswer::Ok);
        b.save(b.path("kein/ordner.bio"));
        QCOMPARE(b.t.dialogs.lastMessage().text,
            "Die Datei " + b.path("kein/ordner.bio") + " konnte nicht gespeichert werden.");
        b.open(b.path("fehlt.bio"));
        // 6 bytes are too few for the 8-byte record, so nothing of them may reach the box.
        writeBytes(b.path("kurz.bio"), "1.1.80");
        b.open(b.path("kurz.bio"));
        QCOMPARE(text(b.w, "Text2"), u"05.06.74"_s);
        // The two messages are the missing date and the failed save; the cancelled dialog and both
        // failed openings add none.
        QCOMPARE(b.t.dialogs.messages().size(), 2);
    }

    void printsWithTheChart_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addRow("no file") << false;
        QTest::addRow("after saving") << true;
    }
    void printsWithTheChart()
    {
        QFETCH(bool, saved);
        Window b;
        b.calculate("19.08.97", "05.06.74");
        if (saved)
            b.save(b.path("geb.bio"));
        b.w->menuItem("mnu_DateiDrucken")->trigger();
        // The first line is the path of the saved file, or empty without one. The blanks fill a
        // line up to a multiple of 14 characters: "Datum:" has 6 and gets 8, the intellectual line
        // has 50 and gets 6 to reach 56.
        const QByteArray expected = line(saved ? b.path("geb.bio").toLocal8Bit() : QByteArray()) + line()
            + line("Datum:" + QByteArray(8, ' ') + "19.08.97") + line("Geburtsdatum: 05.06.74") + line()
            + line("kritischer Tag, 12. Tag im Zyklus")
            + line("8 Tag(e) noch im seelischen Tief, 20. Tag im Zyklus")
            + line("5 Tag(e) noch im geistigen Tief, 28. Tag im Zyklus" + QByteArray(6, ' ')) + line()
            + line();
        QCOMPARE(bytesOf(b.t.dataDir() + "/bio.txt"), expected);

        const QStringList log = b.t.printer.log;
        QCOMPARE(log.mid(0, 4), QStringList({"begin bio.txt", "scalemode mm", "scalewidth 190", "x 6"}));
        // The chart stands on the text's left margin (x 6), 80 by 80 below the lines.
        QCOMPARE(log.mid(log.size() - 2), QStringList({"picture 6 45 80 80", "enddoc"}));
        QCOMPARE(b.t.printer.pages.size(), 1);
        QCOMPARE(b.t.printer.pages[0].size(), 10);
        // Rendered for paper, at least 300 dpi over its printed 85 by 80 mm, not grabbed from the screen.
        const QImage picture = b.t.printer.lastPicture;
        QVERIFY(picture.width() >= Bio::chartPrintDots().width());
        QVERIFY(picture.height() >= Bio::chartPrintDots().height());
        // 80 units of the 190 wide scale come to 80 * 203 / 190 = 85.5 mm, or 3.365 inches; at 300
        // dots per inch that is 1009.5, so at least 1010 pixels.
        QVERIFY(picture.width() >= qCeil(80 * 203.0 / 190 / 25.4 * 300));
        QCOMPARE(b.w->picture1().size(), picture.size());
        // The chart's drawing starts at the picture's left edge, on the text margin.
        bool drawnAtTheEdge = false;
        // Looks down the leftmost column and stops at the first pixel that is not white.
        for (int y = 0; y < picture.height() && !drawnAtTheEdge; ++y)
            drawnAtTheEdge = picture.pixel(0, y) != qRgb(255, 255, 255);
        QVERIFY(drawnAtTheEdge);
        // Through the clipboard, where it stays.
        QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
            picture.convertToFormat(QImage::Format_RGB32));
        // The same chart as on the screen: the screen's picture, moved left as far, matches
        // the printed one scaled down roughly.
        const QImage grabbed = b.w->chart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Filled with white because the shifted drawing leaves a strip at the right edge
        // uncovered, and a new QImage starts with undefined pixels.
        QImage screen(grabbed.size(), QImage::Format_RGB32);
        screen.fill(Qt::white);
        int ink = 0;
        // Counts the blank columns at the left. A white column adds 1, the first one with a drawn
        // pixel sets blank to false and adds 0, so with columns 0 to 6 empty the loop ends with
        // ink at 7.
        for (bool blank = true; blank && ink < grabbed.width(); ink += blank)
            for (int y = 0; y < grabbed.height() && blank; ++y)
                blank = grabbed.pixel(ink, y) == qRgb(255, 255, 255);
        // The temporary painter ends with this statement, so screen is complete before its pixels
        // are read.
        QPainter(&screen).drawImage(-ink, 0, grabbed);
        // The aspect ratio is ignored so that both pictures have the same size and can be compared
        // pixel by pixel.
        const QImage small = picture.scaled(screen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
        qint64 difference = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                difference += qAbs(qGray(screen.pixel(x, y)) - qGray(small.pixel(x, y)));
        // The mean grey difference has to stay below 12 of 255 per pixel; for 400 by 300 pixels
        // the sum must be under 1440000. This leaves room for the smoothing of lines and text.
        QVERIFY2(difference < qint64(screen.width()) * screen.height() * 12,
            qPrintable(QString::number(difference)));
    }

    // With no statuses and days, their lines shrink to the separating ", ". The third is still
    // filled up to 14 characters, hence 12 blanks.
    void printsBeforeAnyCalculation()
    {
        Window b;
        b.w->menuItem("mnu_DateiDrucken")->trigger();
        QCOMPARE(bytesOf(b.t.dataDir() + "/bio.txt"),
            line() + line() + line("Datum:" + QByteArray(8, ' ')) + line("Geburtsdatum: ") + line()
                + line(", ") + line(", ") + line(", " + QByteArray(12, ' ')) + line() + line());
        QCOMPARE(b.t.printer.jobs, 1);
    }

    // Without a data folder the print file cannot be written; the user gets a message and no job
    // may reach the printer.
    void printFailureIsTold()
    {
        Window b(false);
        b.t.dialogs.answer(MsgAnswer::Ok);
        b.w->menuItem("mnu_DateiDrucken")->trigger();
        QVERIFY(b.t.dialogs.lastMessage().text.startsWith(u"Die Druckdatei "_s));
        QCOMPARE(b.t.printer.jobs, 0);
    }

    void printerSetupAndClosing()
    {
        Window b;
        b.t.dialogs.answerPrinterSetup(false);
        b.w->menuItem("mnu_Druck_Einrichtung")->trigger();
        QCOMPARE(b.t.dialogs.calls.size(), 1);
        QCOMPARE(b.t.dialogs.calls[0].kind, ScriptedDialogs::Kind::PrinterSetup);
        // Escape must leave this window open, so only the menu entry further down closes it.
        QTest::keyClick(control(b.w, "Text1"), Qt::Key_Escape);
        QVERIFY(b.w->isVisible());
        b.w->menuItem("mnuDateiEnde")->trigger();
        QVERIFY(deletedAfterClose(b.w.data()));
    }
};

QTEST_MAIN(BioTest)
#include "bio_test.moc"
