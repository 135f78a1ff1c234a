#pragma once
// Why the diary failed, worked out in one place from SQLite's result codes, with one
// German text for each kind. Callers decide by the kind, never by a message's wording.

#include "core/failure.h"

#include <QString>

class QSqlError;

namespace diary {

// The kind of an SQLite result code, primary or extended; SQLITE_OK is None.
Failure failureOf(int sqliteCode);
// The kind of a failure Qt SQL reports; its native code carries SQLite's result code.
Failure failureOf(const QSqlError &error);

// The one German text of a kind, naming the diary file (native separators).
QString failureText(Failure failure, const QString &path);

} // namespace diary
