/*
 * Creates the diary file, tells from its first bytes what kind of file it is, and hands out a
 * writing and a read-only SQLite connection to it. Both are opened on first use by open(), which
 * checks the file and its schema version and notes the reason for a refusal in m_openFailure.
 * Callers get a closed connection on failure and ask problem() for the reason. Changing the
 * read-only mode closes both, so the next use opens them with the new options.
 */
#include "data/database.h"

#include "data/diaryschema.h"
#include "data/transaction.h"

#include "core/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUuid>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

Database::Database(QString path)
    : m_path(std::move(path))
{
    // Qt keeps connection names for the whole process; the random id lets several Database objects
    // exist side by side.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    m_rwName = u"diary-rw-"_s + id;
    m_roName = u"diary-ro-"_s + id;
}

Database::~Database()
{
    close();
}

bool Database::isJetHeader(const QByteArray &header)
{
    // Page 0 of a Jet file: 00 01 00 00 "Standard Jet DB" (Jet 3/4) or "Standard ACE DB".
    const QByteArray magic = header.mid(4, 15);
    // Both names are 15 bytes long, as the slice is; a shorter header simply does not match.
    return magic == "Standard Jet DB" || magic == "Standard ACE DB";
}

Database::State Database::stateOf(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return State::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return State::Unreadable;
    // An empty file opens but matches neither signature, so it counts as Foreign, not Missing.
    const QByteArray header = file.read(100);
    if (header.startsWith("SQLite format 3"))
        return State::Ok;
    if (isJetHeader(header))
        return State::Legacy;
    return State::Foreign;
}

Database::State Database::state() const
{
    return stateOf(m_path);
}

// A file already at the path is left as it is, whatever its kind; the caller learns the kind from
// the state returned.
Database::State Database::createIfMissing()
{
    if (QFileInfo::exists(m_path))
        return state();
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return State::Missing;
    // Build the new diary under a temporary name, so no half-made file is ever left at the path.
    const QString temp = m_path + u".neu"_s;
    QFile::remove(temp);
    {
        const QString name = m_rwName + u"-create"_s;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(temp);
            // From here on `ok` carries the first failure along: later statements are skipped and
            // commit() is not reached.
            bool ok = db.open();
            {
                QSqlQuery q(db);
                ok = ok && q.exec(u"PRAGMA journal_mode=DELETE"_s);
                diary::Transaction transaction(db);
                ok = ok && transaction.begun();
                for (const QString &sql : schema::createStatements())
                    ok = ok && q.exec(sql);
                ok = ok && transaction.commit();
            }
            db.close();
            if (!ok) {
                QFile::remove(temp);
                QSqlDatabase::removeDatabase(name);
                return State::Missing;
            }
        }
        // `db` and the query have gone out of scope by now; Qt wants no handle left when a
        // connection is removed.
        QSqlDatabase::removeDatabase(name);
    }
    // QFile::rename() does not overwrite. If a file has appeared at the path meanwhile, that one
    // stays, the new one is dropped and state() reports on what is there.
    if (!QFile::rename(temp, m_path)) {
        QFile::remove(temp);
        return state();
    }
    return State::Ok;
}

namespace {

// The kind of a file that is no diary to open.
diary::Failure kindOfState(Database::State state)
{
    switch (state) {
    case Database::State::Ok:
        return diary::Failure::None;
    case Database::State::Missing:
        return diary::Failure::Missing;
    case Database::State::Legacy:
        return diary::Failure::OldFormat;
    case Database::State::Foreign:
        return diary::Failure::Damaged;
    case Database::State::Unreadable:
        return diary::Failure::Other;
    }
    return diary::Failure::Other;
}

// Asks SQLite itself how the main database is open, as the connect options show only what was
// asked for. The type name is checked before the cast, since handle() returns an untyped QVariant.
bool openedReadOnly(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    return sqlite && sqlite3_db_readonly(sqlite, "main") == 1;
}

} // namespace

QSqlDatabase Database::open(const QString &name, bool readOnly)
{
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // SQLite opens a file it may not write read-only and stays so; once the file can be
        // written again, the writing connection is opened anew instead of refusing every store.
        if (db.isOpen() && (readOnly || m_readOnly || !openedReadOnly(db) || !QFileInfo(m_path).isWritable()))
            return db;
        db.close();
    }
    // Opening for writing would create a missing file, so anything but an existing SQLite file is
    // turned away first, with an invalid connection.
    if (state() != State::Ok)
        return QSqlDatabase();
    // A name already registered is used again, as addDatabase() would replace that connection.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    db.setDatabaseName(m_path);
    const QString timeout = u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(m_busyTimeoutMs);
    db.setConnectOptions(readOnly || m_readOnly ? u"QSQLITE_OPEN_READONLY;"_s + timeout : timeout);
    if (!db.open()) {
        m_openFailure = diary::failureOf(db);
        return db;
    }
    QSqlQuery q(db);
    if (!readOnly) {
        // The rollback journal is deleted after each transaction, and FULL makes SQLite wait until
        // the data has reached the disk.
        q.exec(u"PRAGMA journal_mode=DELETE"_s);
        q.exec(u"PRAGMA synchronous=FULL"_s);
    }
    // The file must really be a diary: a damaged file fails here rather than later.
    m_openFailure = diary::Failure::None;
    if (!q.exec(u"SELECT count(*) FROM sqlite_master"_s)) {
        // A lock held by another program is no damage: the kind says which it is.
        m_openFailure = diary::failureOf(q);
        if (m_openFailure == diary::Failure::Other)
            m_openFailure = diary::Failure::Damaged;
        db.close();
    } else if (q.exec(u"PRAGMA user_version"_s) && q.next()
        && q.value(0).toInt() > diaryschema::currentVersion) {
        // Written by a newer Spurwerk: neither read nor changed.
        m_openFailure = diary::Failure::Newer;
        db.close();
    }
    return db;
}

QString Database::backupFolder() const
{
    if (!m_backupFolder.isEmpty())
        return m_backupFolder;
    return QFileInfo(m_path).absolutePath() + u"/sik"_s;
}

QString Database::safetyFolder() const
{
    return backupFolder() + u"/vorher"_s;
}

QSqlDatabase Database::connection()
{
    return open(m_rwName, false);
}

QSqlDatabase Database::readOnlyConnection()
{
    return open(m_roName, true);
}

// Opens the connection if need be, so that m_openFailure speaks of this attempt. The file's state
// comes first, because open() returns early for such files without setting m_openFailure.
diary::Failure Database::problem(bool readOnly)
{
    const State s = state();
    if (s != State::Ok)
        return kindOfState(s);
    if ((readOnly ? readOnlyConnection() : connection()).isOpen())
        return diary::Failure::None;
    return m_openFailure == diary::Failure::None ? diary::Failure::Damaged : m_openFailure;
}

void Database::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The options take effect only on opening, so connections opened in the old mode must go.
    close();
}

// Handles and queries that callers still hold stop working after this; they must fetch the
// connection again.
void Database::close()
{
    for (const QString &name : {m_rwName, m_roName}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}
