#include "data/database.h"

#include "core/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

Database::Database(QString path)
    : m_path(std::move(path))
{
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    m_rwName = QStringLiteral("diary-rw-") + id;
    m_roName = QStringLiteral("diary-ro-") + id;
}

Database::~Database()
{
    close();
}

bool Database::isJetHeader(const QByteArray &header)
{
    // Page 0 of a Jet file: 00 01 00 00 "Standard Jet DB" (Jet 3/4) or "Standard ACE DB".
    const QByteArray magic = header.mid(4, 15);
    return magic == "Standard Jet DB" || magic == "Standard ACE DB";
}

Database::State Database::stateOf(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return State::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return State::Unreadable;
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

Database::State Database::createIfMissing()
{
    if (QFileInfo::exists(m_path))
        return state();
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return State::Missing;
    // Build the new diary under a temporary name, so no half-made file is ever left at the path.
    const QString temp = m_path + QStringLiteral(".neu");
    QFile::remove(temp);
    {
        const QString name = m_rwName + QStringLiteral("-create");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(temp);
            bool ok = db.open();
            QSqlQuery q(db);
            ok = ok && q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            ok = ok && db.transaction();
            for (const QString &sql : schema::createStatements())
                ok = ok && q.exec(sql);
            ok = ok && db.commit();
            db.close();
            if (!ok) {
                QFile::remove(temp);
                QSqlDatabase::removeDatabase(name);
                return State::Missing;
            }
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (!QFile::rename(temp, m_path)) {
        QFile::remove(temp);
        return state();
    }
    return State::Ok;
}

QSqlDatabase Database::open(const QString &name, bool readOnly)
{
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    if (state() != State::Ok)
        return QSqlDatabase();
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_path);
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open())
        return db;
    QSqlQuery q(db);
    if (!readOnly) {
        q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    // The file must really be a diary: a damaged file fails here rather than later.
    m_openError.clear();
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        // A lock held by another program is no damage: say so rather than call the file foreign.
        const int code = q.lastError().nativeErrorCode().toInt() & 0xff;
        m_openError = code == 5 || code == 6 // SQLITE_BUSY, SQLITE_LOCKED
            ? QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm benutzt.\r\n"
                             "Bitte später noch einmal versuchen.")
                  .arg(QDir::toNativeSeparators(m_path))
            : stateMessage(State::Foreign, m_path);
        db.close();
    }
    return db;
}

QSqlDatabase Database::connection()
{
    return open(m_rwName, false);
}

QSqlDatabase Database::readOnlyConnection()
{
    return open(m_roName, true);
}

QString Database::stateMessage(State state, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (state) {
    case State::Ok: return {};
    case State::Missing: return QStringLiteral("Die Datenbank %1 wurde nicht gefunden.").arg(file);
    case State::Legacy:
        return QStringLiteral("Die Datenbank %1 liegt noch im alten Format vor.\r\n"
                              "Spurwerk kann sie so nicht öffnen und verändert sie nicht.")
            .arg(file);
    case State::Foreign:
        return QStringLiteral("Die Datei %1 ist keine Spurwerk-Datenbank oder sie ist beschädigt.\r\n"
                              "Spurwerk verändert sie nicht.")
            .arg(file);
    case State::Unreadable: return QStringLiteral("Die Datenbank %1 kann nicht gelesen werden.").arg(file);
    }
    return {};
}

QString Database::problemMessage()
{
    const State s = state();
    if (s != State::Ok)
        return stateMessage(s, m_path);
    if (connection().isOpen())
        return {};
    return m_openError.isEmpty() ? stateMessage(State::Foreign, m_path) : m_openError;
}

void Database::close()
{
    for (const QString &name : {m_rwName, m_roName}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}
