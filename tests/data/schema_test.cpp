// The diary a first start creates: exactly the four tables with their exact
// field names in order, numbers stored as REAL.

#include "common/testdiary.h"
#include "core/schema.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Holds a newly created diary against fixed lists of tables and fields, and the in-memory
// definitions behind schema::table() and schema::field() against the same lists. Since fields()
// checks both sides for each table, a field changed in only one of them fails. The tests share no
// state: those that need a database open their own TestDiary.
class SchemaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fourTablesExactly()
    {
        TestDiary t;
        // The whole sorted list is compared, so an additional table fails as well as a missing
        // one.
        QCOMPARE(t.rows(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s),
            (QStringList {"ErgoTest", "NeuRennen", "Rad Training", "Strecken"}));
    }

    void fields_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields"); // name|declared type, in stored order
        QTest::newRow("Rad Training") << "Rad Training"
                                      << QStringList {"Datum|TEXT", "Strecke|TEXT", "Art|TEXT", "KM|REAL",
                                             "MIN|REAL", "PulsMax|REAL", "Notizen|TEXT"};
        QTest::newRow("Strecken") << "Strecken"
                                  << QStringList {"Strecke|TEXT", "Art|TEXT", "KM|REAL", "HM|REAL"};
        QTest::newRow("NeuRennen") << "NeuRennen"
                                   << QStringList {"Datum|TEXT", "Zeit|REAL", "Plazierung|REAL",
                                          "Sieger|TEXT", "Notizen|TEXT", "SiegerZeit|REAL",
                                          "prozentualeAbstand|REAL", "Strecke|TEXT", "Art|TEXT"};
        QTest::newRow("ErgoTest") << "ErgoTest"
                                  << QStringList {"Datum|TEXT", "Ort|TEXT", "maxPuls|REAL", "maxWatt|REAL",
                                         "anaerobeSchwellePuls|REAL", "anaerobeSchwelleWatt|REAL",
                                         "aerobeSchwellePuls|REAL", "aerobeSchwelleWatt|REAL", "Watt/KG|REAL",
                                         "V02max|REAL", "V02/KG|REAL", "KG|REAL", "Zustand|TEXT",
                                         "Notizen|TEXT"};
    }
    void fields()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        TestDiary t;
        // rows() joins the columns of a row with '|', which gives the "name|type" form of the
        // expected list; cid is the column's position in the table.
        QCOMPARE(t.rows(u"SELECT name, type FROM pragma_table_info('%1') ORDER BY cid"_s.arg(table)), fields);
        // The in-memory description the record windows use agrees with the file.
        const TableDef *def = schema::table(table.toUpper());
        // QVERIFY leaves the test on failure, so def is not dereferenced when null.
        QVERIFY(def);
        QStringList names;
        for (const FieldDef &f : def->fields)
            names << f.name;
        QStringList stored;
        // Keeps the part before the first '|': "Watt/KG|REAL" becomes "Watt/KG".
        for (const QString &f : fields)
            stored << f.section(u'|', 0, 0);
        QCOMPARE(names, stored);
    }

    void lookupIgnoresCase()
    {
        const TableDef *ergo = schema::table(u"ergotest"_s);
        QVERIFY(ergo);
        QCOMPARE(ergo->name, u"ErgoTest"_s);
        QVERIFY(schema::field(*ergo, u"watt/kg"_s));
        QCOMPARE(schema::field(*ergo, u"watt/kg"_s)->name, u"Watt/KG"_s);
        QCOMPARE(schema::field(*ergo, u"Datum"_s)->kind, FieldKind::Date);
        QCOMPARE(schema::field(*schema::table(u"Rad Training"_s), u"min"_s)->kind, FieldKind::Number);
        // A field matches by its whole name only, so the beginning of "Watt/KG" finds nothing and
        // gives null.
        QVERIFY(!schema::field(*ergo, u"Watt"_s));
        QVERIFY(!schema::table(u"Rennen"_s));
        // Without the brackets SQL would read the slash as a division of V02 by KG.
        QCOMPARE(schema::quoted(u"V02/KG"_s), u"[V02/KG]"_s);
    }

    void slashFieldsStoreValues()
    {
        TestDiary t;
        // Written and read back in different case, since SQLite ignores the case of column and
        // table names even inside brackets.
        t.exec({u"INSERT INTO [ErgoTest] ([Datum], [Watt/KG], [V02/KG]) VALUES ('1999-09-08', 5.5, 70)"_s});
        QCOMPARE(t.rows(u"SELECT [watt/kg], [v02/kg] FROM [ergotest]"_s), QStringList {"5.5|70"});
    }
};

QTEST_GUILESS_MAIN(SchemaTest)
#include "schema_test.moc"
