#pragma once
// The diary file: one SQLite file, journal mode DELETE and synchronous FULL, so
// the file alone is the whole database whenever no write is under way.

#include "data/diaryevents.h"
#include "data/failure.h"

#include <QSqlDatabase>
#include <QString>

class Database
{
public:
    enum class State { Ok, Missing, Legacy, Foreign, Unreadable };

    explicit Database(QString path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &path() const { return m_path; }

    // Creates the folder and a diary with the four empty tables when no file is
    // there; an existing file is never changed. Returns the file's state.
    State createIfMissing();
    // What lies at the path, judged by its header.
    State state() const;
    static State stateOf(const QString &path);
    static bool isJetHeader(const QByteArray &header);

    // The shared read-write connection; invalid (not open) when the file is not a diary.
    QSqlDatabase connection();
    // A connection that only reads, for reports, statistics and the export.
    QSqlDatabase readOnlyConnection();
    // Why the diary cannot be used now: its state, or why opening the read-write
    // (or read-only) connection failed. Its German text: diary::failureText (ui/failuretext.h).
    diary::Failure problem(bool readOnly = false);

    // The backup folder of "&Datensicherung": the folder "sik" beside the diary unless set
    // (main sets the mapped C:\Spur\sik).
    QString backupFolder() const;
    // Where the program's own safety copies go (before a schema upgrade, before a backup is
    // put back): "vorher" in the backup folder, out of reach of the backup's clean-up.
    QString safetyFolder() const;
    void setBackupFolder(QString folder) { m_backupFolder = std::move(folder); }

    // The signals of what changed in this diary.
    DiaryEvents &events() { return m_events; }

    // How long a reading or writing waits for another program's lock; taken at the next opening.
    void setBusyTimeoutMs(int ms) { m_busyTimeoutMs = ms; }

    // A diary another running copy of the program writes to is only read here: every
    // connection opens read-only and a store is refused as for a read-only file.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Releases both connections (before copying or replacing the file).
    void close();

private:
    QSqlDatabase open(const QString &name, bool readOnly);

    QString m_path;
    QString m_rwName;
    QString m_roName;
    QString m_backupFolder;
    DiaryEvents m_events;
    int m_busyTimeoutMs = 2000;
    bool m_readOnly = false;
    diary::Failure m_openFailure = diary::Failure::None; // why the last opening of the diary failed
};
