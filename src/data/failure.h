#pragma once
// Why the diary failed, worked out in one place from SQLite's result codes. Callers decide
// by the kind, never by a message's wording; its German text is made in ui/failuretext.h.

#include "core/failure.h"

class QSqlError;

namespace diary {

// The kind of an SQLite result code, primary or extended; SQLITE_OK is None.
Failure failureOf(int sqliteCode);
// The kind of a failure Qt SQL reports; its native code carries SQLite's result code.
Failure failureOf(const QSqlError &error);

} // namespace diary
