#include "data/readlock.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

ReadLock::ReadLock(const QString &path)
    : m_name(u"backup-"_s + QUuid::createUuid().toString(QUuid::Id128))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"_s);
    if (!db.open())
        return;
    // A transaction that is never committed: its first read takes the shared lock, and it
    // holds it until the transaction is rolled back.
    m_transaction.emplace(db);
    if (!m_transaction->begun())
        return;
    QSqlQuery q(db);
    if (!q.exec(u"SELECT count(*) FROM sqlite_master"_s))
        m_failure = diary::failureOf(q);
}

ReadLock::~ReadLock()
{
    m_transaction.reset();
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}
