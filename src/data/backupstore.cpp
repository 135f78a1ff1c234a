#include "data/backupstore.h"

#include "data/database.h"
#include "data/diarycopy.h"
#include "data/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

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
            result = fail(diary::failureOf(db));
        else
            result = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return *result;
}

// A file that fails a read for no reason SQLite names is no diary of ours.
diary::Failure asDamage(diary::Failure failure)
{
    return failure == diary::Failure::Other ? diary::Failure::Damaged : failure;
}

} // namespace

QList<BackupCopy> BackupStore::copies() const
{
    QList<BackupCopy> out;
    for (const bool safety : {false, true}) {
        const QDir folder(safety ? m_diary.safetyFolder() : m_diary.backupFolder());
        const QFileInfoList files
            = folder.entryInfoList({u"*.mdb"_s, u"*.MDB"_s}, QDir::Files | QDir::CaseSensitive, QDir::Time);
        for (const QFileInfo &file : files) {
            BackupCopy copy;
            copy.path = file.absoluteFilePath();
            copy.name = file.fileName();
            copy.modified = file.lastModified();
            copy.size = file.size();
            copy.safety = safety;
            if (const Result<int> rides = rideCount(copy.path))
                copy.rides = *rides;
            if (std::none_of(
                    out.cbegin(), out.cend(), [&](const BackupCopy &c) { return c.path == copy.path; }))
                out << copy;
        }
    }
    std::stable_sort(out.begin(), out.end(),
        [](const BackupCopy &a, const BackupCopy &b) { return a.modified > b.modified; });
    return out;
}

Result<void> BackupStore::remove(const BackupCopy &copy)
{
    if (!QFile::remove(copy.path) && QFileInfo::exists(copy.path))
        return fail(diary::Failure::ReadOnly);
    return {};
}

Result<int> BackupStore::rideCount(const QString &path)
{
    return withFile<int>(path, [](QSqlDatabase &db) -> Result<int> {
        QSqlQuery q(db);
        if (!q.exec(u"SELECT count(*) FROM [Rad Training]"_s) || !q.next())
            return fail(asDamage(diary::failureOf(q)));
        return q.value(0).toInt();
    });
}

Result<void> BackupStore::checkIntegrity(const QString &path)
{
    return withFile<void>(path, [](QSqlDatabase &db) -> Result<void> {
        QSqlQuery q(db);
        if (!q.exec(u"PRAGMA integrity_check"_s) || !q.next())
            return fail(asDamage(diary::failureOf(q)));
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
    m_diary.close();

    // The diary as it is now, kept as a copy of its own.
    const QString folder = diarycopy::safetyFolder(m_diary);
    const QString name = u"Spur ersetzt beim Zurückholen %1.mdb"_s.arg(now.toString(u"yyyy-MM-dd HHmmss"_s));
    if (QFileInfo::exists(m_diary.path())) {
        if (const Result<QString> kept = diarycopy::copy(m_diary.path(), folder, name); !kept)
            return fail(kept.error());
    }
    // The chosen copy beside the diary, checked there, then under the diary's name.
    const QFileInfo diary(m_diary.path());
    const Result<QString> restored = diarycopy::copy(
        copy, diary.path(), diary.fileName(), [this](const QString &temporary) -> Result<void> {
            if (const Result<void> checked = checkIntegrity(temporary); !checked)
                return checked;
            // A journal left beside the diary belongs to the file that goes; it must not be
            // played into the one that comes.
            QFile::remove(m_diary.path() + u"-journal"_s);
            return {};
        });
    if (!restored)
        return fail(restored.error());
    if (const diary::Failure problem = m_diary.problem(); problem != diary::Failure::None)
        return fail(problem);
    return QDir(folder).filePath(name);
}
