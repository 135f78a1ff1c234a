#include "data/failure.h"

#include <QDir>
#include <QSqlError>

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
    if (!error.isValid())
        return Failure::None;
    bool isCode = false;
    const int code = error.nativeErrorCode().toInt(&isCode);
    return isCode ? failureOf(code) : Failure::Other;
}

QString failureText(Failure failure, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::Busy:
        return u"Die Datenbank %1 wird gerade von einem anderen Programm benutzt.\r\n"
               "Bitte später noch einmal versuchen."_s.arg(file);
    case Failure::Full:
        return u"Der Datenträger der Datenbank %1 ist voll."_s.arg(file);
    case Failure::ReadOnly:
        return u"Die Datenbank %1 oder ihr Ordner ist schreibgeschützt oder nicht beschreibbar."_s.arg(file);
    case Failure::Damaged:
        return u"Die Datei %1 ist keine Spurwerk-Datenbank oder sie ist beschädigt.\r\n"
               "Spurwerk verändert sie nicht."_s.arg(file);
    case Failure::Missing:
        return u"Die Datenbank %1 wurde nicht gefunden."_s.arg(file);
    case Failure::OldFormat:
        return u"Die Datenbank %1 liegt noch im alten Format vor.\r\n"
               "Spurwerk kann sie so nicht öffnen und verändert sie nicht."_s.arg(file);
    case Failure::Newer:
        return u"Die Datenbank %1 wurde von einer neueren Spurwerk-Version geschrieben.\r\n"
               "Diese Version kann sie nicht öffnen und verändert sie nicht."_s.arg(file);
    case Failure::Other:
        return u"Die Datenbank %1 kann nicht gelesen oder geschrieben werden."_s.arg(file);
    }
    return {};
}

} // namespace diary
