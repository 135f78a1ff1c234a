// The search grid's model on its own: the text of every kind of stored value, the
// column sums, and a query that fails.

#include "common/testcontext.h"
#include "search/flexgrid.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks FlexModel without any window. A test fills a fresh diary by SQL, hands this query to
// setRecordSource() and calls refresh() on the read-only connection; after that the cell texts,
// row count and column sums come from the rows read. The tests address columns by their place in
// the query, 0 for Datum to 3 for Min, so its column list cannot change alone. Sorting by rowid
// keeps the order of insertion.
const QString query = u"SELECT Datum, Strecke, KM, Min FROM [Rad Training] ORDER BY rowid"_s;

// Takes the width from the model, so a comparison of the lists also checks the number of columns.
QStringList cells(const FlexModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.cell(row, c);
    return out;
}

} // namespace

class FlexGridTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Dates short, numbers in the general form, texts as stored; a value of the
    // wrong kind as it stands.
    void cellTexts_data()
    {
        QTest::addColumn<QString>("values"); // Datum, Strecke, KM as SQL
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("ride") << "'1998-12-14', 'Rund um den Kirchberg', 72.5"
                              << QStringList {"14.12.98", "Rund um den Kirchberg", "72,5"};
        QTest::addRow("two decimals, umlauts")
            << "'2000-02-29', 'Öhringen €', 35.25" << QStringList {"29.02.00", "Öhringen €", "35,25"};
        // The year has two digits, so 2049 shows as 49 and 1950, two rows below, as 50; the
        // century is lost in the text.
        QTest::addRow("whole, negative")
            << "'2049-12-31', 'Alb', -100" << QStringList {"31.12.49", "Alb", "-100"};
        QTest::addRow("below one") << "'1950-01-01', 'Alb', -0.05"
                                   << QStringList {"01.01.50", "Alb", "-0,05"};
        // SQLite works out the third itself; the model then shows 15 significant digits.
        QTest::addRow("15 digits") << "'1998-12-14', 'Alb', 1.0 / 3"
                                   << QStringList {"14.12.98", "Alb", "0,333333333333333"};
        QTest::addRow("exponent") << "'1998-12-14', 'Alb', 1e20" << QStringList {"14.12.98", "Alb", "1E+20"};
        QTest::addRow("date and time")
            << "'1998-12-14 13:45:00', 'Alb', 1" << QStringList {"14.12.98 13:45:00", "Alb", "1"};
        QTest::addRow("midnight") << "'1999-09-08T00:00:00', 'Alb', 1"
                                  << QStringList {"08.09.99", "Alb", "1"};
        QTest::addRow("impossible day") << "'1998-02-30', 'Alb', 1" << QStringList {"1998-02-30", "Alb", "1"};
        QTest::addRow("no date") << "'irgendwann', 'Alb', 1" << QStringList {"irgendwann", "Alb", "1"};
        // With its comma '12,5' is no number for SQLite and stays a text, shown unchanged. sums()
        // checks that such a cell adds nothing.
        QTest::addRow("KM as text") << "'1998-12-14', 'Alb', '12,5'"
                                    << QStringList {"14.12.98", "Alb", "12,5"};
        QTest::addRow("number as route") << "'1998-12-14', 123, 1" << QStringList {"14.12.98", "123", "1"};
        // The bytes 41 6C 62 are the letters "Alb", so a blob in a text column is shown as its
        // characters.
        QTest::addRow("bytes as route")
            << "'1998-12-14', X'416C62', 1" << QStringList {"14.12.98", "Alb", "1"};
        QTest::addRow("empty") << "NULL, NULL, NULL" << QStringList {"", "", ""};
    }
    void cellTexts()
    {
        QFETCH(QString, values);
        QFETCH(QStringList, shown);
        TestContext t;
        // The values are pasted in as SQL, not bound, so that a row can hold an expression, a blob
        // or NULL.
        t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke, KM) VALUES (%1)"_s.arg(values)});
        FlexModel m;
        m.setRecordSource(query);
        QVERIFY(m.refresh(t.database->readOnlyConnection()));
        QCOMPARE(m.rowCount(), 1);
        // Min is not inserted and stays NULL, hence the extra empty text for the fourth column.
        QCOMPARE(cells(m, 0), shown + QStringList {""});
    }

    // As SQL's Sum: numbers add, empty cells and texts add nothing.
    void sums()
    {
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke, KM, Min) VALUES "
                "('1998-12-14', '5', 72.5, 150), ('1998-12-15', 'Alb', NULL, 30.5), "
                "('1998-12-16', 'Alb', '12,5', NULL), ('1998-12-17', 'Alb', 0.25, 20)"_s});
        FlexModel m;
        m.setRecordSource(query);
        QVERIFY(m.refresh(t.database->readOnlyConnection()));
        QCOMPARE(m.rowCount(), 4);
        // The route '5' looks like a number but is stored as text, so it must not count.
        QCOMPARE(m.columnSum(1), 0.0);
        // 72.5 + 0.25; the NULL and the text '12,5' are passed over.
        QCOMPARE(m.columnSum(2), 72.75);
        QCOMPARE(m.columnSum(3), 200.5);
    }

    // A query that fails leaves the rows read before and says why.
    void failingQueryKeepsRows()
    {
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke) VALUES ('1998-12-14', 'Alb')"_s});
        FlexModel m;
        m.setRecordSource(query);
        QVERIFY(m.refresh(t.database->readOnlyConnection()));
        // Sets a new source on a model that already has rows; the table does not exist, so
        // refresh() has to fail.
        m.setRecordSource(u"SELECT Datum FROM Nirgends"_s);
        QVERIFY(!m.refresh(t.database->readOnlyConnection()));
        QCOMPARE(m.lastFailure(), diary::Failure::Other);
        QCOMPARE(m.rowCount(), 1);
        // All four old columns are still there although the failed query asked for one, so a
        // failure must not touch the columns either.
        QCOMPARE(cells(m, 0), (QStringList {"14.12.98", "Alb", "", ""}));
    }
};

QTEST_MAIN(FlexGridTest)
#include "flexgrid_test.moc"
