#include "data/transaction.h"

#include "data/failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace diary {

Transaction::Transaction(const QSqlDatabase &db, Lock lock)
    : m_db(db)
{
    if (!m_db.isOpen()) {
        m_beginFailure = Failure::Other;
        return;
    }
    QSqlQuery q(m_db);
    if (q.exec(lock == Lock::Immediate ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s))
        m_open = true;
    else
        m_beginFailure = failureOf(q);
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    // A failure SQLite already rolled back (a full disk, say) leaves nothing to roll back:
    // that ROLLBACK fails, and nothing is lost by it.
    QSqlQuery q(m_db);
    q.exec(u"ROLLBACK"_s);
}

Result<void> Transaction::begun() const
{
    if (m_beginFailure != Failure::None)
        return fail(m_beginFailure);
    return {};
}

Result<void> Transaction::commit()
{
    if (!m_open)
        return fail(m_beginFailure == Failure::None ? Failure::Other : m_beginFailure);
    QSqlQuery q(m_db);
    if (!q.exec(u"COMMIT"_s))
        return fail(failureOf(q));
    m_open = false;
    return {};
}

} // namespace diary
