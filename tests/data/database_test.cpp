// The diary file: created once, never changed when something is already there
// (an SQLite diary, an old Jet file, anything else), read-only readers.

#include "common/testdiary.h"
#include "common/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Creates the folder first, as a TestDiary made with false has none yet. A failed check in here
// leaves only this function: the test is marked as failed, but its caller goes on.
void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The start value must not be 0, since shifting and xoring 0 gives 0 again and all bytes would be
// the same. Each round gives one byte, the lowest eight bits of x.
QByteArray randomBytes(int size)
{
    QByteArray out(size, '\0');
    quint32 x = 2463534242u; // xorshift: the same bytes every run
    for (char &c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return out;
}

} // namespace

// Each test works on a TestDiary of its own; made with false, it starts without a diary file,
// which lets a test put other bytes in its place or watch the file being created.
class DatabaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartCreatesFolderAndDiary()
    {
        TestDiary t(false);
        QVERIFY(!QFileInfo::exists(t.dataDir()));
        // Asking for the state reports the missing file and leaves it missing; createIfMissing
        // makes the folder and the diary.
        QCOMPARE(t.database->state(), Database::State::Missing);
        QCOMPARE(t.database->createIfMissing(), Database::State::Ok);
        QCOMPARE(QFileInfo(t.diaryPath()).fileName(), u"Spur.mdb"_s);
        QVERIFY(bytesOf(t.diaryPath()).startsWith("SQLite format 3"));
        QCOMPARE(QDir(t.dataDir()).entryList(QDir::Files), QStringList {"Spur.mdb"}); // no temporary left
        QCOMPARE(t.rows(u"PRAGMA journal_mode"_s), QStringList {"delete"});
        QCOMPARE(t.rows(u"PRAGMA synchronous"_s), QStringList {"2"}); // FULL
        QCOMPARE(t.database->problem(), diary::Failure::None);
    }

    // The diary is made to differ from a new one, with a row added and a table dropped, so a
    // second createIfMissing that filled in the missing table would show in the bytes.
    void existingDiaryUnchanged()
    {
        TestDiary t;
        t.exec({u"INSERT INTO [Strecken] VALUES ('Berg', 'RR', 40, 600)"_s, u"DROP TABLE [ErgoTest]"_s});
        // Closed before the bytes are read, so the comparison is with a file that no open
        // connection is still working on.
        t.database->close();
        const QByteArray before = bytesOf(t.diaryPath());
        Database again(t.diaryPath());
        QCOMPARE(again.createIfMissing(), Database::State::Ok);
        QCOMPARE(bytesOf(t.diaryPath()), before);
        QCOMPARE(t.rows(u"SELECT count(*) FROM sqlite_master WHERE name = 'ErgoTest'"_s), QStringList {"0"});
    }

    // A row gives either the name of a sample file or the bytes themselves, then what state() and
    // problem() must say about them.
    void foreignFiles_data()
    {
        QTest::addColumn<QString>("fixture"); // a Jet sample, or empty for the given bytes
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Database::State>("state");
        QTest::addColumn<diary::Failure>("failure");
        const diary::Failure legacy = diary::Failure::OldFormat;
        const diary::Failure foreign = diary::Failure::Damaged;
        QTest::newRow("Jet 4") << "jet4-empty.mdb" << QByteArray() << Database::State::Legacy << legacy;
        QTest::newRow("Jet 3") << "jet3-types.mdb" << QByteArray() << Database::State::Legacy << legacy;
        QTest::newRow("random bytes") << "" << randomBytes(4096) << Database::State::Foreign << foreign;
        QTest::newRow("empty file") << "" << QByteArray() << Database::State::Foreign << foreign;
        // The 15 characters and the zero byte are SQLite's 16-byte file header, and with 4080
        // random bytes the file is 4096 long. The state is Ok, yet problem() must find the damage.
        QTest::newRow("damaged SQLite file")
            << "" << QByteArray("SQLite format 3").append('\0').append(randomBytes(4080))
            << Database::State::Ok << foreign;
    }
    // Whatever the file holds, createIfMissing must give the same state as before, neither
    // connection may open, and the file must keep its bytes with no other file beside it.
    void foreignFiles()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, bytes);
        QFETCH(Database::State, state);
        if (!fixture.isEmpty()) {
            QVERIFY2(QFileInfo::exists(jetFixtures() + u'/' + fixture), qPrintable(fixture));
            // Sample files go through the same variable as the given bytes, so the comparison at
            // the end works for both kinds of row.
            bytes = bytesOf(jetFixtures() + u'/' + fixture);
        }
        TestDiary t(false);
        put(t.diaryPath(), bytes);

        QCOMPARE(t.database->state(), state);
        QCOMPARE(t.database->createIfMissing(), state);
        QVERIFY(!t.database->connection().isOpen());
        QVERIFY(!t.database->readOnlyConnection().isOpen());
        // What the window's check shows (tests/records/diarycheck_test.cpp, tests/ui/failuretext_test.cpp).
        QTEST(t.database->problem(), "failure");
        t.database->close();
        QCOMPARE(bytesOf(t.diaryPath()), bytes);
        QCOMPARE(QDir(t.dataDir()).entryList(QDir::Files), QStringList {"Spur.mdb"});
    }

    // SQLite creates a file when it opens a missing one for writing, so asking for the problem
    // must not leave an empty diary behind.
    void missingDiaryMessage()
    {
        TestDiary t(false);
        QCOMPARE(t.database->problem(), diary::Failure::Missing);
        QVERIFY(!QFileInfo::exists(t.diaryPath()));
    }

    void readOnlyConnectionRefusesWrites()
    {
        TestDiary t;
        t.exec({u"INSERT INTO [Strecken] VALUES ('Berg', 'RR', 40, 600)"_s});
        QSqlDatabase ro = t.database->readOnlyConnection();
        QVERIFY(ro.isOpen());
        QSqlQuery q(ro);
        QVERIFY(q.exec(u"SELECT [Strecke] FROM [Strecken]"_s));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"Berg"_s);
        // A second query, because the first still stands on its row. The insert and the delete
        // must both fail, and the row is read again afterwards through the TestDiary.
        QSqlQuery w(ro);
        QVERIFY(!w.exec(u"INSERT INTO [Strecken] VALUES ('Tal', 'MTB', 20, 100)"_s));
        QVERIFY(!w.exec(u"DELETE FROM [Strecken]"_s));
        QCOMPARE(t.rows(u"SELECT [Strecke] FROM [Strecken]"_s), QStringList {"Berg"});
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "database_test.moc"
