#pragma once
// Why the diary failed, worked out in one place from SQLite's result codes, with one
// German text for each kind. Callers decide by the kind, never by a message's wording.

#include <QString>

class QSqlError;

namespace diary {

enum class Failure {
    None, // no failure
    Busy, // another program holds the diary (locked, busy)
    Full, // the disk is full
    ReadOnly, // the diary or its folder cannot be written
    Damaged, // not a diary of ours, or a damaged one
    Missing, // no file at the path
    OldFormat, // a diary of the old program, not yet taken over
    Other, // anything else
};

// The kind of an SQLite result code, primary or extended; SQLITE_OK is None.
Failure failureOf(int sqliteCode);
// The kind of a failure Qt SQL reports; its native code carries SQLite's result code.
Failure failureOf(const QSqlError &error);

// The one German text of a kind, naming the diary file (native separators).
QString failureText(Failure failure, const QString &path);

} // namespace diary
