// Taking over an old Jet diary: the reader on the sample files, the mapping of
// field kinds, the take-over of four tables given as read, and damaged input.

#include "common/testdiary.h"
#include "common/testfiles.h"
#include "data/jetimport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Hidden files count too, so a stray temporary or journal file fails a comparison of the whole
// folder. The sort follows character codes: capitals come before small letters, and '-' before
// '.', which puts Spur-alt-2.mdb before Spur.mdb and spur-ALT.mdb last.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Built in UTC so that neither the time zone of the machine nor a change to summer time can shift
// a day or an hour between the expected and the read value.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// Table1 of the sample files, as `mdb-export` shows it.
const QVariantList firstRow = {u"a"_s, u"b"_s, 0.0, 0.0, 0.0, 0.0, utc(1981, 12, 12), 0.0, false};
// The values have the types the reader hands out: each number is a double, the date a QDateTime,
// yes/no a bool. convertTable later turns that last true into -1.
const QVariantList secondRow
    = {u"abcdefg"_s, u"hijklmnop"_s, 2.0, 222.0, 333333333.0, 444.555, utc(1974, 9, 21), 3.5, true};

// Our own table over the sample's columns, names in other letter case, plus a field the sample lacks.
const TableDef sampleDef = {u"Probe"_s,
    {{u"a"_s, FieldKind::Text}, {u"b"_s, FieldKind::Text}, {u"c"_s, FieldKind::Number},
        {u"D"_s, FieldKind::Number}, {u"e"_s, FieldKind::Number}, {u"f"_s, FieldKind::Number},
        {u"g"_s, FieldKind::Date}, {u"h"_s, FieldKind::Number}, {u"i"_s, FieldKind::Number},
        {u"Fehlt"_s, FieldKind::Text}}};

// Sets storedRows to the number of rows given, so the table passes as complete. A stored count
// above the rows that could be read is what the reader refuses as LostRows.
JetTable table(const QString &name, const QList<JetTable::Column> &columns, const QList<QVariantList> &rows)
{
    JetTable t {name, columns, rows, rows.size()};
    return t;
}

// The four tables of an old diary as a reader would hand them over.
QList<JetTable> oldDiary()
{
    using K = JetTable::Kind;
    // Names differ from ours in letter case (RAD TRAINING, strecke), Wetter, Bild and Gewertet
    // have no place in our tables, and some of our fields such as PulsMax are absent. The third
    // ride has a date and nothing else, and ErgoTest has columns but no rows, so
    // takesOverFourTables meets these cases in one run.
    return {
        table(u"RAD TRAINING"_s,
            {{u"Datum"_s, K::DateTime}, {u"strecke"_s, K::Text}, {u"Art"_s, K::Text}, {u"KM"_s, K::Number},
                {u"Min"_s, K::Number}, {u"Wetter"_s, K::Text}, {u"Notizen"_s, K::Text}},
            {{utc(1998, 12, 14), u"Rund um"_s, u"RR"_s, 72.5, 150.0, u"Regen"_s, QVariant()},
                {utc(1998, 12, 13, 7, 30), u"Wald"_s, u"MTB"_s, 30.0, 95.0, QVariant(),
                    u"Zeile 1\r\nZeile 2"_s},
                {utc(1997, 1, 2), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}}),
        table(u"strecken"_s,
            {{u"Strecke"_s, K::Text}, {u"Art"_s, K::Text}, {u"KM"_s, K::Number}, {u"HM"_s, K::Number}},
            {{u"Wald"_s, u"MTB"_s, 30.0, 450.0}}),
        table(u"NeuRennen"_s,
            {{u"Datum"_s, K::DateTime}, {u"Zeit"_s, K::Number}, {u"Plazierung"_s, K::Number},
                {u"Sieger"_s, K::Text}, {u"prozentualeAbstand"_s, K::Number}, {u"Bild"_s, K::Other}},
            {{utc(1999, 5, 1), 125.0, 7.0, u"Ullrich"_s, 4.0, QVariant()},
                {utc(1999, 6, 1), 98.0, 3.0, QString(), 2.0, QVariant()}}),
        table(u"ErgoTest"_s,
            {{u"Datum"_s, K::DateTime}, {u"maxWatt"_s, K::Number}, {u"watt/kg"_s, K::Number},
                {u"Zustand"_s, K::Text}, {u"Gewertet"_s, K::YesNo}},
            {}),
    };
}

} // namespace

// Follows the take-over in its stages: read() turns a file into JetTables, convertTable() and
// convertValue() fit them to our fields, and takeOver() does both and puts the new diary in place
// of the old one. Test slots share no state; each builds its own folder or diary, so they can run
// alone or in another order. A slot ending in _data supplies the rows for the slot of the same
// name without that ending.
class JetImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The two sample files hold the same two rows in opposite order, and the reader hands them out
    // as stored, without sorting. The flag tells which row to expect first.
    void readsSampleTable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("firstRowFirst");
        QTest::newRow("Jet 3") << u"jet3-types.mdb"_s << true;
        QTest::newRow("Jet 4") << u"jet4-types.mdb"_s << false;
    }

    void readsSampleTable()
    {
        QFETCH(QString, file);
        QFETCH(bool, firstRowFirst);
        // Table names are matched without regard to case; other tables are not read.
        const JetFile read = JetImport::read(QDir(jetFixtures()).filePath(file), {u"TABLE1"_s});
        // QVERIFY leaves the slot when it fails, so the accesses through read-> below run only
        // when there is a value behind them.
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        const JetTable &t = read->first();
        // The name comes back as the file spells it, not as it was asked for: TABLE1 finds Table1.
        QCOMPARE(t.name, u"Table1"_s);
        using K = JetTable::Kind;
        const QList<K> kinds = {
            K::Text, K::Text, K::Number, K::Number, K::Number, K::Number, K::DateTime, K::Number, K::YesNo};
        // Must stand before the loop, which indexes the columns by the length of the expected
        // list.
        QCOMPARE(t.columns.size(), kinds.size());
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            // The columns are named by single letters in order: i = 0 gives A, i = 8 gives I.
            QCOMPARE(t.columns.at(i).name, QString(QChar(char16_t(u'A' + i))));
            QCOMPARE(t.columns.at(i).kind, kinds.at(i));
        }
        // storedRows is the count the table itself lists, rows holds what could be read. Both are
        // checked because they differ when a file has lost rows.
        QCOMPARE(t.storedRows, 2);
        QCOMPARE(t.rows.size(), 2);
        QCOMPARE(t.rows.at(0), firstRowFirst ? firstRow : secondRow);
        QCOMPARE(t.rows.at(1), firstRowFirst ? secondRow : firstRow);

        // An empty table reads as its columns without rows.
        const JetFile empty = JetImport::read(QDir(jetFixtures()).filePath(file), {u"table3"_s});
        QVERIFY(empty);
        QCOMPARE(empty->size(), 1);
        QCOMPARE(empty->first().columns.size(), 2);
        QCOMPARE(empty->first().columns.at(0).kind, K::Number);
        QCOMPARE(empty->first().columns.at(1).kind, K::Text);
        QCOMPARE(empty->first().storedRows, 0);
        QVERIFY(empty->first().rows.isEmpty());
    }

    // The sample diary taken over value for value as diary.json holds what was written:
    // dates at midnight without their time, numbers as numbers, an empty text as none.
    void takesOverSampleDiaryValueForValue()
    {
        TestDiary t(false);
        // QFile::copy creates no folders, so the data folder has to exist first. It does not
        // overwrite either, so no diary may lie at the target yet.
        QDir().mkpath(t.dataDir());
        const QString fixture = QDir(jetFixtures()).filePath(u"diary.mdb"_s);
        QVERIFY(QFile::copy(fixture, t.diaryPath()));
        // The copy inherits the permissions of the fixture. Where the fixtures are read-only, the
        // diary would be too, unlike a diary in use.
        QFile::setPermissions(t.diaryPath(), QFile::ReadOwner | QFile::WriteOwner);
        // Source and target are the same path: the new diary takes the place of the old file, and
        // the old one lives on under the name in keptAs, byte for byte.
        const auto r = JetImport::takeOver(t.diaryPath(), t.diaryPath());
        QVERIFY(r);
        QVERIFY(r->cut.isEmpty());
        QVERIFY(r->leftOut.isEmpty());
        QCOMPARE(bytesOf(r->keptAs), bytesOf(fixture));

        QFile json(QDir(jetFixtures()).filePath(u"diary.json"_s));
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QJsonObject tables = QJsonDocument::fromJson(json.readAll()).object();
        QCOMPARE(tables.keys().size(), 4);
        for (auto it = tables.begin(); it != tables.end(); ++it) {
            const QJsonArray columns = it.value().toObject().value(u"columns"_s).toArray();
            const QJsonArray rows = it.value().toObject().value(u"rows"_s).toArray();
            QCOMPARE(r->rowsOf(it.key()), rows.size());
            // Names go into the SQL in brackets, since one such as Watt/KG would otherwise be read
            // as a division.
            QStringList names;
            for (const QJsonValue &c : columns)
                names << u"[%1]"_s.arg(c.toArray().at(0).toString());
            QSqlQuery q(t.database->connection());
            // The rows went in one after the other, so ordering by rowid gives back the order of
            // the file, and row n can be held against row n of the JSON.
            QVERIFY2(q.exec(u"SELECT %1 FROM [%2] ORDER BY rowid"_s.arg(names.join(u','), it.key())),
                qPrintable(q.lastError().text()));
            for (qsizetype row = 0; row < rows.size(); ++row) {
                QVERIFY(q.next());
                const QJsonArray written = rows.at(row).toArray();
                for (qsizetype c = 0; c < columns.size(); ++c) {
                    // A column is described in the JSON as a pair, the name at 0 and the type at
                    // 1.
                    const QString type = columns.at(c).toArray().at(1).toString();
                    const QJsonValue v = written.at(c);
                    const QVariant stored = q.value(int(c));
                    const QString where = u"%1 row %2 %3"_s.arg(it.key()).arg(row).arg(names.at(c));
                    // toString returns its default "x" for anything that is not a string, so a
                    // number does not pass for an empty text. 72.5 gives "x" and goes on to the
                    // branches below; "" gives "" and must be stored as NULL.
                    if (v.isNull() || v.toString(u"x"_s).isEmpty()) {
                        QVERIFY2(stored.isNull(), qPrintable(where));
                    } else if (type == u"datetime"_s) {
                        const QString text = v.toString();
                        // A time of midnight is dropped: "1998-12-14 00:00:00" is expected as
                        // "1998-12-14", while "1998-12-13 07:30:00" stays whole.
                        QCOMPARE(stored.toString(), text.endsWith(u" 00:00:00"_s) ? text.left(10) : text);
                    } else if (v.isDouble()) {
                        QVERIFY2(stored.typeId() == QMetaType::Double, qPrintable(where));
                        QCOMPARE(stored.toDouble(), v.toDouble());
                    } else {
                        QVERIFY2(stored.typeId() == QMetaType::QString, qPrintable(where));
                        QCOMPARE(stored.toString(), v.toString());
                    }
                }
            }
            // Catches surplus rows, which the loop over the JSON rows would not notice.
            QVERIFY(!q.next());
        }
    }

    // A memo read short is read as far as it goes and counted as cut: a chain of text
    // pages broken by a zeroed page, or a length that promises more than its page holds.
    void damagedMemoIsCounted_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("shortened"); // the ride whose notes come out shorter; -1: none
        // Rows count from 0, so 11 is the twelfth ride. In the second case the count of cut texts
        // rises although no text gets shorter: the memo is there in full, and only its stated
        // length is wrong.
        QTest::addRow("text page zeroed") << u"zeroed"_s << 11;
        QTest::addRow("length beyond its page") << u"length"_s << -1;
    }
    void damagedMemoIsCounted()
    {
        QFETCH(QString, damage);
        QFETCH(int, shortened);
        QTemporaryDir dir;
        QString file = QDir(jetFixtures()).filePath(u"lval-damaged.mdb"_s);
        if (damage == u"length"_s) {
            // The 277-character memo of ride 6 lies in 288 bytes on a text page of its own.
            QByteArray bytes = bytesOf(QDir(jetFixtures()).filePath(u"diary.mdb"_s));
            // The length is stored with its low byte first: 20 01 is 0x0120 = 288, and the
            // replacement 90 01 is 0x0190 = 400. The flag byte 40 stays as it is. The size 4 is
            // passed because the bytes contain a zero, at which a plain C string would end.
            const QByteArray stored("\x20\x01\x00\x40", 4); // 288, flagged "one text page"
            // The replacement below changes every match, so the pattern has to occur exactly once
            // or other data would be damaged along with the memo.
            QCOMPARE(bytes.count(stored), 1);
            bytes.replace(stored, QByteArray("\x90\x01\x00\x40", 4)); // 400
            file = dir.filePath(u"laenge.mdb"_s);
            writeBytes(file, bytes);
        }
        const JetFile read = JetImport::read(file, {u"Rad Training"_s});
        QVERIFY(read);
        const JetTable &t = read->first();
        // A damaged memo costs text, not the row: all 21 rides are still read.
        QCOMPARE(t.rows.size(), 21);
        QStringList cut;
        for (const JetTable::Column &c : t.columns)
            if (c.cutTexts > 0)
                cut << u"%1:%2"_s.arg(c.name).arg(c.cutTexts);
        // One cut text, in one column. The comparison with the whole list also shows that no other
        // column was counted.
        QCOMPARE(cut, QStringList {u"Notizen:1"_s});
        // The undamaged diary serves as the measure for the texts, and its own cut counts must be
        // zero for that.
        const JetFile whole
            = JetImport::read(QDir(jetFixtures()).filePath(u"diary.mdb"_s), {u"Rad Training"_s});
        QVERIFY(whole);
        for (const JetTable::Column &c : whole->first().columns)
            QCOMPARE(c.cutTexts, 0);
        // What was read is the beginning of the text as written.
        const qsizetype notes = 6;
        for (qsizetype row = 0; row < 21; ++row) {
            const QString full = whole->first().rows.at(row).at(notes).toString();
            const QString part = t.rows.at(row).at(notes).toString();
            // With shortened at -1 no row takes this branch, so all 21 notes must equal the
            // undamaged ones.
            if (row == shortened) {
                QCOMPARE(full.size(), 4903);
                QVERIFY(part.size() < full.size());
                QVERIFY(full.startsWith(part));
            } else {
                QCOMPARE(part, full);
            }
        }
    }

    void convertsSampleIntoOurKinds()
    {
        const JetFile read
            = JetImport::read(QDir(jetFixtures()).filePath(u"jet3-types.mdb"_s), {u"Table1"_s});
        QVERIFY(read);
        QStringList leftOut;
        // The rows come back in the order of our fields, not of the file. Fehlt has no source
        // column, so it is an empty value at the end of each row; it is not reported, as leftOut
        // names old fields without a place and not the other way round.
        const QList<QVariantList> rows = JetImport::convertTable(read->first(), sampleDef, &leftOut);
        QCOMPARE(leftOut, QStringList());
        QCOMPARE(rows.size(), 2);
        // Worked out from the export: dates at midnight keep no time, yes/no is 0 or -1.
        QCOMPARE(rows.at(0),
            (QVariantList {u"a"_s, u"b"_s, 0.0, 0.0, 0.0, 0.0, u"1981-12-12"_s, 0.0, 0.0, QVariant()}));
        QCOMPARE(rows.at(1),
            (QVariantList {u"abcdefg"_s, u"hijklmnop"_s, 2.0, 222.0, 333333333.0, 444.555, u"1974-09-21"_s,
                3.5, -1.0, QVariant()}));

        // Old fields without a place in ours are left out and named.
        TableDef narrow = sampleDef;
        // Takes out the indexes 2 to 6. What remains is a, b, h, i and Fehlt, hence five values in
        // each narrow row.
        narrow.fields.remove(2, 5); // C to G
        leftOut.clear();
        const QList<QVariantList> narrowRows = JetImport::convertTable(read->first(), narrow, &leftOut);
        // The table part is our name, Probe rather than Table1, while the field keeps the spelling
        // of the old file: C, though our definition says c.
        QCOMPARE(
            leftOut, (QStringList {u"Probe.C"_s, u"Probe.D"_s, u"Probe.E"_s, u"Probe.F"_s, u"Probe.G"_s}));
        QCOMPARE(narrowRows.at(1), (QVariantList {u"abcdefg"_s, u"hijklmnop"_s, 3.5, -1.0, QVariant()}));
    }

    void convertsValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<QVariant>("expected");
        const QVariant null;
        QTest::newRow("null stays empty") << null << FieldKind::Number << null;
        QTest::newRow("empty text is empty") << QVariant(QString()) << FieldKind::Text << null;
        // Yes becomes -1 and not 1, the value Jet itself uses for true, so old comparisons with -1
        // still hold.
        QTest::newRow("yes") << QVariant(true) << FieldKind::Number << QVariant(-1.0);
        QTest::newRow("no") << QVariant(false) << FieldKind::Number << QVariant(0.0);
        QTest::newRow("yes into text") << QVariant(true) << FieldKind::Text << QVariant(u"-1"_s);
        QTest::newRow("number") << QVariant(72.5) << FieldKind::Number << QVariant(72.5);
        // Numbers turned into text get a decimal comma, and a text with a comma is read back as a
        // number: 72.5 and "72,5" convert both ways.
        QTest::newRow("number into text") << QVariant(72.5) << FieldKind::Text << QVariant(u"72,5"_s);
        QTest::newRow("midnight") << QVariant(utc(1999, 9, 8)) << FieldKind::Date
                                  << QVariant(u"1999-09-08"_s);
        QTest::newRow("with time") << QVariant(utc(1999, 9, 8, 6, 30)) << FieldKind::Date
                                   << QVariant(u"1999-09-08 06:30:00"_s);
        QTest::newRow("before 1900") << QVariant(utc(1899, 12, 29, 6, 0)) << FieldKind::Date
                                     << QVariant(u"1899-12-29 06:00:00"_s);
        QTest::newRow("text kept") << QVariant(u" Rund um "_s) << FieldKind::Text << QVariant(u" Rund um "_s);
        QTest::newRow("text number") << QVariant(u"72,5"_s) << FieldKind::Number << QVariant(72.5);
        // A text that does not fit the kind is kept as text instead of being dropped, so a number
        // or date field can hold a string afterwards. The date field does the same with "Herbst".
        QTest::newRow("text not a number kept")
            << QVariant(u"ca. 70"_s) << FieldKind::Number << QVariant(u"ca. 70"_s);
        // Day first, then month, and the two-digit year 99 is 1999: 8.9.99 is the 8th of
        // September.
        QTest::newRow("text date") << QVariant(u"8.9.99"_s) << FieldKind::Date << QVariant(u"1999-09-08"_s);
        QTest::newRow("text not a date kept")
            << QVariant(u"Herbst"_s) << FieldKind::Date << QVariant(u"Herbst"_s);
    }

    void convertsValues()
    {
        QFETCH(QVariant, value);
        QFETCH(FieldKind, kind);
        QFETCH(QVariant, expected);
        // Comparing two QVariants takes the type into account, so the text "72.5" would not pass
        // for the number 72.5, nor an empty string for no value.
        QCOMPARE(JetImport::convertValue(value, kind), expected);
    }

    void takesOverFourTables()
    {
        TestDiary t(false);
        QDir().mkpath(t.dataDir());
        // A Jet header of 20 bytes (4 + 15 + a closing zero) filled up to 4096. The length is
        // given because the first byte is already zero. The tables are handed over separately, so
        // the rest of the file needs no meaning; it has to be found again unchanged.
        const QByteArray original
            = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, 'x');
        writeBytes(t.diaryPath(), original);
        // Occupies the first name for the kept original in another letter case. On a file system
        // that ignores case both would be one file, so the take-over has to move on to number 2.
        writeBytes(QDir(t.dataDir()).filePath(u"spur-ALT.mdb"_s), "schon da");

        const auto r = JetImport::takeOver(oldDiary(), t.diaryPath(), t.diaryPath());
        QVERIFY(r);
        // Asked for by our names, although the old tables are called RAD TRAINING and strecken.
        QCOMPARE(r->rowsOf(u"Rad Training"_s), 3);
        QCOMPARE(r->rowsOf(u"Strecken"_s), 1);
        QCOMPARE(r->rowsOf(u"NeuRennen"_s), 2);
        QCOMPARE(r->rowsOf(u"ErgoTest"_s), 0);
        // Listed in the order of the tables, with our table name and the old field name.
        QCOMPARE(r->leftOut,
            (QStringList {u"Rad Training.Wetter"_s, u"NeuRennen.Bild"_s, u"ErgoTest.Gewertet"_s}));

        // The original keeps its bytes under a name not yet taken, whatever the letter case.
        QCOMPARE(r->keptAs, QDir(t.dataDir()).filePath(u"Spur-alt-2.mdb"_s));
        QCOMPARE(bytesOf(r->keptAs), original);
        QCOMPARE(bytesOf(QDir(t.dataDir()).filePath(u"spur-ALT.mdb"_s)), QByteArray("schon da"));
        QCOMPARE(entries(t.dataDir()), (QStringList {u"Spur-alt-2.mdb"_s, u"Spur.mdb"_s, u"spur-ALT.mdb"_s}));

        QCOMPARE(t.database->state(), Database::State::Ok);
        // Rows in stored order, fields matched without regard to case, the missing ones empty.
        QCOMPARE(t.rows(u"SELECT Datum, Strecke, Art, KM, MIN, PulsMax, Notizen FROM [Rad Training] "
                        "ORDER BY rowid"_s),
            (QStringList {u"1998-12-14|Rund um|RR|72.5|150|NULL|NULL"_s,
                u"1998-12-13 07:30:00|Wald|MTB|30|95|NULL|Zeile 1\r\nZeile 2"_s,
                u"1997-01-02|NULL|NULL|NULL|NULL|NULL|NULL"_s}));
        // The joined strings look alike for a number and for the same digits as text, so the
        // storage types are asked for separately.
        QCOMPARE(t.rows(u"SELECT typeof(KM), typeof(Datum) FROM [Rad Training] ORDER BY rowid LIMIT 1"_s),
            QStringList {u"real|text"_s});
        QCOMPARE(t.rows(u"SELECT * FROM Strecken"_s), QStringList {u"Wald|MTB|30|450"_s});
        // The empty Sieger of the second race is stored as NULL, not as an empty string.
        QCOMPARE(t.rows(u"SELECT Datum, Zeit, Plazierung, Sieger, Notizen, SiegerZeit, "
                        "prozentualeAbstand, Strecke, Art FROM NeuRennen ORDER BY rowid"_s),
            (QStringList {u"1999-05-01|125|7|Ullrich|NULL|NULL|4|NULL|NULL"_s,
                u"1999-06-01|98|3|NULL|NULL|NULL|2|NULL|NULL"_s}));
        QCOMPARE(t.rows(u"SELECT count(*) FROM ErgoTest"_s), QStringList {u"0"_s});
        // In this mode SQLite deletes its journal after a transaction, so the diary remains a
        // single file that can be copied or moved alone.
        QCOMPARE(t.rows(u"PRAGMA journal_mode"_s), QStringList {u"delete"_s});
    }

    void missingTablesChangeNothing()
    {
        TestDiary t(false);
        QDir().mkpath(t.dataDir());
        const QByteArray original = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20);
        writeBytes(t.diaryPath(), original);
        QList<JetTable> tables = oldDiary();
        // The higher index goes first. Removing 2 first would move ErgoTest from 3 to 2, and index
        // 3 would no longer exist.
        tables.removeAt(3);
        tables.removeAt(2);
        const auto r = JetImport::takeOver(tables, t.diaryPath(), t.diaryPath());
        QVERIFY(!r);
        QCOMPARE(r.error().kind, JetFailure::Kind::MissingTables);
        // The message names our tables, each in quotation marks, and lists all that are missing,
        // not just the first.
        QCOMPARE(r.error().tables, (QStringList {u"\"NeuRennen\""_s, u"\"ErgoTest\""_s}));
        QCOMPARE(bytesOf(t.diaryPath()), original);
        QCOMPARE(entries(t.dataDir()), QStringList {u"Spur.mdb"_s});
    }

    // Sample files that are no diary, damaged copies and random bytes behind a Jet header:
    // a German message, no crash or hang, the file untouched and nothing left beside it.
    void unusableFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("keepBytes"); // -1: all
        QTest::addColumn<int>("mutateFrom"); // -1: none
        QTest::addColumn<int>("stride"); // every so many bytes from there
        QTest::addColumn<int>("kind"); // a JetFailure::Kind; -1: any
        QTest::addColumn<int>("timeoutMs");
        const int missingAll = int(JetFailure::Kind::MissingTables);
        const int incomplete = int(JetFailure::Kind::Incomplete);
        QTest::newRow("Jet 3 without our tables")
            << u"jet3-types.mdb"_s << -1 << -1 << 1 << missingAll << 60000;
        QTest::newRow("Jet 4 without our tables")
            << u"jet4-types.mdb"_s << -1 << -1 << 1 << missingAll << 60000;
        QTest::newRow("Jet 4 without tables") << u"jet4-empty.mdb"_s << -1 << -1 << 1 << missingAll << 60000;
        // 100000 bytes are 48 pages of 2048 and 1696 bytes of the next, so the file ends inside a
        // page and is refused as incomplete.
        QTest::newRow("cut in a page") << u"jet3-types.mdb"_s << 100000 << -1 << 1 << incomplete << 60000;
        QTest::newRow("header only") << u"jet4-types.mdb"_s << 4096 << -1 << 1 << incomplete << 60000;
        // Cut after 46 pages, libmdb reads this file for ever.
        QTest::newRow("cut at a page, endless")
            << u"jet3-types.mdb"_s << 46 * 2048 << -1 << 1 << int(JetFailure::Kind::TimedOut) << 3000;
        // Changes start at byte 512, so the header still marks the file as Jet and the reader goes
        // on into the garbage. Which error turns up depends on what the bytes hit, hence -1 for
        // the kind.
        QTest::newRow("random bytes, Jet 3") << u"jet3-types.mdb"_s << -1 << 0x200 << 1 << -1 << 60000;
        QTest::newRow("random bytes, Jet 4") << u"jet4-types.mdb"_s << 8 * 4096 << 0x200 << 1 << -1 << 60000;
        // Here the first page stays whole, and after it one byte in 61 changes, so most of the
        // structure still looks plausible to the reader.
        QTest::newRow("bytes changed, Jet 3") << u"jet3-types.mdb"_s << -1 << 2048 << 61 << -1 << 10000;
        QTest::newRow("bytes changed, Jet 4") << u"jet4-types.mdb"_s << -1 << 4096 << 997 << -1 << 10000;
    }

    // A table that lost rows is refused rather than taken over in part.
    void lostRowsAreFound()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kurz.mdb"_s);
        // 30 whole pages, 61440 bytes. The table is still found with its count of two rows, but
        // the rows themselves can no longer be read.
        writeBytes(path, bytesOf(QDir(jetFixtures()).filePath(u"jet3-types.mdb"_s)).left(30 * 2048));
        const JetFile read = JetImport::read(path, {u"Table1"_s}, 60000);
        QVERIFY(!read);
        QCOMPARE(read.error().kind, JetFailure::Kind::LostRows);
        QCOMPARE(read.error().path, path);
        QCOMPARE(read.error().tables, QStringList {u"Table1"_s});
        QCOMPARE(read.error().number, qint64(2)); // listed
        QCOMPARE(read.error().count, qint64(0)); // readable
    }

    void unusableFilesChangeNothing()
    {
        QFETCH(QString, sample);
        QFETCH(int, keepBytes);
        QFETCH(int, mutateFrom);
        QFETCH(int, stride);
        QFETCH(int, kind);
        QFETCH(int, timeoutMs);
        TestDiary t(false);
        QDir().mkpath(t.dataDir());
        QByteArray bytes = bytesOf(QDir(jetFixtures()).filePath(sample));
        QVERIFY(!bytes.isEmpty());
        // Cutting comes before changing, so the loop below runs over the bytes that are kept.
        if (keepBytes >= 0)
            bytes.truncate(keepBytes);
        if (mutateFrom >= 0) {
            // A fixed seed gives the same bytes on each run, so a failure can be repeated. The
            // product wraps at 32 bits, and the bits from 16 up are taken because the lowest ones
            // repeat after a few steps. The first seed becomes 3554416254, which writes the byte
            // 0xDC.
            quint32 seed = 12345;
            for (qsizetype i = mutateFrom; i < bytes.size(); i += stride) {
                seed = seed * 1103515245u + 12345u;
                bytes[i] = char(seed >> 16);
            }
        }
        writeBytes(t.diaryPath(), bytes);
        // The beginning of the file is intact in each case, so the database still takes it for an
        // old diary before the take-over starts.
        QCOMPARE(t.database->state(), Database::State::Legacy);

        const auto r = JetImport::takeOver(t.diaryPath(), t.diaryPath(), timeoutMs);
        QVERIFY(!r);
        if (kind >= 0)
            QCOMPARE(int(r.error().kind), kind);
        if (r.error().kind == JetFailure::Kind::MissingTables)
            QCOMPARE(r.error().tables,
                (QStringList {
                    u"\"Rad Training\""_s, u"\"Strecken\""_s, u"\"NeuRennen\""_s, u"\"ErgoTest\""_s}));
        // The limit is reported in seconds: 3000 ms must appear as 3.
        if (r.error().kind == JetFailure::Kind::TimedOut)
            QCOMPARE(r.error().number, qint64(timeoutMs / 1000));
        QCOMPARE(bytesOf(t.diaryPath()), bytes);
        // Neither a half-written new diary nor a renamed original may remain after a failure.
        QCOMPARE(entries(t.dataDir()), QStringList {u"Spur.mdb"_s});
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(JetImportTest)
#include "jetimport_test.moc"
