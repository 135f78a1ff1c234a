// The kinds of SQLite's result codes, primary and extended, and of failures a real
// diary gives: a full one (its page limit reached, so no root is needed for a small
// disk), a file that is no diary, one held by another connection, a read-only one.

#include "data/failure.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;

using diary::Failure;

namespace {

// A connection of its own to `path`, removed with it.
class Connection
{
public:
    // The counter gives each connection its own name, as adding a connection under a name in use
    // replaces the earlier one, and the "held" case needs two at once.
    Connection(const QString &path, const QString &options = {})
        : m_name(u"failure-test-%1"_s.arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        db.open();
    }
    // The handle lives in an inner block so that it is gone before removeDatabase, which warns
    // about a connection still in use. The false fetches the connection without opening it again.
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would share the name, and the first of the two to go would remove the connection of
    // the other.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The error of a statement; invalid when it ran.
    QSqlError run(const QString &sql) const
    {
        // The query is local, so its statement is finished before the caller can close the
        // connection.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (q.exec(sql) && !q.lastError().isValid())
            return {};
        // A statement can fail without leaving an error. An error of an unknown kind stands in for
        // it then, as the callers take an invalid error to mean that the statement ran.
        return q.lastError().isValid() ? q.lastError() : QSqlError(u"x"_s, u"x"_s, QSqlError::UnknownError);
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

} // namespace

// Checks the mapping from plain numbers first, then from errors without a usable code, and last
// from errors that SQLite raises on real files.
class FailureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An extended code carries its primary code in the lowest eight bits: 517 = 2 * 256 + 5 is a
    // kind of busy (5), 778 = 3 * 256 + 10 a kind of I/O error (10), and 1811 = 7 * 256 + 19 a
    // kind of constraint (19).
    void kindOfCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<Failure>("kind");
        QTest::addRow("ok") << 0 << Failure::None;
        QTest::addRow("row") << 100 << Failure::None;
        QTest::addRow("done") << 101 << Failure::None;
        QTest::addRow("busy") << 5 << Failure::Busy;
        QTest::addRow("busy, snapshot") << 517 << Failure::Busy;
        QTest::addRow("locked") << 6 << Failure::Busy;
        QTest::addRow("locked, shared cache") << 262 << Failure::Busy;
        QTest::addRow("full") << 13 << Failure::Full;
        QTest::addRow("permission") << 3 << Failure::ReadOnly;
        QTest::addRow("read-only") << 8 << Failure::ReadOnly;
        QTest::addRow("read-only, database moved") << 1032 << Failure::ReadOnly;
        QTest::addRow("I/O error") << 10 << Failure::ReadOnly;
        QTest::addRow("write I/O error") << 778 << Failure::ReadOnly;
        QTest::addRow("cannot open") << 14 << Failure::ReadOnly;
        QTest::addRow("not authorised") << 23 << Failure::ReadOnly;
        QTest::addRow("corrupt") << 11 << Failure::Damaged;
        QTest::addRow("corrupt, virtual table") << 267 << Failure::Damaged;
        QTest::addRow("format") << 24 << Failure::Damaged;
        QTest::addRow("not a database") << 26 << Failure::Damaged;
        QTest::addRow("error") << 1 << Failure::Other;
        QTest::addRow("constraint, trigger") << 1811 << Failure::Other;
        QTest::addRow("misuse") << 21 << Failure::Other;
    }
    // Runs each code through both forms of failureOf. 517 gives Busy both ways, while 100 gives
    // None as a number and Other inside an error.
    void kindOfCode()
    {
        QFETCH(int, code);
        QFETCH(Failure, kind);
        QCOMPARE(diary::failureOf(code), kind);
        // Qt SQL hands the code over as the error's native code; an error is a failure even
        // when its code says "done".
        QCOMPARE(diary::failureOf(
                     QSqlError(u"driver"_s, u"database"_s, QSqlError::StatementError, QString::number(code))),
            kind == Failure::None ? Failure::Other : kind);
    }

    // The copies of the diary fail with the system's error numbers.
    void kindOfErrno_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<Failure>("kind");
        QTest::addRow("no space left") << ENOSPC << Failure::Full;
#ifdef EDQUOT
        // Not every platform defines this error number, so the row exists only where it does.
        QTest::addRow("quota used up") << EDQUOT << Failure::Full;
#endif
        QTest::addRow("file too large") << EFBIG << Failure::Full;
        QTest::addRow("access denied") << EACCES << Failure::ReadOnly;
        QTest::addRow("not permitted") << EPERM << Failure::ReadOnly;
        QTest::addRow("read-only file system") << EROFS << Failure::ReadOnly;
        QTest::addRow("no such file") << ENOENT << Failure::Missing;
        // Differs from SQLite's own I/O error, code 10 above, which counts as ReadOnly.
        QTest::addRow("I/O error") << EIO << Failure::Other;
        QTest::addRow("none given") << 0 << Failure::Other;
    }
    void kindOfErrno()
    {
        QFETCH(int, error);
        QTEST(diary::failureOfErrno(error), "kind");
    }

    // A step that failed is a failure whatever its error says.
    void errorsWithoutACode()
    {
        // Four errors without a usable code: an empty one, one with code 0, one with no code and
        // one whose code is not a number. Code 0 alone means None, but inside an error it must
        // give Other.
        QCOMPARE(diary::failureOf(QSqlError()), Failure::Other);
        QCOMPARE(diary::failureOf(QSqlError(u"driver"_s, u"database"_s, QSqlError::StatementError, u"0"_s)),
            Failure::Other);
        QCOMPARE(diary::failureOf(QSqlError(u"driver"_s, u"database"_s, QSqlError::ConnectionError)),
            Failure::Other);
        QCOMPARE(diary::failureOf(QSqlError(u"driver"_s, u"database"_s, QSqlError::StatementError, u"x"_s)),
            Failure::Other);
    }

    // What SQLite itself reports on a diary in each of these states.
    void kindOfRealFailure_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<Failure>("kind");
        QTest::addRow("full: its page limit reached") << u"full"_s << Failure::Full;
        QTest::addRow("no diary: random bytes") << u"random"_s << Failure::Damaged;
        QTest::addRow("held by another connection") << u"held"_s << Failure::Busy;
        QTest::addRow("opened read-only") << u"readonly"_s << Failure::ReadOnly;
        QTest::addRow("refused by a trigger") << u"trigger"_s << Failure::Other;
    }
    void kindOfRealFailure()
    {
        QFETCH(QString, state);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Spur.mdb"_s);
        if (state == u"random"_s) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The bytes follow a fixed pattern and so are the same on each run. The first is 0,
            // where an SQLite file starts with "S".
            QByteArray bytes(8192, '\0');
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = char(i * 7919 % 251);
            f.write(bytes);
        } else {
            // This connection is closed at the end of the block, so it holds no lock on the file
            // when the state is tested.
            Connection setup(path);
            QVERIFY(!setup.run(u"CREATE TABLE Strecken (Strecke TEXT, KM REAL)"_s).isValid());
            QVERIFY(!setup.run(u"INSERT INTO Strecken VALUES ('Hausrunde', 42)"_s).isValid());
            // The trigger refuses negative KM alone. The inserts of the "full" and "readonly"
            // cases use 1 and pass it, so their errors come from the state of the diary.
            QVERIFY(!setup
                         .run(u"CREATE TRIGGER nein BEFORE INSERT ON Strecken WHEN NEW.KM < 0 "
                              "BEGIN SELECT RAISE(ABORT, 'nein'); END"_s)
                         .isValid());
        }
        QSqlError error;
        if (state == u"full"_s) {
            Connection c(path);
            // The limit holds for this connection and not for the file, so the inserts must run on
            // the same one. Each adds 4000 characters, 2000 random bytes in hex. Even with
            // SQLite's largest page of 65,536 bytes, three pages hold 196,608, so 100 rows are
            // more than enough to reach the limit.
            QVERIFY(!c.run(u"PRAGMA max_page_count = 3"_s).isValid());
            for (int i = 0; i < 100 && !error.isValid(); ++i)
                error = c.run(u"INSERT INTO Strecken VALUES (hex(randomblob(2000)), 1)"_s);
        } else if (state == u"random"_s) {
            // SQLite does not read the file's content on opening it, so a statement is needed
            // before the wrong format shows.
            error = Connection(path).run(u"SELECT count(*) FROM sqlite_master"_s);
        } else if (state == u"held"_s) {
            Connection other(path);
            // An exclusive transaction keeps out readers too, so a plain SELECT is enough to meet
            // the lock. The timeout of 0 makes it fail at once instead of waiting for the lock to
            // go.
            QVERIFY(!other.run(u"BEGIN EXCLUSIVE"_s).isValid());
            error = Connection(path, u"QSQLITE_BUSY_TIMEOUT=0"_s).run(u"SELECT count(*) FROM Strecken"_s);
            other.run(u"ROLLBACK"_s);
        } else if (state == u"readonly"_s) {
            error = Connection(path, u"QSQLITE_OPEN_READONLY"_s)
                        .run(u"INSERT INTO Strecken VALUES ('Tal', 1)"_s);
        } else {
            // The -1 sets off the trigger made above, which aborts the insert.
            error = Connection(path).run(u"INSERT INTO Strecken VALUES ('Tal', -1)"_s);
        }
        // Must come before the kind is compared: failureOf gives Other for an invalid error as
        // well, so the "trigger" row would pass even if its insert had gone through.
        QVERIFY2(error.isValid(), qPrintable(state));
        QTEST(diary::failureOf(error), "kind");
    }
};

QTEST_GUILESS_MAIN(FailureTest)
#include "failure_test.moc"
