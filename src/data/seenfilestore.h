#pragma once
// The device files offered for import (table GeseheneDatei), by the hash of their bytes.
// A diary without the table has seen none; the first write adds it (diaryschema::extend).

#include "core/result.h"
#include "core/seenfiles.h"

#include <QHash>

class Database;

class SeenFileStore
{
public:
    explicit SeenFileStore(Database &diary)
        : m_diary(diary)
    { }

    // Every file seen, by its hash.
    Result<QHash<QString, seenfiles::Seen>> all() const;
    // Remembers the files in one transaction: a file seen before keeps the state it had unless
    // taken or refused now (seenfiles::merged), and is found where it lies now.
    Result<void> remember(const QList<seenfiles::Seen> &files);

private:
    Database &m_diary;
};
