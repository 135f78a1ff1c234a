// printfile over a recording printer (page breaks, borders and scale) and once
// through the Qt printer into a PDF that is read back with pdftotext.

#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "core/printtext.h"
#include "ui/dialogs.h"
#include "ui/printer.h"
#include "ui/printfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Saves a print text of the lines "Zeile 1" to "Zeile n" as spur.txt in dir and returns its path.
// A count of 0 saves a text without lines. The file lives only as long as dir, so the caller keeps
// dir until printing is over.
QString writeLines(const QTemporaryDir &dir, int count)
{
    const QString path = dir.filePath(u"spur.txt"_s);
    PrintText p;
    for (int i = 1; i <= count; ++i)
        p.text(u"Zeile %1"_s.arg(i)).endLine();
    p.save(path);
    return path;
}

} // namespace

class PrintFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the paper width in twips, the printable width and both margins in mm, then
    // the expected paper width, start position and scale width. Traced for the first row: 11905.5
    // / 56.7 = 209.97, rounded to 210; 8 - (210 - 203) / 2 = 4.5, rounded to 4; 210 - 8 - 10 =
    // 192.
    void geometry_data()
    {
        QTest::addColumn<double>("pageTwips");
        QTest::addColumn<double>("printable");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("scale");
        const double a4 = 210.0 / 25.4 * 1440.0; // 11905.5 twips
        // A half goes to the even neighbour: 4.5 becomes 4, where rounding up would give 5. The
        // next row has 10 - 3.5 = 6.5, which becomes 6.
        QTest::newRow("A4 8/10: 4.5 to even") << a4 << 203.0 << 8 << 10 << 210 << 4 << 192;
        QTest::newRow("A4 10/10: 6.5 to even") << a4 << 203.0 << 10 << 10 << 210 << 6 << 190;
        // The printer can print on the whole width here, so nothing is taken off the left margin
        // and the start stays at 10.
        QTest::newRow("A4 no margins") << a4 << 210.0 << 10 << 10 << 210 << 10 << 190;
        // Letter: 12240 twips / 56.7 = 215.87 -> 216; 8 - (216 - 208) / 2 = 4.
        QTest::newRow("Letter") << 12240.0 << 208.0 << 8 << 10 << 216 << 4 << 198;
    }
    void geometry()
    {
        QFETCH(double, pageTwips);
        QFETCH(double, printable);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, w);
        QFETCH(int, x);
        QFETCH(int, scale);
        const PrintGeometry g = printGeometry(pageTwips, printable, qint16(left), qint16(right));
        QCOMPARE(int(g.paperWidthMm), w);
        QCOMPARE(int(g.startX), x);
        QCOMPARE(int(g.scaleWidth), scale);
    }

    // Pins the whole order of printer calls for a two-line job, so a call that is added, dropped
    // or moved fails here.
    void recordedJob()
    {
        QTemporaryDir dir;
        const QString path = writeLines(dir, 2);
        RecordingPrinter printer;
        ScriptedDialogs dialogs;
        // The callback paints with the geometry it is handed: g.startX is 4, which the log shows
        // as the first number of "picture 4 2 3 4". It runs after the last line and before the
        // document ends.
        QVERIFY(printFile(printer, dialogs, nullptr, path, 8, 10, 60,
            [](Printer &p, const PrintGeometry &g) { p.paintPicture(QImage(), g.startX, 2, 3, 4); }));
        // The values 192 and 4 are those of the first geometry row. The x position is expected
        // before each line, not once for the page.
        QCOMPARE(printer.log,
            (QStringList {"begin spur.txt", "scalemode mm", "scalewidth 192", "x 4", "line Zeile 1", "x 4",
                "line Zeile 2", "picture 4 2 3 4", "enddoc"}));
        QCOMPARE(printer.jobs, 1);
        QVERIFY(dialogs.calls.isEmpty());
    }

    // The cases lie around the page limit: one line over it, exact multiples of it, a short last
    // page and no lines at all.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QList<int>>("pageSizes");
        QTest::newRow("61 of 60") << 61 << 60 << QList<int> {60, 1};
        QTest::newRow("120 of 60") << 120 << 60 << QList<int> {60, 60};
        QTest::newRow("60 of 60") << 60 << 60 << QList<int> {60};
        QTest::newRow("5 of 2") << 5 << 2 << QList<int> {2, 2, 1};
        // A file without lines still makes one job with one page, and that page holds no line.
        QTest::newRow("empty file") << 0 << 60 << QList<int> {0};
    }
    void pageBreaks()
    {
        QFETCH(int, lineCount);
        QFETCH(int, perPage);
        QFETCH(QList<int>, pageSizes);
        QTemporaryDir dir;
        RecordingPrinter printer;
        ScriptedDialogs dialogs;
        QVERIFY(printFile(printer, dialogs, nullptr, writeLines(dir, lineCount), 10, 10, qint16(perPage)));
        QList<int> sizes;
        for (const QStringList &page : printer.pages)
            sizes << int(page.size());
        QCOMPARE(sizes, pageSizes);
        // A break is expected after each full page, the last one included: 60 lines of 60 give one
        // break but one recorded page, and 120 give two breaks and two pages. Integer division
        // covers the rest, as 5 / 2 = 2 and 0 / 60 = 0.
        QCOMPARE(printer.log.count(u"newpage"_s), lineCount / perPage);
        // The page of the empty file has no last line, and last() must not be called on an empty
        // list.
        if (lineCount > 0)
            QCOMPARE(printer.pages.last().last(), u"Zeile %1"_s.arg(lineCount));
        QCOMPARE(printer.jobs, 1);
    }

    void linesDecodedFromWindows1252()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bio.txt"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The bytes FC, DF and 80 are ü, ß and € in Windows-1252; 80 is no printable character in
        // Latin-1, so the test tells the two encodings apart. The literal is split because the "e"
        // would otherwise count as a further hex digit of \xDF.
        f.write("Gr\xFC\xDF"
                "e 5 \x80\r\n\r\nEnde");
        // Closing flushes the buffered bytes, which must be on disk before printFile reads the
        // file.
        f.close();
        RecordingPrinter printer;
        ScriptedDialogs dialogs;
        QVERIFY(printFile(printer, dialogs, nullptr, path, 10, 10, 60));
        // The blank line has to survive as an empty line, and the last line has to be printed
        // although no line break ends it.
        QCOMPARE(printer.pages.first(), (QStringList {u"Grüße 5 €"_qs, QString(), u"Ende"_s}));
    }

    // When the file can't be read, printFile returns false before it touches the printer, so the
    // log stays empty, and it tells the user once.
    void missingFile()
    {
        QTemporaryDir dir;
        RecordingPrinter printer;
        ScriptedDialogs dialogs;
        const QString path = dir.filePath(u"kmh.txt"_s);
        QVERIFY(!printFile(printer, dialogs, nullptr, path, 8, 10, 60));
        QCOMPARE(printer.jobs, 0);
        QVERIFY(printer.log.isEmpty());
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.lastMessage().text,
            u"Die Druckdatei %1 konnte nicht gelesen werden."_s.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(dialogs.lastMessage().title, u"Spurwerk"_s);
    }

    void savePrintTextTellsFailure()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        PrintText p;
        p.text(u"x"_s).endLine();
        QVERIFY(savePrintText(p, dir.filePath(u"spur.txt"_s), dialogs, nullptr));
        QVERIFY(dialogs.calls.isEmpty());
        // The folder "fehlt" doesn't exist and saving doesn't create it, which makes the write
        // fail.
        QVERIFY(!savePrintText(p, dir.filePath(u"fehlt/spur.txt"_s), dialogs, nullptr));
        QVERIFY(dialogs.lastMessage().text.contains(u"konnte nicht geschrieben werden"_s));
    }

    // The real printer path: columns of the print text line up in the PDF.
    void pdfReadBack()
    {
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"spur.txt"_s);
        PrintText p;
        // zone() moves on to the next print zone. Zones are 14 characters wide, so the date starts
        // 14 characters after the start of "Datum:".
        p.text(u"Datum:"_s).zone().text(u"14.12.98"_s).endLine();
        // at() counts columns from 1, so column 29 lies 28 characters after the start of the line.
        p.text(u"Strecke"_s).at(29, u"Grüße"_s).endLine();
        // Together with the two lines above this makes 61 lines, one more than the 60 a page
        // takes.
        for (int i = 3; i <= 61; ++i)
            p.text(u"Zeile %1"_s.arg(i)).endLine();
        QVERIFY(p.save(path));

        QtPrinter printer;
        printer.setForcePdf(true);
        ScriptedDialogs dialogs;
        QVERIFY(printFile(printer, dialogs, nullptr, path, 8, 10, 60));
        const QString pdf = dir.filePath(u"spur.pdf"_s);
        // The PDF lands beside the text file under the same base name.
        QCOMPARE(printer.pdfWritten(), pdf);
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.lastMessage().text.contains(u"PDF gespeichert"_s));
        QVERIFY(dialogs.lastMessage().text.contains(QDir::toNativeSeparators(pdf)));

        QProcess run;
        // The printer writes 10 point fixed-pitch text, 6 points a character: read it on that grid.
        run.start(pdftotext, {u"-layout"_s, u"-fixed"_s, u"6"_s, pdf, u"-"_s});
        QVERIFY(run.waitForFinished(30000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so splitting leaves an empty piece after the
        // last one. Pages of nothing but white space are dropped in the loop below.
        const QStringList pages = out.split(u'\f', Qt::SkipEmptyParts);
        QStringList nonBlank;
        for (const QString &page : pages)
            if (!page.trimmed().isEmpty())
                nonBlank << page;
        QCOMPARE(nonBlank.size(), 2); // 60 lines, then one
        QVERIFY(nonBlank.at(1).contains(u"Zeile 61"_s));
        QVERIFY(!nonBlank.at(0).contains(u"Zeile 61"_s));
        QVERIFY(nonBlank.at(0).contains(u"Zeile 60"_s)); // the last line still on the paper

        const QStringList lines = nonBlank.at(0).split(u'\n');
        // indexOf with a regular expression wants a match of the whole line, hence the ".*" at
        // both ends. Without a match value(-1) yields an empty string, and the check of margin
        // fails instead of the access.
        const QString first = lines.value(lines.indexOf(QRegularExpression(u".*Datum:.*"_s)));
        const QString second = lines.value(lines.indexOf(QRegularExpression(u".*Strecke.*"_s)));
        // The page margin shows up as leading blanks. Columns are compared relative to it, so its
        // width doesn't matter.
        const qsizetype margin = first.indexOf(u"Datum:"_s);
        QVERIFY(margin >= 0);
        QCOMPARE(second.indexOf(u"Strecke"_s), margin);
        QCOMPARE(first.indexOf(u"14.12.98"_s) - margin, 14);
        QCOMPARE(second.indexOf(u"Grüße"_qs) - margin, 28);
    }
};

// The Q_OBJECT class stands in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(PrintFileTest)
#include "printfile_test.moc"
