#pragma once
// One writer per diary: a lock file in the diary's folder says that a copy of the program
// runs on it. A later start asks the running copy to come to the front and ends; where
// that copy cannot be reached, the later one only reads the diary.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Sole, // this copy holds the lock (a stale one of a crashed run was taken over)
        RaisedOther, // another copy runs and was asked to come to the front
        AlreadyOpen, // another copy holds the lock but does not answer
        FolderReadOnly, // the lock cannot be written: the folder is read-only (no other copy)
    };
    Q_ENUM(Outcome)

    // `folder`: the folder of the diary.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    Outcome claim();
    // After FolderReadOnly: tries the lock again; true once this copy holds it.
    bool claimAgain();
    bool holdsLock() const { return m_lock.isLocked(); }
    // Called when a later start asks this copy to come to the front.
    std::function<void()> raise;

    QString lockPath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }

private:
    void listen();

    QString m_lockPath;
    QString m_serverName;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
