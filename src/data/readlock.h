#pragma once
// A read lock on a diary file for as long as the object lives, so that no other program
// writes it while it is copied.

#include "data/failure.h"
#include "data/transaction.h"

#include <QString>
#include <optional>

class ReadLock
{
public:
    explicit ReadLock(const QString &path);
    ~ReadLock();
    ReadLock(const ReadLock &) = delete;
    ReadLock &operator=(const ReadLock &) = delete;

    // True when another program is writing the file now. A file that is no diary (an old
    // one, say) is not busy: it is copied as it is; only a lock stops the copy.
    bool busy() const { return m_failure == diary::Failure::Busy; }

private:
    QString m_name;
    std::optional<diary::Transaction> m_transaction;
    diary::Failure m_failure = diary::Failure::None;
};
