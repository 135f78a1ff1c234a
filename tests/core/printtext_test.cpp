// Print texts (columns, zones, CR LF, Windows-1252), compared byte for byte.

#include "common/testfiles.h"
#include "core/printtext.h"
#include "core/recordfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A step of a print text: "@c:text" places text at column c, "|" is a zone step,
// "/" ends the line, anything else is written as it stands.
PrintText build(const QStringList &steps)
{
    // The steps act on one print text in turn, so each starts at the column where the one before
    // it stopped.
    PrintText p;
    for (const QString &s : steps) {
        if (s.startsWith(u'@')) {
            // For "@5:x" the colon is at index 2: mid(1, 1) gives column 5 and mid(3) the text x.
            // Only the first colon separates, so the text may hold others.
            const int colon = int(s.indexOf(u':'));
            p.at(s.mid(1, colon - 1).toInt(), s.mid(colon + 1));
        } else if (s == u"|") {
            p.zone();
        } else if (s == u"/") {
            p.endLine();
        } else {
            p.text(s);
        }
    }
    return p;
}

} // namespace

// Layout is checked on the text in memory, the character set on single strings, and both together
// on the bytes of a saved file.
class PrintTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        // Columns count from 1, and 0 is taken as 1. A column still ahead is reached with blanks;
        // one already passed starts a new line first. After "abc" the next column is 4, so @4 adds
        // nothing, while @3 breaks the line and writes two blanks.
        QTest::newRow("column 0 at start") << QStringList {"@0:a"} << "a";
        QTest::newRow("column 1 at start") << QStringList {"@1:a"} << "a";
        QTest::newRow("column 5") << QStringList {"@5:x"} << "    x";
        QTest::newRow("just reaching") << QStringList {"abc", "@4:x"} << "abcx";
        QTest::newRow("past the column") << QStringList {"abc", "@3:x"} << "abc\r\n  x";
        QTest::newRow("column 1 mid-line") << QStringList {"abc", "@1:x"} << "abc\r\nx";
        QTest::newRow("column 0 mid-line") << QStringList {"abc", "@0:x"} << "abc\r\nx";
        // Zones are 14 columns wide and start at 1, 15, 29 and so on. A zone step goes on to the
        // next start, even when the text already stands at one: after 14 characters the column is
        // 15, and 14 blanks lead to 29.
        QTest::newRow("zone at start") << QStringList {"|", "x"} << QString(14, u' ') + u'x';
        QTest::newRow("zone after 13")
            << QStringList {QString(13, u'a'), "|", "x"} << QString(13, u'a') + u" x";
        QTest::newRow("zone after 14")
            << QStringList {QString(14, u'a'), "|", "x"} << QString(14, u'a') + QString(14, u' ') + u'x';
        // 6 letters and 9 blanks leave the column at 16, so 13 more blanks lead to 29, 22 in all.
        // With 7 blanks the column is 14 and a single one reaches 15.
        QTest::newRow("Datum and 9 blanks")
            << QStringList {"Datum:" + QString(9, u' '), "|", "x"} << "Datum:" + QString(22, u' ') + u'x';
        QTest::newRow("Datum and 7 blanks")
            << QStringList {"Datum:" + QString(7, u' '), "|", "x"} << "Datum:" + QString(8, u' ') + u'x';
        // A line break inside a text sets the column back as well: after "cd" it is 3, so one
        // blank leads to column 4.
        QTest::newRow("line break in text") << QStringList {"ab\ncd", "@4:x"} << "ab\r\ncd x";
        QTest::newRow("CR LF in text") << QStringList {"ab\r\ncd"} << "ab\r\ncd";
        QTest::newRow("end line") << QStringList {"a", "/", "@3:b", "/"} << "a\r\n  b\r\n";
    }
    void layout()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        QCOMPARE(build(steps).toString(), text);
    }

    void zoneColumns()
    {
        PrintText p;
        p.text(u"Datum:"_s + QString(9, u' ')).zone();
        QCOMPARE(p.currentColumn(), 29);
        // Ending the line starts the count again at 1, otherwise the second zone would not be at
        // 15.
        p.endLine().text(u"Datum:"_s + QString(7, u' ')).zone();
        QCOMPARE(p.currentColumn(), 15);
    }

    void windows1252_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "KM/H 12,5" << QByteArray("KM/H 12,5");
        QTest::newRow("umlauts") << u"äöüÄÖÜß"_qs << QByteArray("\xE4\xF6\xFC\xC4\xD6\xDC\xDF");
        QTest::newRow("euro") << u"5 €"_qs << QByteArray("5 \x80");
        // A character that Windows-1252 lacks becomes one question mark, and those after it are
        // still converted. The emoji takes two UTF-16 units but must also give just one.
        QTest::newRow("greek") << u"Ωa"_qs << QByteArray("?a");
        QTest::newRow("umlaut after a missing one") << u"Ωä€"_qs << QByteArray("?\xE4\x80");
        QTest::newRow("outside the basic plane") << u"a😀b"_qs << QByteArray("a?b");
    }
    void windows1252()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(PrintText::toWindows1252(text), bytes);
    }

    void savedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"gewicht.txt"_s);
        writeBytes(path, QByteArray(500, 'x')); // an older, longer print text is replaced
        PrintText p;
        // The first text ends at column 10, so the zone step adds 4 blanks and 180 starts at
        // column 15.
        p.at(5, u"Größe:"_s).zone().text(u"180"_s).endLine();
        p.text(u"€"_s).endLine();
        QVERIFY(p.save(path));
        // The literal is split after \xDF because a hex escape takes in every hex digit that
        // follows, and the e of "e:" would count as one.
        QCOMPARE(bytesOf(path),
            QByteArray("    Gr\xF6\xDF"
                       "e:    180\r\n\x80\r\n"));
        // A folder that does not exist must be reported as a failure.
        QVERIFY(!p.save(dir.filePath(u"fehlt/gewicht.txt"_s)));
    }
};

QTEST_GUILESS_MAIN(PrintTextTest)
#include "printtext_test.moc"
