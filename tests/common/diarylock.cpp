/*
 * Locks a SQLite file from a separate sqlite3 process and finds out by a trial read whether it is
 * locked. The constructor sends the shell its statements, then repeats that read until it fails.
 * Releasing rolls back, waits for the shell to end and reads once more.
 */
#include "diarylock.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

bool diaryLocked(const QString &path)
{
    const QString name = u"lock-probe"_s;
    bool locked = false;
    {
        // The inner block destroys query and connection before removeDatabase(), which would
        // otherwise warn that the connection is still in use.
        QSqlDatabase probe = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        probe.setDatabaseName(path);
        probe.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"_s);
        if (probe.open()) {
            QSqlQuery q(probe);
            locked = !q.exec(u"SELECT count(*) FROM sqlite_master"_s);
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    return locked;
}

DiaryLock::DiaryLock(const QString &path)
    : m_path(path)
{
    m_shell.start(u"sqlite3"_s, {path});
    if (!m_shell.waitForStarted(10000))
        return;
    m_shell.write("BEGIN EXCLUSIVE;\nINSERT INTO [Rad Training] (KM, MIN) VALUES (999, 999);\n");
    // At most 200 tries 25 ms apart, about five seconds of waiting.
    for (int i = 0; i < 200 && !m_held; ++i) {
        m_held = diaryLocked(path);
        if (!m_held)
            QTest::qWait(25);
    }
}

DiaryLock::~DiaryLock()
{
    release();
}

bool DiaryLock::release()
{
    if (m_shell.state() == QProcess::NotRunning)
        return !diaryLocked(m_path);
    m_shell.write("ROLLBACK;\n.quit\n");
    m_shell.closeWriteChannel();
    m_shell.waitForFinished(10000);
    m_held = false;
    return !diaryLocked(m_path);
}
