#include "data/failure.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace diary {

Failure failureOf(int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case 0: // SQLITE_OK
    case 100: // SQLITE_ROW
    case 101: // SQLITE_DONE
        return Failure::None;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return Failure::Busy;
    case 13: // SQLITE_FULL
        return Failure::Full;
    case 3: // SQLITE_PERM
    case 8: // SQLITE_READONLY
    case 10: // SQLITE_IOERR: a write refused by a read-only file system ends here
    case 14: // SQLITE_CANTOPEN: the journal cannot be made beside the diary
    case 23: // SQLITE_AUTH
        return Failure::ReadOnly;
    case 11: // SQLITE_CORRUPT
    case 24: // SQLITE_FORMAT
    case 26: // SQLITE_NOTADB
        return Failure::Damaged;
    default:
        return Failure::Other;
    }
}

Failure failureOf(const QSqlError &error)
{
    bool isCode = false;
    const int code = error.nativeErrorCode().toInt(&isCode);
    const Failure kind = isCode ? failureOf(code) : Failure::Other;
    // The step failed whatever the code says.
    return kind == Failure::None ? Failure::Other : kind;
}

Failure failureOf(const QSqlQuery &query)
{
    return failureOf(query.lastError());
}

Failure failureOf(const QSqlDatabase &connection)
{
    return failureOf(connection.lastError());
}

Failure failureOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return Failure::Full;
    case EACCES:
    case EPERM:
    case EROFS:
        return Failure::ReadOnly;
    case ENOENT:
        return Failure::Missing;
    default:
        return Failure::Other;
    }
}

} // namespace diary
