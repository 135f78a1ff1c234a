#pragma once
// The copies of the diary: the backup of "&Datensicherung" in the backup folder, and the
// program's safety copies made before a schema upgrade and before a backup was put back
// (in the safety folder, which the backup never cleans). Listing them, checking one,
// putting one in place of the diary and removing one the user no longer wants.

#include "core/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

struct BackupCopy
{
    QString path;
    QString name; // file name in the folder
    QDateTime modified;
    qint64 size = 0; // bytes
    std::optional<int> rides; // rides in it; nullopt when it cannot be read as a diary
    bool safety = false; // a safety copy of the program's own, not a backup
};

class BackupStore
{
public:
    explicit BackupStore(Database &diary)
        : m_diary(diary)
    { }

    // Every *.mdb in the backup folder and in the safety folder, newest first; an empty
    // list without them.
    QList<BackupCopy> copies() const;
    // Deletes one listed copy; ReadOnly when the file stays.
    static Result<void> remove(const BackupCopy &copy);
    // The rides in a diary file, read without changing it.
    static Result<int> rideCount(const QString &path);
    // PRAGMA integrity_check of a diary file: Damaged unless it answers "ok".
    static Result<void> checkIntegrity(const QString &path);
    // Puts `copy` in place of the diary: the diary is first copied into the folder of the
    // safety copies (diarycopy::safetyFolder) under a name that says it was replaced
    // (returned), then the copy is written to a temporary file beside the diary, checked
    // there and only then takes its name (both through diarycopy::copy). The diary's
    // connections are closed and open again at the next use. On failure the diary is as it was.
    Result<QString> restore(const QString &copy, const QDateTime &now);

private:
    Database &m_diary;
};
