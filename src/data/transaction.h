#pragma once
// The one way the diary writes more than one statement: a transaction that is rolled back
// unless it was committed, whichever way the function that opened it is left.
//
//     diary::Transaction transaction(db);
//     if (const Result<void> begun = transaction.begun(); !begun)
//         return begun;
//     ... each statement, returning its failure ...
//     return transaction.commit();

#include "core/result.h"

#include <QSqlDatabase>

namespace diary {

class Transaction
{
public:
    // Deferred takes the write lock at the first write; Immediate at once, so that no other
    // writer comes between the first read and the first write (the schema upgrade).
    enum class Lock { Deferred, Immediate };

    explicit Transaction(const QSqlDatabase &db, Lock lock = Lock::Deferred);
    // Rolls back unless committed.
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether BEGIN succeeded, or why not.
    Result<void> begun() const;
    // COMMIT. When it fails the transaction stays open, and the destructor rolls it back.
    Result<void> commit();

private:
    QSqlDatabase m_db;
    Failure m_beginFailure = Failure::None;
    bool m_open = false;
};

} // namespace diary
