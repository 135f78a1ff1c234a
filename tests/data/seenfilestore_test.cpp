// The files offered for import, remembered by their bytes: a diary of the four tables has seen
// none and is not changed by asking; taken and refused stay so when a file is offered again;
// a file is found where it was seen last.

#include "common/testdiary.h"
#include "data/diaryschema.h"
#include "data/seenfilestore.h"

#include <QTest>

using namespace Qt::StringLiterals;
using seenfiles::State;

class SeenFileStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rememberedByBytes()
    {
        TestDiary t;
        SeenFileStore store(*t.database);
        QVERIFY(store.all()->isEmpty());
        QCOMPARE(*diaryschema::version(t.database->connection()), diaryschema::partsVersion);

        QVERIFY(store.remember({{u"a"_s, State::Imported, u"/m/a.fit"_s, 10, 1000},
            {u"b"_s, State::Refused, u"/m/b.fit"_s, 20, 2000},
            {u"c"_s, State::Left, u"/m/c.fit"_s, 30, 3000}}));
        QCOMPARE(*diaryschema::version(t.database->connection()), diaryschema::currentVersion);
        // Offered again under other names: left changes no state; taking a left one does.
        QVERIFY(store.remember({{u"a"_s, State::Left, u"/m/kopie.fit"_s, 10, 5000},
            {u"b"_s, State::Left, u"/m/b.fit"_s, 20, 2000},
            {u"c"_s, State::Imported, u"/m/c.fit"_s, 30, 3000}}));
        const QHash<QString, seenfiles::Seen> all = *store.all();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[u"a"_s].state, State::Imported);
        QCOMPARE(all[u"a"_s].path, u"/m/kopie.fit"_s);
        QCOMPARE(all[u"a"_s].modified, 5000);
        QCOMPARE(all[u"b"_s].state, State::Refused);
        QCOMPARE(all[u"c"_s].state, State::Imported);
        QCOMPARE(all[u"c"_s].size, 30);
    }

    // The table is no recording's: deleting every ride keeps what was seen.
    void outlivesTheRides()
    {
        TestDiary t;
        SeenFileStore store(*t.database);
        QVERIFY(store.remember({{u"a"_s, State::Imported, u"/m/a.fit"_s, 10, 1000}}));
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('2026-05-10', 10)"_s,
            u"DELETE FROM [Rad Training]"_s});
        QCOMPARE(store.all()->value(u"a"_s).state, State::Imported);
    }
};

QTEST_GUILESS_MAIN(SeenFileStoreTest)
#include "seenfilestore_test.moc"
