// "Datenbankexport": the window, the list entries and their tables, and the
// export file byte for byte (";" after every value, CR LF, Windows-1252).

#include "common/testcontext.h"
#include "search/expdb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the ExpDB export window through keys and mouse clicks and checks what ends up on disk. A
// test makes a Window, may fill its diary by SQL, picks a list entry, may type a target and then
// exports; the chosen table's name shows up in the hidden box Text1, and the file is read back
// from the test's own data folder. A choice has to come before the export, because without one no
// file appears. Value formatting and the rule for target paths are checked directly through
// ExpDB's static functions, with no window.
QByteArray contents(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives "<missing>" rather than an empty array, so a test that
    // expects an empty export cannot pass when nothing was written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The order of the two members matters: w is built on t.ctx, so t has to be constructed first and
// destroyed last.
struct Window
{
    TestContext t;
    ExpDB w;

    Window()
        : w(*t.ctx, nullptr)
    {
        w.show();
    }
    QComboBox *combo() { return qobject_cast<QComboBox *>(findControl(&w, u"Combo1"_s)); }
    QLineEdit *box(const char *name)
    {
        return qobject_cast<QLineEdit *>(findControl(&w, QLatin1String(name)));
    }
    QPushButton *button(const char *name)
    {
        return qobject_cast<QPushButton *>(findControl(&w, QLatin1String(name)));
    }
    // Picks list entry `index` with the arrow key, as a user clicking it would.
    void choose(int index)
    {
        combo()->setFocus();
        // Moves down from the current entry and never up. A new window has no current entry (-1),
        // so index 0 takes one key press and index 3 takes four. The index must exist in the list,
        // because the loop ends when it is reached.
        while (combo()->currentIndex() < index)
            QTest::keyClick(combo(), Qt::Key_Down);
    }
    void target(const QString &typed)
    {
        // The old name is cleared first, or the new one would be added to it. With an empty
        // `typed` the box stays empty, which the "empty name" row of failuresShowNothing relies
        // on.
        box("Text2")->selectAll();
        QTest::keyClick(box("Text2"), Qt::Key_Delete);
        QTest::keyClicks(box("Text2"), typed);
    }
    void exportNow() { QTest::mouseClick(button("Command2"), Qt::LeftButton); }
    QString file(const QString &name) const { return QDir(t.dataDir()).filePath(name); }
};

// The order is part of the tests: fixture.at(5) is the "Hausrunde" route, and exportFile() counts
// the five Rad Training rows. They cover a ";" and a line break inside a text, a row of NULLs,
// numbers that need an exponent, and letters that Windows-1252 does not have.
const QStringList fixture = {
    // Rad Training, stored out of date order: the export keeps the stored order.
    u"INSERT INTO [Rad Training] VALUES ('1998-12-14', 'Rund um den Kirchberg', 'RR', 72.5, 150, "
    "178, 'Gegenwind; später Regen')"_s,
    u"INSERT INTO [Rad Training] VALUES ('1998-01-03', 'Übersee', 'MTB', 0.5, 1234567.25, -3, "
    "'Zeile 1' || char(13, 10) || 'Zeile 2')"_s,
    u"INSERT INTO [Rad Training] DEFAULT VALUES"_s,
    u"INSERT INTO [Rad Training] VALUES ('2001-05-06T13:45:00', 'Straße €', 'RR', 1e20, 0, "
    "180.125, NULL)"_s,
    u"INSERT INTO [Rad Training] VALUES ('1999-09-08T00:00:00', 'Łódź', 'RR', 12345678901234567, "
    "0.000012, 100, '')"_s,
    u"INSERT INTO Strecken VALUES ('Hausrunde', 'MTB', 35.25, 420)"_s,
    u"INSERT INTO Strecken VALUES (NULL, NULL, NULL, NULL)"_s,
    u"INSERT INTO NeuRennen VALUES ('1999-06-20', 185, 12, 'Müller', NULL, 170, 9, 'Köln', 'RR')"_s,
    u"INSERT INTO ErgoTest VALUES ('1999-03-01', 'Freiburg', 192, 380, 172, 300, 150, 220, "
    "5.428571428571429, 4.2, 60.1, 70, 'gut', NULL)"_s,
};

} // namespace

// Qt Test runs a slot once per row of the slot of the same name ending in _data. QFETCH finds a
// column by its name, so the variable has to be spelled like the text given to addColumn().
class ExpDBTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window()
    {
        Window x;
        QCOMPARE(x.w.objectName(), u"ExpDB"_s);
        QCOMPARE(x.w.windowTitle(), u"Datenbankexport"_s);
        QCOMPARE(x.w.size(), QSize(383, 123));
        QCOMPARE(qobject_cast<QLabel *>(findControl(&x.w, u"Label1"_s))->text(), u"Tabelle Auswählen"_s);
        QCOMPARE(qobject_cast<QLabel *>(findControl(&x.w, u"Label2"_s))->text(), u"nach:"_s);
        QStringList items;
        for (int i = 0; i < x.combo()->count(); ++i)
            items << x.combo()->itemText(i);
        QCOMPARE(items, (QStringList {u"Tagebuch"_s, u"Rennen"_s, u"Ergo Test`s"_s, u"Streckenkatalog"_s}));
        // Being editable, the box accepts typed text as well as a choice, hence the tests on typed
        // text below.
        QVERIFY(x.combo()->isEditable());
        QCOMPARE(x.combo()->toolTip(), u"klicken um Tabelle auszuwählen"_s);
#ifdef Q_OS_WIN
        QCOMPARE(x.box("Text2")->text(), u"c:\\daten.txt"_s);
#else
        // Where the file really goes, not a drive this system does not have.
        QCOMPARE(x.box("Text2")->text(), x.file(u"daten.txt"_s));
#endif
        QCOMPARE(x.box("Text2")->toolTip(), u"Dateinamen eingeben"_s);
        // Before a choice the hidden box holds its own name, which is no table. The tests without
        // a choice compare with this text.
        QCOMPARE(x.box("Text1")->text(), u"Text1"_s);
        QVERIFY(!x.box("Text1")->isVisible());
        QCOMPARE(x.button("Command2")->text(), u"&Exportieren"_s);
        QVERIFY(x.button("Command2")->isDefault());
        QCOMPARE(x.button("Command2")->toolTip(), u"exportiert Tabelle in neue Datei (z.B.: Daten.txt)"_s);
        QCOMPARE(x.button("Command3")->text(), u"&Beenden"_s);

        // Esc is no way out; "&Beenden" is.
        QTest::keyClick(&x.w, Qt::Key_Escape);
        QVERIFY(x.w.isVisible());
        QTest::mouseClick(x.button("Command3"), Qt::LeftButton);
        QVERIFY(!x.w.isVisible());
    }

    void entries_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("table");
        QTest::addRow("Tagebuch") << 0 << u"Rad Training"_s;
        QTest::addRow("Rennen") << 1 << u"NeuRennen"_s;
        QTest::addRow("Ergo Test`s") << 2 << u"ErgoTest"_s;
        QTest::addRow("Streckenkatalog") << 3 << u"Strecken"_s;
    }
    void entries()
    {
        QFETCH(int, index);
        QFETCH(QString, table);
        Window x;
        x.choose(index);
        // The hidden box is the visible effect of a choice: entry 1, "Rennen", has to put
        // "NeuRennen" there.
        QCOMPARE(x.box("Text1")->text(), table);
    }

    // Only a click on an entry chooses; typed texts, even exact ones, leave Text1 alone.
    void typedTextChoosesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addRow("other case") << u"tagebuch"_s;
        QTest::addRow("exact entry") << u"Rennen"_s;
        QTest::addRow("table name") << u"Strecken"_s;
    }
    void typedTextChoosesNothing()
    {
        QFETCH(QString, typed);
        Window x;
        QTest::keyClicks(x.combo(), typed);
        QCOMPARE(x.box("Text1")->text(), u"Text1"_s);
        x.exportNow();
        // The default target lies in the data folder, so an export started by mistake would show
        // up here.
        QVERIFY(!QFileInfo::exists(x.file(u"daten.txt"_s)));
        QCOMPARE(x.t.dialogs.calls.size(), 0);
    }

    void exportFile_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("expected");
        // Literals are split after \xdc, \xdf and \xf3 because the next letters b, e and d would
        // be read as further hex digits. A ";" or line break inside a value goes out unquoted, and
        // the row of NULLs becomes seven bare semicolons. 12345678901234567 is cut to 15 digits as
        // 1,23456789012346E+16, a time of midnight is dropped, and the first and last letters of
        // "Łódź" turn into "?".
        QTest::addRow("Tagebuch") << 0
                                  << QByteArray(
                                         "14.12.98;Rund um den Kirchberg;RR;72,5;150;178;Gegenwind; sp\xe4"
                                         "ter Regen;\r\n"
                                         "03.01.98;\xdc"
                                         "bersee;MTB;0,5;1234567,25;-3;Zeile 1\r\nZeile 2;\r\n"
                                         ";;;;;;;\r\n"
                                         "06.05.01 13:45:00;Stra\xdf"
                                         "e \x80;RR;1E+20;0;180,125;;\r\n"
                                         "08.09.99;?\xf3"
                                         "d?;RR;1,23456789012346E+16;1,2E-05;100;;\r\n");
        QTest::addRow("Rennen") << 1 << QByteArray("20.06.99;185;12;M\xfcller;;170;9;K\xf6ln;RR;\r\n");
        // 5.428571428571429 has 16 significant digits and is rounded to 15, giving
        // 5,42857142857143. The NULL at the end still gets its ";".
        QTest::addRow("Ergo Test`s")
            << 2
            << QByteArray("01.03.99;Freiburg;192;380;172;300;150;220;5,42857142857143;4,2;60,1;70;gut;;\r\n");
        QTest::addRow("Streckenkatalog") << 3 << QByteArray("Hausrunde;MTB;35,25;420;\r\n;;;;\r\n");
    }
    void exportFile()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, expected);
        Window x;
        x.t.exec(fixture);
        x.choose(index);
        // The drive and root are dropped for the test: the file is expected as export.txt in the
        // data folder, as localTarget() has it.
        x.target(u"c:\\export.txt"_s);
        x.exportNow();
        QCOMPARE(contents(x.file(u"export.txt"_s)), expected);
        QCOMPARE(x.t.dialogs.calls.size(), 0);
        QVERIFY(x.w.isVisible());
        // The export only reads.
        QCOMPARE(x.t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList {u"5"_s});
    }

    void exportTwiceGivesOneCopy()
    {
        Window x;
        x.t.exec({fixture.at(5)});
        x.choose(3);
        x.exportNow();
        QFile file(x.file(u"daten.txt"_s));
        // The foreign line is appended between the two exports, so the second one must replace the
        // whole file. Writing over the start alone would leave "Rest;" behind.
        QVERIFY(file.open(QIODevice::Append));
        file.write("Rest;\r\n");
        file.close();
        QTest::keyClick(x.combo(), Qt::Key_Return); // Enter in the combo box clicks "&Exportieren" too
        // An editable QComboBox can add its text as a new entry on Enter; the list has to stay at
        // four.
        QCOMPARE(x.combo()->count(), 4);
        QCOMPARE(contents(x.file(u"daten.txt"_s)), QByteArray("Hausrunde;MTB;35,25;420;\r\n"));
    }

    void emptyTableEmptiesTheFile()
    {
        Window x;
        QFile old(x.file(u"daten.txt"_s));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alter Inhalt\r\n");
        old.close();
        // No rows were inserted, so NeuRennen is empty here. That still counts as an export and
        // has to clear the old content.
        x.choose(1);
        QTest::keyClick(x.box("Text2"), Qt::Key_Return); // Enter clicks "&Exportieren"
        // An empty result proves that the file exists, since contents() would give "<missing>"
        // otherwise.
        QCOMPARE(contents(x.file(u"daten.txt"_s)), QByteArray());
    }

    void nothingChosenCreatesNoFile()
    {
        Window x;
        // With rows in all four tables, the missing file can come from the missing choice alone
        // and not from a lack of data.
        x.t.exec(fixture);
        x.exportNow();
        QVERIFY(!QFileInfo::exists(x.file(u"daten.txt"_s)));
        QCOMPARE(x.t.dialogs.calls.size(), 0);
    }

    // Text1 is never SQL: any name but the four tables is refused before a query runs.
    void onlyListedTablesAreRead_data()
    {
        QTest::addColumn<QString>("table");
        // The "]" would end a bracketed table name and let the rest run as a second statement.
        QTest::addRow("injection") << u"Strecken]; DROP TABLE [Strecken"_s;
        // SQLite ignores case in table names and would read this one, so the refusal has to come
        // from an exact comparison before the query.
        QTest::addRow("other case") << u"strecken"_s;
        QTest::addRow("system table") << u"sqlite_master"_s;
    }
    void onlyListedTablesAreRead()
    {
        QFETCH(QString, table);
        Window x;
        x.t.exec({fixture.at(5)});
        // Set directly, because no list entry can put these names into the box.
        x.box("Text1")->setText(table);
        x.exportNow();
        QVERIFY(!QFileInfo::exists(x.file(u"daten.txt"_s)));
        // The row can be read only if the table still exists, so this also shows that the DROP
        // never ran.
        QCOMPARE(x.t.rows(u"SELECT Strecke FROM Strecken"_s), QStringList {u"Hausrunde"_s});
    }

    void failuresShowNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("diaryMissing");
        QTest::addRow("folder missing") << u"c:\\fehlt\\daten.txt"_s << false;
        QTest::addRow("target is a folder") << u"c:\\"_s << false;
        QTest::addRow("empty name") << QString() << false;
        QTest::addRow("diary missing") << u"c:\\daten.txt"_s << true;
    }
    void failuresShowNothing()
    {
        QFETCH(QString, target);
        QFETCH(bool, diaryMissing);
        Window x;
        if (diaryMissing) {
            // Closed first, because an open file cannot be removed on Windows.
            x.t.database->close();
            QVERIFY(QFile::remove(x.t.diaryPath()));
        }
        x.choose(0);
        x.target(target);
        x.exportNow();
        QCOMPARE(x.t.dialogs.calls.size(), 0);
        QVERIFY(x.w.isVisible());
        // Holds for all four rows: a target that fails is not replaced by the default name, and a
        // diary that cannot be read leaves no empty file.
        QVERIFY(!QFileInfo::exists(x.file(u"daten.txt"_s)));
        // A folder that does not exist is not created for the export.
        QVERIFY(!QFileInfo::exists(x.file(u"fehlt"_s)));
    }

    // A value that cannot be written as text ends the export; the lines before it stay.
    void errorKeepsLinesWritten()
    {
        Window x;
        // The two bytes 00 FF stand in the third column, where a number is expected. "Danach"
        // follows so that the test can tell stopping from skipping the bad row.
        x.t.exec({fixture.at(5), u"INSERT INTO Strecken VALUES ('Binär', 'RR', X'00FF', 1)"_s,
            u"INSERT INTO Strecken VALUES ('Danach', 'RR', 1, 1)"_s});
        x.choose(3);
        x.exportNow();
        // Neither the first two values of the failing row nor the row after it may appear: a line
        // is written whole or not at all.
        QCOMPARE(contents(x.file(u"daten.txt"_s)), QByteArray("Hausrunde;MTB;35,25;420;\r\n"));
    }

    // Values worked out by hand: 15 significant digits, "," and no exponent between 10^-4 and 10^15.
    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // The kinds pass through the table as int; valueText() casts them back to FieldKind.
        const int number = int(FieldKind::Number), date = int(FieldKind::Date), text = int(FieldKind::Text);
        QTest::addRow("negative") << QVariant(-72.5) << number << u"-72,5"_s;
        QTest::addRow("smallest plain") << QVariant(0.0001) << number << u"0,0001"_s;
        QTest::addRow("below 10^-4") << QVariant(0.00009) << number << u"9E-05"_s;
        QTest::addRow("15 nines") << QVariant(999999999999999.0) << number << u"999999999999999"_s;
        QTest::addRow("10^15") << QVariant(1e15) << number << u"1E+15"_s;
        // The double is 0.30000000000000004, and the stray last digit lies beyond the 15 that are
        // kept.
        QTest::addRow("0.1 + 0.2") << QVariant(0.1 + 0.2) << number << u"0,3"_s;
        // Rounding to 15 digits turns ...345.6 into ...346; the value stays below 10^15 and so
        // gets no exponent.
        QTest::addRow("16 digits") << QVariant(123456789012345.6) << number << u"123456789012346"_s;
        QTest::addRow("third") << QVariant(1.0 / 3) << number << u"0,333333333333333"_s;
        // A double keeps the sign of zero, but the text must not show it.
        QTest::addRow("negative zero") << QVariant(-0.0) << number << u"0"_s;
        QTest::addRow("integer") << QVariant(qlonglong(42)) << number << u"42"_s;
        QTest::addRow("null") << QVariant() << number << QString();
        QTest::addRow("time with blank")
            << QVariant(u"1998-12-14 13:45:00"_s) << date << u"14.12.98 13:45:00"_s;
        // Midnight counts as a date without a time. The year is cut to two digits, so 2049 becomes
        // 49.
        QTest::addRow("midnight") << QVariant(u"2049-01-02T00:00:00"_s) << date << u"02.01.49"_s;
        QTest::addRow("no date") << QVariant(u"irgendwann"_s) << date << u"irgendwann"_s;
        // 30 February has the right form but is no day, so the stored text goes out unchanged
        // instead of being moved into March. The same holds for hour 25 in the next row.
        QTest::addRow("impossible day") << QVariant(u"1998-02-30"_s) << date << u"1998-02-30"_s;
        QTest::addRow("bad time") << QVariant(u"1998-12-14T25:00"_s) << date << u"1998-12-14T25:00"_s;
        // The kind of the field decides, not the look of the value: a date in a text field is not
        // rewritten.
        QTest::addRow("date in a text field") << QVariant(u"1998-12-14"_s) << text << u"1998-12-14"_s;
    }
    void valueText()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Compared as an optional, so a result without a value fails even in the NULL row, where
        // an empty text is expected.
        QCOMPARE(ExpDB::valueText(value, FieldKind(kind)), std::optional<QString>(text));
    }

    void localTarget_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("inDataFolder"); // empty: the typed path itself
        QTest::addRow("default") << u"c:\\daten.txt"_s << u"daten.txt"_s;
        // The folder Spur is dropped and the name kept, while the "fehlt" row of
        // failuresShowNothing expects an unknown folder to make the export fail.
        QTest::addRow("below Spur") << u"C:\\Spur\\export.txt"_s << u"export.txt"_s;
        QTest::addRow("bare name") << u"Daten.txt"_s << u"Daten.txt"_s;
        // A path without a drive letter is taken as typed.
        QTest::addRow("local path") << u"/tmp/ausgabe/daten.txt"_s << QString();
    }
    void localTarget()
    {
        QFETCH(QString, typed);
        QFETCH(QString, inDataFolder);
        TestContext t;
        QCOMPARE(ExpDB::localTarget(t.ctx->paths, typed),
            inDataFolder.isEmpty() ? typed : QDir(t.dataDir()).filePath(inDataFolder));
    }
};

// QTEST_MAIN supplies the QApplication that widgets need. The .moc include has to follow the
// class, as Q_OBJECT is used in a .cpp file.
QTEST_MAIN(ExpDBTest)
#include "expdb_test.moc"
