#include "data/backupstore.h"

#include "data/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <filesystem>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// A read-only connection of its own on a file for one piece of work; gone afterwards.
template <typename T>
Result<T> withFile(const QString &path, const std::function<Result<T>(QSqlDatabase &)> &work)
{
    if (Database::stateOf(path) != Database::State::Ok)
        return fail(diary::Failure::Damaged);
    const QString name = u"backup-check-"_s + QUuid::createUuid().toString(QUuid::Id128);
    std::optional<Result<T>> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"_s);
        if (!db.open())
            result = fail(diary::failureOf(db.lastError()));
        else
            result = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return *result;
}

diary::Failure failureOfQuery(const QSqlQuery &q)
{
    const diary::Failure f = diary::failureOf(q.lastError());
    return f == diary::Failure::None || f == diary::Failure::Other ? diary::Failure::Damaged : f;
}

// Copies a file under a temporary name in the target's folder and gives it the name only
// when it is complete, so no half-written file ever bears it.
bool copyTo(const QString &source, const QString &target)
{
    const QString temp = target + u".neu"_s;
    QFile::remove(temp);
    if (!QFile::copy(source, temp)) {
        QFile::remove(temp);
        return false;
    }
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    return true;
}

} // namespace

QList<BackupCopy> BackupStore::copies() const
{
    QList<BackupCopy> out;
    const QDir folder(m_diary.backupFolder());
    const QFileInfoList files
        = folder.entryInfoList({u"*.mdb"_s, u"*.MDB"_s}, QDir::Files | QDir::CaseSensitive, QDir::Time);
    for (const QFileInfo &file : files) {
        BackupCopy copy;
        copy.path = file.absoluteFilePath();
        copy.name = file.fileName();
        copy.modified = file.lastModified();
        copy.size = file.size();
        if (const Result<int> rides = rideCount(copy.path))
            copy.rides = *rides;
        if (std::none_of(out.cbegin(), out.cend(), [&](const BackupCopy &c) { return c.path == copy.path; }))
            out << copy;
    }
    std::stable_sort(out.begin(), out.end(),
        [](const BackupCopy &a, const BackupCopy &b) { return a.modified > b.modified; });
    return out;
}

Result<int> BackupStore::rideCount(const QString &path)
{
    return withFile<int>(path, [](QSqlDatabase &db) -> Result<int> {
        QSqlQuery q(db);
        if (!q.exec(u"SELECT count(*) FROM [Rad Training]"_s) || !q.next())
            return fail(failureOfQuery(q));
        return q.value(0).toInt();
    });
}

Result<void> BackupStore::checkIntegrity(const QString &path)
{
    return withFile<void>(path, [](QSqlDatabase &db) -> Result<void> {
        QSqlQuery q(db);
        if (!q.exec(u"PRAGMA integrity_check"_s) || !q.next())
            return fail(failureOfQuery(q));
        if (q.value(0).toString() != u"ok"_s)
            return fail(diary::Failure::Damaged);
        // A file of another program passes the check too: a diary has its rides table.
        QSqlQuery rides(db);
        if (!rides.exec(u"SELECT count(*) FROM [Rad Training]"_s))
            return fail(diary::Failure::Damaged);
        return {};
    });
}

Result<QString> BackupStore::restore(const QString &copy, const QDateTime &now)
{
    if (const Result<void> checked = checkIntegrity(copy); !checked)
        return fail(checked.error());
    const QString folder = m_diary.backupFolder();
    if (!QDir().mkpath(folder))
        return fail(diary::Failure::ReadOnly);
    m_diary.close();

    // The diary as it is now, kept as a copy of its own.
    const QString replaced = QDir(folder).filePath(
        u"Spur ersetzt beim Zurückholen %1.mdb"_s.arg(now.toString(u"yyyy-MM-dd HHmmss"_s)));
    if (QFileInfo::exists(m_diary.path())) {
        if (!copyTo(m_diary.path(), replaced))
            return fail(diary::Failure::ReadOnly);
        QFile::remove(replaced);
        if (!QFile::rename(replaced + u".neu"_s, replaced)) {
            QFile::remove(replaced + u".neu"_s);
            return fail(diary::Failure::ReadOnly);
        }
    }
    // The chosen copy beside the diary, checked there, then under the diary's name.
    const QString temp = m_diary.path() + u".zurueck"_s;
    if (!copyTo(copy, temp))
        return fail(diary::Failure::ReadOnly);
    QFile::remove(temp);
    QFile::rename(temp + u".neu"_s, temp);
    if (const Result<void> checked = checkIntegrity(temp); !checked) {
        QFile::remove(temp);
        return fail(checked.error());
    }
    // A journal left beside the diary belongs to the file that goes; it must not be played
    // into the one that comes. The rename replaces the diary in one step.
    QFile::remove(m_diary.path() + u"-journal"_s);
    std::error_code ec;
    std::filesystem::rename(fsPath(temp), fsPath(m_diary.path()), ec);
    if (ec) {
        QFile::remove(temp);
        return fail(diary::Failure::ReadOnly);
    }
    if (const diary::Failure problem = m_diary.problem(); problem != diary::Failure::None)
        return fail(problem);
    return replaced;
}
