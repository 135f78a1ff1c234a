// "Datenbankexport": the window, the list entries and their tables, and the
// export file byte for byte (";" after every value, CR LF, Windows-1252).

#include "analysis/expdb.h"
#include "common/testcontext.h"
#include "common/testmain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The marker tells a missing file from an empty one, which emptyTableEmptiesTheFile depends on.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// One test's surroundings: a context with its own data folder and diary, the export window on top
// of it, and helpers that work the window by key and mouse as a user would.
struct Window
{
    // Must stay before `w`: members are built in this order, and the window's constructor already
    // uses the context.
    TestContext t;
    ExpDB w;

    Window()
        : w(*t.ctx, nullptr)
    {
        w.show();
    }
    QComboBox *combo() { return qobject_cast<QComboBox *>(findControl(&w, QStringLiteral("Combo1"))); }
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
        // Goes down only, so an index at or above the current entry presses nothing. From no
        // choice (-1), entry 2 takes three presses and passes entries 0 and 1 on the way.
        while (combo()->currentIndex() < index)
            QTest::keyClick(combo(), Qt::Key_Down);
    }
    void target(const QString &typed)
    {
        // Typed key by key rather than set, so the box gets the same events as from a user. An
        // empty `typed` just leaves the box cleared.
        box("Text2")->selectAll();
        QTest::keyClick(box("Text2"), Qt::Key_Delete);
        QTest::keyClicks(box("Text2"), typed);
    }
    void exportNow() { QTest::mouseClick(button("Command2"), Qt::LeftButton); }
    // Names on drive C: end up in the data folder too, as localTarget() checks, so this is where
    // the tests look for their output.
    QString file(const QString &name) const { return QDir(t.dataDir()).filePath(name); }
};

// Rows for all four tables. Several tests pick the "Hausrunde" row as fixture.at(5), so a new row
// placed before it would shift that index.
const QStringList fixture = {
    // Rad Training, stored out of date order: the export keeps the stored order.
    QStringLiteral(
        "INSERT INTO [Rad Training] VALUES ('1998-12-14', 'Rund um den Kirchberg', 'RR', 72.5, 150, "
        "178, 'Gegenwind; später Regen')"),
    QStringLiteral("INSERT INTO [Rad Training] VALUES ('1998-01-03', 'Übersee', 'MTB', 0.5, 1234567.25, -3, "
                   "'Zeile 1' || char(13, 10) || 'Zeile 2')"),
    QStringLiteral("INSERT INTO [Rad Training] DEFAULT VALUES"),
    QStringLiteral("INSERT INTO [Rad Training] VALUES ('2001-05-06T13:45:00', 'Straße €', 'RR', 1e20, 0, "
                   "180.125, NULL)"),
    QStringLiteral(
        "INSERT INTO [Rad Training] VALUES ('1999-09-08T00:00:00', 'Łódź', 'RR', 12345678901234567, "
        "0.000012, 100, '')"),
    QStringLiteral("INSERT INTO Strecken VALUES ('Hausrunde', 'MTB', 35.25, 420)"),
    QStringLiteral("INSERT INTO Strecken VALUES (NULL, NULL, NULL, NULL)"),
    QStringLiteral(
        "INSERT INTO NeuRennen VALUES ('1999-06-20', 185, 12, 'Müller', NULL, 170, 9, 'Köln', 'RR')"),
    QStringLiteral("INSERT INTO ErgoTest VALUES ('1999-03-01', 'Freiburg', 192, 380, 172, 300, 150, 220, "
                   "5.428571428571429, 4.2, 60.1, 70, 'gut', NULL)"),
};

} // namespace

// Every test that needs the window builds a Window of its own, so no choice, file or row carries
// over from one test to the next.
class ExpDBTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window()
    {
        Window x;
        QCOMPARE(x.w.objectName(), QStringLiteral("ExpDB"));
        QCOMPARE(x.w.windowTitle(), QStringLiteral("Datenbankexport"));
        QCOMPARE(x.w.size(), QSize(383, 123));
        QCOMPARE(qobject_cast<QLabel *>(findControl(&x.w, QStringLiteral("Label1")))->text(),
            QStringLiteral("Tabelle Auswählen"));
        QCOMPARE(qobject_cast<QLabel *>(findControl(&x.w, QStringLiteral("Label2")))->text(),
            QStringLiteral("nach:"));
        QStringList items;
        for (int i = 0; i < x.combo()->count(); ++i)
            items << x.combo()->itemText(i);
        QCOMPARE(items,
            (QStringList {QStringLiteral("Tagebuch"), QStringLiteral("Rennen"), QStringLiteral("Ergo Test`s"),
                QStringLiteral("Streckenkatalog")}));
        QVERIFY(x.combo()->isEditable());
        QCOMPARE(x.combo()->toolTip(), QStringLiteral("klicken um Tabelle auszuwählen"));
#ifdef Q_OS_WIN
        QCOMPARE(x.box("Text2")->text(), QStringLiteral("c:\\daten.txt"));
#else
        // Where the file really goes, not a drive this system does not have.
        QCOMPARE(x.box("Text2")->text(), x.file(QStringLiteral("daten.txt")));
#endif
        QCOMPARE(x.box("Text2")->toolTip(), QStringLiteral("Dateinamen eingeben"));
        // The hidden box holds the name of the table to export; "Text1" is its text as long as no
        // entry was chosen.
        QCOMPARE(x.box("Text1")->text(), QStringLiteral("Text1"));
        QVERIFY(!x.box("Text1")->isVisible());
        QCOMPARE(x.button("Command2")->text(), QStringLiteral("&Exportieren"));
        // Being the default button is what lets Enter in the other boxes start the export in later
        // tests.
        QVERIFY(x.button("Command2")->isDefault());
        QCOMPARE(x.button("Command2")->toolTip(),
            QStringLiteral("exportiert Tabelle in neue Datei (z.B.: Daten.txt)"));
        QCOMPARE(x.button("Command3")->text(), QStringLiteral("&Beenden"));

        // Esc is no way out; "&Beenden" is.
        QTest::keyClick(&x.w, Qt::Key_Escape);
        QVERIFY(x.w.isVisible());
        // Comes after the Esc check, since a window that is already closed could not show that Esc
        // leaves it open.
        QTest::mouseClick(x.button("Command3"), Qt::LeftButton);
        QVERIFY(!x.w.isVisible());
    }

    void entries_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("table");
        QTest::addRow("Tagebuch") << 0 << QStringLiteral("Rad Training");
        QTest::addRow("Rennen") << 1 << QStringLiteral("NeuRennen");
        QTest::addRow("Ergo Test`s") << 2 << QStringLiteral("ErgoTest");
        QTest::addRow("Streckenkatalog") << 3 << QStringLiteral("Strecken");
    }
    // Choosing an entry puts its table name, which differs from the entry's own text, into the
    // hidden box that the export reads.
    void entries()
    {
        QFETCH(int, index);
        QFETCH(QString, table);
        Window x;
        x.choose(index);
        QCOMPARE(x.box("Text1")->text(), table);
    }

    // Only a click on an entry chooses; typed texts, even exact ones, leave Text1 alone.
    void typedTextChoosesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addRow("other case") << QStringLiteral("tagebuch");
        QTest::addRow("exact entry") << QStringLiteral("Rennen");
        QTest::addRow("table name") << QStringLiteral("Strecken");
    }
    void typedTextChoosesNothing()
    {
        QFETCH(QString, typed);
        Window x;
        QTest::keyClicks(x.combo(), typed);
        QCOMPARE(x.box("Text1")->text(), QStringLiteral("Text1"));
        // With Text1 still unchanged the export makes neither a file nor a message.
        x.exportNow();
        QVERIFY(!QFileInfo::exists(x.file(QStringLiteral("daten.txt"))));
        QCOMPARE(x.t.dialogs.calls.size(), 0);
    }

    void exportFile_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("expected");
        // A literal is split after a hex escape where the next letter could be read as a further
        // hex digit, as in "\xdc" followed by "bersee". Values go out unquoted, so a semicolon or
        // line break inside one stays as it is. The row of defaults has seven empty fields and so
        // gives seven semicolons. The euro sign becomes \x80, while letters that Windows-1252
        // lacks, such as the first and last of "Łódź", become "?".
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
        // 5.428571428571429 has 16 digits and is rounded to 15: 5,42857142857143. The NULL at the
        // end leaves just its semicolon.
        QTest::addRow("Ergo Test`s")
            << 2
            << QByteArray("01.03.99;Freiburg;192;380;172;300;150;220;5,42857142857143;4,2;60,1;70;gut;;\r\n");
        // The second row holds four NULLs, hence four semicolons and a line end.
        QTest::addRow("Streckenkatalog") << 3 << QByteArray("Hausrunde;MTB;35,25;420;\r\n;;;;\r\n");
    }
    void exportFile()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, expected);
        Window x;
        x.t.exec(fixture);
        x.choose(index);
        // The drive is dropped and the file lands in the data folder as export.txt.
        x.target(QStringLiteral("c:\\export.txt"));
        x.exportNow();
        QCOMPARE(contents(x.file(QStringLiteral("export.txt"))), expected);
        QCOMPARE(x.t.dialogs.calls.size(), 0);
        QVERIFY(x.w.isVisible());
        // The export only reads.
        QCOMPARE(x.t.rows(QStringLiteral("SELECT count(*) FROM [Rad Training]")),
            QStringList {QStringLiteral("5")});
    }

    void exportTwiceGivesOneCopy()
    {
        Window x;
        x.t.exec({fixture.at(5)});
        x.choose(3);
        // No target was typed, so this writes to the proposed daten.txt.
        x.exportNow();
        QFile file(x.file(QStringLiteral("daten.txt")));
        QVERIFY(file.open(QIODevice::Append));
        // A foreign line at the end: it has to be gone after the second export, which proves that
        // the file is replaced and not added to or partly overwritten.
        file.write("Rest;\r\n");
        file.close();
        QTest::keyClick(x.combo(), Qt::Key_Return); // Enter in the combo box clicks "&Exportieren" too
        // Enter in an editable combo box can add the typed text to its list; the four entries must
        // stay four.
        QCOMPARE(x.combo()->count(), 4);
        QCOMPARE(contents(x.file(QStringLiteral("daten.txt"))), QByteArray("Hausrunde;MTB;35,25;420;\r\n"));
    }

    void emptyTableEmptiesTheFile()
    {
        Window x;
        QFile old(x.file(QStringLiteral("daten.txt")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alter Inhalt\r\n");
        old.close();
        // The fixture was not loaded, so this table has no rows. The old content must still go,
        // and the file itself must remain.
        x.choose(1);
        QTest::keyClick(x.box("Text2"), Qt::Key_Return); // Enter clicks "&Exportieren"
        QCOMPARE(contents(x.file(QStringLiteral("daten.txt"))), QByteArray());
    }

    void nothingChosenCreatesNoFile()
    {
        Window x;
        x.t.exec(fixture);
        // The tables do have rows here; only the choice is missing.
        x.exportNow();
        QVERIFY(!QFileInfo::exists(x.file(QStringLiteral("daten.txt"))));
        QCOMPARE(x.t.dialogs.calls.size(), 0);
    }

    // Text1 is never SQL: any name but the four tables is refused before a query runs.
    void onlyListedTablesAreRead_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addRow("injection") << QStringLiteral("Strecken]; DROP TABLE [Strecken");
        QTest::addRow("other case") << QStringLiteral("strecken");
        QTest::addRow("system table") << QStringLiteral("sqlite_master");
    }
    void onlyListedTablesAreRead()
    {
        QFETCH(QString, table);
        Window x;
        x.t.exec({fixture.at(5)});
        // Set directly, because the hidden box cannot be typed into and the list offers none of
        // these names.
        x.box("Text1")->setText(table);
        x.exportNow();
        QVERIFY(!QFileInfo::exists(x.file(QStringLiteral("daten.txt"))));
        // The row can still be read, so the table survived the first name, which carries a DROP
        // TABLE. The comparison of names is exact: "strecken" is refused although SQLite itself
        // ignores case in table names.
        QCOMPARE(x.t.rows(QStringLiteral("SELECT Strecke FROM Strecken")),
            QStringList {QStringLiteral("Hausrunde")});
    }

    // Three targets that cannot be written and one source that cannot be read; in each case the
    // window stays open and silent.
    void failuresShowNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("diaryMissing");
        QTest::addRow("folder missing") << QStringLiteral("c:\\fehlt\\daten.txt") << false;
        QTest::addRow("target is a folder") << QStringLiteral("c:\\") << false;
        QTest::addRow("empty name") << QString() << false;
        QTest::addRow("diary missing") << QStringLiteral("c:\\daten.txt") << true;
    }
    void failuresShowNothing()
    {
        QFETCH(QString, target);
        QFETCH(bool, diaryMissing);
        Window x;
        if (diaryMissing) {
            // Closed first, because Windows does not delete a file that is still open.
            x.t.database->close();
            QVERIFY(QFile::remove(x.t.diaryPath()));
        }
        x.choose(0);
        x.target(target);
        x.exportNow();
        QCOMPARE(x.t.dialogs.calls.size(), 0);
        QVERIFY(x.w.isVisible());
        // Checked in all four cases: a diary that cannot be read must not leave an empty file
        // behind either.
        QVERIFY(!QFileInfo::exists(x.file(QStringLiteral("daten.txt"))));
        // A missing folder in the typed path is not created.
        QVERIFY(!QFileInfo::exists(x.file(QStringLiteral("fehlt"))));
    }

    // A value that cannot be written as text ends the export; the lines before it stay.
    void errorKeepsLinesWritten()
    {
        Window x;
        // The blob sits in the third column, after two values that could be written. The expected
        // file has no "Binär;RR;", so a line is written whole or not at all, and the good row
        // after it is not reached.
        x.t.exec({fixture.at(5), QStringLiteral("INSERT INTO Strecken VALUES ('Binär', 'RR', X'00FF', 1)"),
            QStringLiteral("INSERT INTO Strecken VALUES ('Danach', 'RR', 1, 1)")});
        x.choose(3);
        x.exportNow();
        QCOMPARE(contents(x.file(QStringLiteral("daten.txt"))), QByteArray("Hausrunde;MTB;35,25;420;\r\n"));
    }

    // Values worked out by hand: 15 significant digits, "," and no exponent between 10^-4 and 10^15.
    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // The kind travels through the data table as an int and is cast back to FieldKind in
        // valueText().
        const int number = int(FieldKind::Number), date = int(FieldKind::Date), text = int(FieldKind::Text);
        QTest::addRow("negative") << QVariant(-72.5) << number << QStringLiteral("-72,5");
        // The lower limit from both sides: 0.0001 is still written out, 0.00009 already takes an
        // exponent, of at least two digits.
        QTest::addRow("smallest plain") << QVariant(0.0001) << number << QStringLiteral("0,0001");
        QTest::addRow("below 10^-4") << QVariant(0.00009) << number << QStringLiteral("9E-05");
        // The upper limit: 15 nines are the largest whole number written out, and one more, 10^15,
        // switches to the exponent.
        QTest::addRow("15 nines") << QVariant(999999999999999.0) << number
                                  << QStringLiteral("999999999999999");
        QTest::addRow("10^15") << QVariant(1e15) << number << QStringLiteral("1E+15");
        // The sum is really 0.30000000000000004; rounding to 15 digits gives 0.3, and trailing
        // zeros are dropped.
        QTest::addRow("0.1 + 0.2") << QVariant(0.1 + 0.2) << number << QStringLiteral("0,3");
        // The 16th digit is a 6, so the 15th is rounded up from 5 to 6 and no decimals remain.
        QTest::addRow("16 digits") << QVariant(123456789012345.6) << number
                                   << QStringLiteral("123456789012346");
        QTest::addRow("third") << QVariant(1.0 / 3) << number << QStringLiteral("0,333333333333333");
        // The sign of a zero is not shown.
        QTest::addRow("negative zero") << QVariant(-0.0) << number << QStringLiteral("0");
        QTest::addRow("integer") << QVariant(qlonglong(42)) << number << QStringLiteral("42");
        QTest::addRow("null") << QVariant() << number << QString();
        // The blank between day and time is accepted as well as the "T" used in the fixture.
        QTest::addRow("time with blank")
            << QVariant(QStringLiteral("1998-12-14 13:45:00")) << date << QStringLiteral("14.12.98 13:45:00");
        // A time of exactly midnight is left out, and the year keeps two digits: 2049 becomes 49.
        QTest::addRow("midnight") << QVariant(QStringLiteral("2049-01-02T00:00:00")) << date
                                  << QStringLiteral("02.01.49");
        // A text that is no date is passed on unchanged instead of ending the export.
        QTest::addRow("no date") << QVariant(QStringLiteral("irgendwann")) << date
                                 << QStringLiteral("irgendwann");
        QTest::addRow("impossible day")
            << QVariant(QStringLiteral("1998-02-30")) << date << QStringLiteral("1998-02-30");
        // Hour 25 spoils the whole value: the valid day before it is not converted on its own.
        QTest::addRow("bad time") << QVariant(QStringLiteral("1998-12-14T25:00")) << date
                                  << QStringLiteral("1998-12-14T25:00");
        // The field's kind decides, not the look of the value, so this text keeps its form.
        QTest::addRow("date in a text field")
            << QVariant(QStringLiteral("1998-12-14")) << text << QStringLiteral("1998-12-14");
    }
    void valueText()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Compared as an optional, so that the empty text of a null value is told apart from no
        // text at all.
        QCOMPARE(ExpDB::valueText(value, FieldKind(kind)), std::optional<QString>(text));
    }

    void localTarget_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("inDataFolder"); // empty: the typed path itself
        QTest::addRow("default") << QStringLiteral("c:\\daten.txt") << QStringLiteral("daten.txt");
        // Only the last part of a drive path is kept; the folder "Spur" is dropped.
        QTest::addRow("below Spur") << QStringLiteral("C:\\Spur\\export.txt") << QStringLiteral("export.txt");
        QTest::addRow("bare name") << QStringLiteral("Daten.txt") << QStringLiteral("Daten.txt");
        // A path that starts at the root is the user's own choice and is used as typed.
        QTest::addRow("local path") << QStringLiteral("/tmp/ausgabe/daten.txt") << QString();
    }
    void localTarget()
    {
        QFETCH(QString, typed);
        QFETCH(QString, inDataFolder);
        TestContext t;
        // Needs only the context's paths, so no window is opened.
        QCOMPARE(ExpDB::localTarget(t.ctx->paths, typed),
            inDataFolder.isEmpty() ? typed : QDir(t.dataDir()).filePath(inDataFolder));
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
SPURWERK_TEST(ExpDBTest)
#include "expdb_test.moc"
