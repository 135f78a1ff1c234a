#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

using namespace Qt::StringLiterals;

namespace {

QString lockPathIn(const QString &folder)
{
    return QDir(folder).filePath(u"Spurwerk.lock"_s);
}

// One name per folder and user: two diaries in two folders are two programs.
QString serverNameFor(const QString &folder)
{
    const QByteArray key = QFileInfo(folder).absoluteFilePath().toUtf8();
    return u"spurwerk-"_s
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_lockPath(lockPathIn(folder))
    , m_serverName(serverNameFor(folder))
    , m_lock(m_lockPath)
{
    // Only a lock whose program no longer runs is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

void SingleInstance::listen()
{
    if (m_server)
        return;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a crashed run is in the way of listening.
    QLocalServer::removeServer(m_serverName);
    if (m_server->listen(m_serverName)) {
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                socket->disconnectFromServer();
                if (raise)
                    raise();
            }
        });
    }
}

SingleInstance::Outcome SingleInstance::claim()
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    if (m_lock.tryLock(0)) {
        listen();
        return Outcome::Sole;
    }
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (socket.waitForConnected(1000)) {
        socket.disconnectFromServer();
        return Outcome::RaisedOther;
    }
    // No lock file could be written at all: nobody else holds the diary, the folder is
    // read-only. This copy answers a later start all the same.
    if (m_lock.error() != QLockFile::LockFailedError) {
        listen();
        return Outcome::FolderReadOnly;
    }
    return Outcome::AlreadyOpen;
}

bool SingleInstance::claimAgain()
{
    if (m_lock.isLocked())
        return true;
    return m_lock.tryLock(0);
}
