// Rows read straight through SQLite: each cell as Qt SQL's query gives it, every
// row in order, and failures worded as Qt SQL words them.

#include "common/testdiary.h"
#include "data/rowreader.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

using Type = RowReader::Type;
// Runs the same SQL through a QSqlQuery and a RowReader on one read-only connection, so that Qt
// SQL's own answer is the reference for types, values, names and errors. A reader is checked with
// isActive() after construction, moved with next() before cells are read, and asked for
// lastError() once next() gives false, which tells the end of the rows from a failure. The later
// failure and the closed connection are tested on the reader alone. Declaring the metatype lets a
// Type travel through QTest's data columns.
Q_DECLARE_METATYPE(RowReader::Type)

class RowReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each expression is pasted into a SELECT as it stands, so text rows carry their own SQL
    // quotes.
    void cellsAsQtSql_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<Type>("type");
        QTest::addColumn<QVariant>("value");
        // NULL is expected as a null QString variant, not as an invalid QVariant.
        QTest::addRow("null") << "NULL" << Type::Null << QVariant(QMetaType::fromType<QString>());
        // The largest signed 64-bit integer: a detour through double would round it up to
        // 9223372036854775808.
        QTest::addRow("integer") << "9223372036854775807" << Type::Integer
                                 << QVariant(qlonglong(9223372036854775807));
        QTest::addRow("real") << "-72.5" << Type::Real << QVariant(-72.5);
        QTest::addRow("ascii text") << "'Rund um den Kirchberg'" << Type::Text
                                    << QVariant(u"Rund um den Kirchberg"_s);
        QTest::addRow("empty text") << "''" << Type::Text << QVariant(u""_s);
        QTest::addRow("umlauts and euro") << "'Öhringen €'" << Type::Text << QVariant(u"Öhringen €"_s);
        // 128690 is U+1F6B2, four bytes in UTF-8 and a surrogate pair in a QString, so a
        // conversion working in single 16-bit units would break it.
        QTest::addRow("beyond 16 bits")
            << "'Rad ' || char(128690)" << Type::Text << QVariant(u"Rad \U0001F6B2"_s);
        QTest::addRow("line break") << "'Zeile 1' || char(13, 10) || 'Zeile 2'" << Type::Text
                                    << QVariant(u"Zeile 1\r\nZeile 2"_s);
        // The length is given because the literal starts with a zero byte; without it the array
        // would end there and be empty.
        QTest::addRow("blob") << "X'00FF'" << Type::Blob << QVariant(QByteArray("\x00\xff", 2));
        QTest::addRow("empty blob") << "X''" << Type::Blob << QVariant(QByteArray());
    }
    void cellsAsQtSql()
    {
        QFETCH(QString, expression);
        QFETCH(Type, type);
        QFETCH(QVariant, value);
        TestDiary t;
        const QString sql = u"SELECT %1 AS Wert"_s.arg(expression);
        QSqlQuery q(t.database->readOnlyConnection());
        QVERIFY(q.exec(sql) && q.next());
        QCOMPARE(q.value(0), value); // the reference itself is as expected

        // Opened while q still stands on its row, so that both can be compared cell by cell.
        RowReader rows(t.database->readOnlyConnection(), sql);
        QVERIFY(rows.isActive());
        QVERIFY(rows.next());
        QCOMPARE(rows.type(0), type);
        // Compared on their own because QVariant's equality converts between numeric types: an int
        // 5 equals a qlonglong 5.
        QCOMPARE(rows.value(0).metaType(), q.value(0).metaType());
        QCOMPARE(rows.value(0).isNull(), q.value(0).isNull());
        QCOMPARE(rows.value(0), value);
        if (type == Type::Integer)
            QCOMPARE(rows.integer(0), value.toLongLong());
        if (type == Type::Real)
            QCOMPARE(rows.real(0), value.toDouble());
        if (type == Type::Text) {
            // Starts with text of its own to show that appendText() adds to the string instead of
            // replacing it.
            QString out = u"> "_s;
            rows.appendText(out, 0);
            QCOMPARE(out, u"> "_s + value.toString());
            // The prefix is ASCII, so the cell alone decides. 'Öhringen €' gives false and ascii()
            // must be null; '' gives true, so ascii() must be empty but not null.
            const bool ascii
                = std::all_of(out.cbegin(), out.cend(), [](QChar c) { return c.unicode() < 0x80; });
            QCOMPARE(rows.ascii(0).isNull(), !ascii);
            if (ascii)
                QCOMPARE(QString(rows.ascii(0)), value.toString());
        }
        QVERIFY(!rows.next());
        QVERIFY(!rows.lastError().isValid());
    }

    // Every row in the query's order, names as the record has them, also without rows.
    void rowsAndNames()
    {
        TestDiary t;
        t.exec({u"INSERT INTO Strecken VALUES ('Zell', 'RR', 40.5, 300)"_s,
            u"INSERT INTO Strecken VALUES ('Alb', 'MTB', 35.25, 420)"_s,
            u"INSERT INTO Strecken VALUES ('Öhringen', NULL, NULL, 12)"_s});
        // The doubled quote inside the alias stands for one quote character, which the expected
        // name "Kilometer" lacks; hm comes back as the stored HM. Sorting by HM gives 12, 300,
        // 420, an order unlike that of the inserts.
        const QString sql = u"SELECT [Strecke], KM AS \"Kilo\"\"meter\", hm FROM Strecken ORDER BY HM"_s;
        QSqlQuery q(t.database->readOnlyConnection());
        QVERIFY(q.exec(sql));
        const QStringList names {"Strecke", "Kilometer", "HM"}; // a field by its stored name
        for (int c = 0; c < 3; ++c)
            QCOMPARE(q.record().fieldName(c), names.at(c));

        RowReader rows(t.database->readOnlyConnection(), sql);
        QCOMPARE(rows.columnCount(), 3);
        QCOMPARE(rows.columnNames(), names);
        QStringList read;
        while (rows.next()) {
            QString line;
            rows.appendText(line, 0);
            // The NULL in KM turns into an empty string here, hence "Öhringen||12" below.
            read << line + u'|' + rows.value(1).toString() + u'|' + QString::number(rows.real(2));
        }
        QCOMPARE(read, (QStringList {"Öhringen||12", "Zell|40.5|300", "Alb|35.25|420"}));
        // Asking again past the end must stay false and must not raise an error.
        QVERIFY(!rows.next());
        QVERIFY(!rows.lastError().isValid());

        RowReader none(t.database->readOnlyConnection(), sql + u" LIMIT 0"_s);
        QVERIFY(none.isActive());
        QCOMPARE(none.columnNames(), names);
        QVERIFY(!none.next());
        QVERIFY(!none.lastError().isValid());
    }

    // A statement that cannot be prepared or whose first row cannot be read fails at
    // once, as QSqlQuery::exec() does, with Qt SQL's words and code.
    void failures_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addRow("no such table") << "SELECT * FROM Nirgends"
                                       << "no such table: Nirgends Unable to execute statement";
        // SQLite has no complaint of its own here, hence "not an error"; the refusal comes from
        // the Qt SQL driver.
        QTest::addRow("two statements") << "SELECT 1; SELECT 2"
                                        << "not an error Unable to execute multiple statements at a time";
        // Prepares without trouble and fails only when run: the argument is -2^63, whose absolute
        // value does not fit into 64 bits.
        QTest::addRow("first row") << "SELECT abs(-9223372036854775807 - 1)"
                                   << "integer overflow Unable to fetch row";
    }
    void failures()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        TestDiary t;
        QSqlQuery q(t.database->readOnlyConnection());
        QVERIFY(!q.exec(sql));
        QCOMPARE(q.lastError().text(), text);

        RowReader rows(t.database->readOnlyConnection(), sql);
        QVERIFY(!rows.isActive());
        QCOMPARE(rows.lastError().text(), text);
        QCOMPARE(rows.lastError().type(), q.lastError().type());
        QCOMPARE(rows.lastError().nativeErrorCode(), q.lastError().nativeErrorCode());
        QVERIFY(!rows.next());
    }

    void failureAfterFirstRow()
    {
        TestDiary t;
        // The first row gives abs(1) = 1, the second overflows. The reader therefore starts out
        // active, and the error shows up only at the second next().
        RowReader rows(t.database->readOnlyConnection(),
            u"SELECT abs(x) FROM (SELECT 1 AS x UNION ALL SELECT -9223372036854775807 - 1)"_s);
        QVERIFY(rows.isActive());
        QVERIFY(rows.next());
        QCOMPARE(rows.integer(0), 1);
        QVERIFY(!rows.next());
        QCOMPARE(rows.lastError().text(), u"integer overflow Unable to fetch row"_s);
        QVERIFY(!rows.next());
    }

    void closedConnection()
    {
        // A default-constructed QSqlDatabase is invalid and has no open connection; the reader
        // must report this through isActive() and lastError().
        RowReader rows(QSqlDatabase(), u"SELECT 1"_s);
        QVERIFY(!rows.isActive());
        QVERIFY(rows.lastError().isValid());
        QVERIFY(!rows.next());
    }
};

QTEST_GUILESS_MAIN(RowReaderTest)
#include "rowreader_test.moc"
