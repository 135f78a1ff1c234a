// The old query dialect: every record-source text and the search query run on a
// small diary and return the rows worked out by hand.

#include "common/testdiary.h"
#include "core/jetsql.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// %1 and %2 take Jet date literals such as #1/1/98#. Sorting by all seven selected columns leaves
// no order to chance: rows that tie in all of them are identical.
const QString searchQuery
    = u"SELECT Datum, Strecke, KM, Art, Min, PulsMax, Notizen FROM [Rad Training] "
      "WHERE Datum BETWEEN %1 AND %2 ORDER BY Datum, Strecke, Art, KM, Min, PulsMax, Notizen"_s;

// Needs a diary whose tables exist already. Dates go in as yyyy-MM-dd text, which sorts and
// compares as text in the order of the days. Rides lie on both sides of each end of 1998, so a
// range that is off by one day gives a different result.
void fillDiary(TestDiary &t)
{
    // Stored out of date order, so that the sorted sources show their order.
    t.exec({u"INSERT INTO [Rad Training] VALUES ('1998-12-14', 'Berg', 'RR', 40, 90, 170, NULL)"_s,
        u"INSERT INTO [Rad Training] VALUES ('1997-12-31', 'Wald', 'MTB', 20, 60, NULL, 'kalt')"_s,
        u"INSERT INTO [Rad Training] VALUES ('1998-06-05', 'Tal', 'RR', 55.5, 120, 160, NULL)"_s,
        u"INSERT INTO [Rad Training] VALUES ('1999-01-01', 'Berg', 'RR', 40, 95, 165, NULL)"_s,
        u"INSERT INTO [Rad Training] VALUES ('1998-01-01', 'Alm', 'MTB', 30, 100, NULL, NULL)"_s,
        u"INSERT INTO [Strecken] VALUES ('Berg', 'RR', 40, 600)"_s,
        u"INSERT INTO [Strecken] VALUES ('Alm', 'MTB', 30, 900)"_s,
        u"INSERT INTO [NeuRennen] ([Datum], [Zeit], [Strecke]) VALUES ('1999-05-02', 70, 'B')"_s,
        u"INSERT INTO [NeuRennen] ([Datum], [Zeit], [Strecke]) VALUES ('1998-05-02', 80, 'A')"_s,
        u"INSERT INTO [ErgoTest] ([Datum], [Ort], [Watt/KG]) VALUES ('1999-03-01', 'Köln', 5)"_s,
        u"INSERT INTO [ErgoTest] ([Datum], [Ort], [Watt/KG]) VALUES ('1998-03-01', 'Bonn', 4.5)"_s});
}

} // namespace

// Checks the dialect twice over: as text, where the converted SQL is compared letter by letter,
// and in use, where it runs on the diary from fillDiary and must return known rows. Each slot that
// needs a diary makes a new one, so no test sees rows of another.
class JetSqlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sourcesOnDiary_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("columns"); // the columns to compare, of the converted source's rows
        QTest::addColumn<QStringList>("rows");
        // A bare table name brings no ORDER BY, so the rides are expected as they were inserted,
        // not by date.
        QTest::newRow("frmNeuTE") << "Rad Training"
                                  << "Datum, KM"
                                  << QStringList {"1998-12-14|40", "1997-12-31|20", "1998-06-05|55.5",
                                         "1999-01-01|40", "1998-01-01|30"};
        // The keywords in small letters and the field as [DATUM] must work as they stand; SQLite
        // ignores case in both.
        QTest::newRow("frmAltTE") << "SELECT * FROM [Rad Training] order by [DATUM]"
                                  << "Datum, Strecke"
                                  << QStringList {"1997-12-31|Wald", "1998-01-01|Alm", "1998-06-05|Tal",
                                         "1998-12-14|Berg", "1999-01-01|Berg"};
        QTest::newRow("Strecken") << "Strecken"
                                  << "Strecke, HM" << QStringList {"Berg|600", "Alm|900"};
        QTest::newRow("frmNeuRenn") << "NeuRennen"
                                    << "Datum, Zeit" << QStringList {"1999-05-02|70", "1998-05-02|80"};
        QTest::newRow("frmaltRenn") << "SELECT * FROM [NeuRennen] ORDER BY [Datum]"
                                    << "Strecke, Zeit" << QStringList {"A|80", "B|70"};
        // Watt/KG needs its brackets in the column list as well, or SQLite would divide Watt by
        // KG.
        QTest::newRow("frmErgoTest") << "ErgoTest"
                                     << "Ort, [Watt/KG]" << QStringList {u"Köln|5"_qs, "Bonn|4.5"};
        QTest::newRow("frmaltErgo") << "SELECT * FROM [ErgoTest] ORDER BY [Datum]"
                                    << "Ort, [Watt/KG]" << QStringList {"Bonn|4.5", u"Köln|5"_qs};
        // BETWEEN includes both limits: the rides of 1 January and 14 December are in, those of 31
        // December 1997 and 1 January 1999 are out.
        QTest::newRow("search 1998, both ends in")
            << searchQuery.arg(u"#1/1/98#"_s, u"#12/14/98#"_s) << "Datum, Strecke, Min"
            << QStringList {"1998-01-01|Alm|100", "1998-06-05|Tal|120", "1998-12-14|Berg|90"};
        // Goes wrong if dates are compared in their month-first form, where 12/31/97 would sort
        // after 1/1/98.
        QTest::newRow("search across the year end") << searchQuery.arg(u"#12/31/97#"_s,
            u"#1/1/98#"_s) << "Datum, Notizen" << QStringList {"1997-12-31|kalt", "1998-01-01|NULL"};
        QTest::newRow("search one day") << searchQuery.arg(u"#6/5/98#"_s, u"#6/5/98#"_s) << "Datum, PulsMax"
                                        << QStringList {"1998-06-05|160"};
        QTest::newRow("search empty range")
            << searchQuery.arg(u"#2/1/98#"_s, u"#3/1/98#"_s) << "Datum" << QStringList();
        // BETWEEN with the later date first matches nothing. The limits are not swapped, so the
        // result is empty and not an error.
        QTest::newRow("search reversed range")
            << searchQuery.arg(u"#12/14/98#"_s, u"#1/1/98#"_s) << "Datum" << QStringList();
    }
    void sourcesOnDiary()
    {
        QFETCH(QString, source);
        QFETCH(QString, columns);
        QFETCH(QStringList, rows);
        TestDiary t;
        fillDiary(t);
        const QString sql = jetsql::toSqlite(source);
        // A '#' left over means a date literal was not converted. Checked before running, so the
        // message shows the SQL itself rather than a database error.
        QVERIFY2(!sql.contains(u'#'), qPrintable(sql));
        // The converted source becomes a subquery, which lets each case pick a few columns by
        // name. For this a table name must already have become a full SELECT.
        QCOMPARE(t.rows(u"SELECT %1 FROM (%2)"_s.arg(columns, sql)), rows);
    }

    // Runs the search without the wrapping subquery, so that its own seven columns and their order
    // are seen.
    void searchColumns()
    {
        TestDiary t;
        fillDiary(t);
        const QString sql = jetsql::toSqlite(searchQuery.arg(u"#6/5/98#"_s, u"#6/5/98#"_s));
        QCOMPARE(t.rows(sql), QStringList {"1998-06-05|Tal|55.5|RR|120|160|NULL"});
    }

    void literals_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sql");
        QTest::newRow("table") << "Rad Training"
                               << "SELECT * FROM [Rad Training]";
        QTest::newRow("bracketed table") << "[ErgoTest]"
                                         << "SELECT * FROM [ErgoTest]";
        QTest::newRow("query unchanged") << "SELECT * FROM [NeuRennen] ORDER BY [Datum]"
                                         << "SELECT * FROM [NeuRennen] ORDER BY [Datum]";
        // Literals are month first: #6/5/78# is the 5th of June. Month and day are padded to two
        // digits, without which the text comparison with stored dates would fail.
        QTest::newRow("literals")
            << "SELECT * FROM [Rad Training] WHERE Datum BETWEEN #6/5/78# AND #10/9/98#"
            << "SELECT * FROM [Rad Training] WHERE Datum BETWEEN '1978-06-05' AND '1998-10-09'";
        // Marks the border for two-digit years: up to 49 they belong to 20xx, from 50 on to 19xx.
        QTest::newRow("49 and 50") << "select 1 where #12/31/49# > #1/1/50#"
                                   << "select 1 where '2049-12-31' > '1950-01-01'";
        // A year of four digits is taken as written, and 29 February exists in 2000.
        QTest::newRow("four-digit year") << "SELECT #2/29/2000#"
                                         << "SELECT '2000-02-29'";
        // A day that does not exist becomes NULL. A comparison with NULL is never true in SQL, so
        // such a limit finds no rows instead of breaking the query.
        QTest::newRow("impossible date") << "SELECT #2/30/98#"
                                         << "SELECT NULL";
    }
    void literals()
    {
        QFETCH(QString, source);
        QFETCH(QString, sql);
        QCOMPARE(jetsql::toSqlite(source), sql);
    }

    void dateLiteral_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("literal");
        QTest::newRow("1 Jan 1998") << QDate(1998, 1, 1) << "#1/1/98#";
        QTest::newRow("5 Jun 1978") << QDate(1978, 6, 5) << "#6/5/78#";
        QTest::newRow("9 Oct 1998") << QDate(1998, 10, 9) << "#10/9/98#";
        // Month and day are written without leading zeros, but the year keeps two digits: 2005
        // gives 05, not 5.
        QTest::newRow("31 Dec 2005") << QDate(2005, 12, 31) << "#12/31/05#";
        QTest::newRow("29 Feb 2000") << QDate(2000, 2, 29) << "#2/29/00#";
    }
    void dateLiteral()
    {
        QFETCH(QDate, date);
        QFETCH(QString, literal);
        // The literal carries just two digits of the year, so reading it back to the same day
        // works for years from 1950 to 2049. The dates in the table lie within that span.
        QCOMPARE(jetsql::dateLiteral(date), literal);
        // The literal reads back as the same day.
        QCOMPARE(
            jetsql::toSqlite(u"SELECT "_s + literal), u"SELECT '%1'"_s.arg(date.toString(u"yyyy-MM-dd"_s)));
    }

    void tableAndOrder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<bool>("isTable");
        QTest::newRow("table") << "Rad Training"
                               << "Rad Training"
                               << "" << true;
        // The brackets belong to the notation and not to the name, so tableOf drops them, and the
        // text still counts as a plain table name.
        QTest::newRow("bracketed") << "[Strecken]"
                                   << "Strecken"
                                   << "" << true;
        // The order clause comes back as written, small letters and brackets included. It is cut
        // out, not rebuilt.
        QTest::newRow("browser") << "SELECT * FROM [Rad Training] order by [DATUM]"
                                 << "Rad Training"
                                 << "order by [DATUM]" << false;
        QTest::newRow("races") << "SELECT * FROM [NeuRennen] ORDER BY [Datum]"
                               << "NeuRennen"
                               << "ORDER BY [Datum]" << false;
        // A table name without brackets is found too, and a query without ORDER BY gives an empty
        // clause, the same as a bare table name does.
        QTest::newRow("unbracketed") << "select * from ErgoTest"
                                     << "ErgoTest"
                                     << "" << false;
        // The WHERE part with its dates ends up in neither result: the table name stops before it
        // and the order clause begins after it.
        QTest::newRow("search") << searchQuery.arg(u"#1/1/98#"_s, u"#12/14/98#"_s) << "Rad Training"
                                << "ORDER BY Datum, Strecke, Art, KM, Min, PulsMax, Notizen" << false;
    }
    void tableAndOrder()
    {
        QFETCH(QString, source);
        QFETCH(QString, table);
        QFETCH(QString, orderBy);
        QFETCH(bool, isTable);
        // The three functions take the same unconverted source, so each is checked on every kind
        // of text, the bare name as well as the full query.
        QCOMPARE(jetsql::tableOf(source), table);
        QCOMPARE(jetsql::orderByOf(source), orderBy);
        QCOMPARE(jetsql::isTableName(source), isTable);
    }
};

// These tests need no windows either, so a core application is enough.
QTEST_GUILESS_MAIN(JetSqlTest)
#include "jetsql_test.moc"
