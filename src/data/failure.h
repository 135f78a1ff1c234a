#pragma once
// Why the diary failed, worked out in one place from SQLite's result codes and the system's
// error numbers. Callers decide by the kind, never by a message's wording; its German text
// is made in ui/failuretext.h.

#include "core/failure.h"

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace diary {

// The kind of an SQLite result code, primary or extended; SQLITE_OK is None.
Failure failureOf(int sqliteCode);
// The kind of a failed step as Qt SQL reports it (its native code carries SQLite's result
// code); never None: a step that failed without a code of SQLite's is Other.
Failure failureOf(const QSqlError &error);
// Why a statement failed; never None.
Failure failureOf(const QSqlQuery &query);
// Why opening, beginning, committing or rolling back on a connection failed; never None.
Failure failureOf(const QSqlDatabase &connection);

// The kind of a system error number (errno) of a file operation: a full disk (or a file
// larger than the folder's file system or the process may write) is Full, a refused write
// ReadOnly, a file that is not there Missing; never None.
Failure failureOfErrno(int error);

} // namespace diary
