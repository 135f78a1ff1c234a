#pragma once
// Windows-style names of the program's files ("C:\Spur\Spur.mdb") mapped onto
// the data folder. Below it every name is looked up without regard to letter
// case, and a look-up reports the name as it is stored on disk.

#include <QString>
#include <QStringList>
#include <optional>

class Paths
{
public:
    Paths(QString dataDir, QString programDir);

    // C:\Spur on Windows, ~/Spur elsewhere.
    static QString defaultDataDir();
    // The folder of the running executable.
    static QString runningProgramDir();

    const QString &dataDir() const { return m_dataDir; }
    const QString &programDir() const { return m_programDir; }

    // Local path of a name under C:\Spur\; existing parts take their stored
    // spelling, missing ones stay as written.
    QString resolve(const QString &windowsPath) const;

    // A name as a message shows it: the Windows name on Windows, where it is the real one;
    // elsewhere the local path, so the user finds the file where the message says.
    QString shown(const QString &windowsPath) const;

    // The folder's name as stored, when the path names an existing folder.
    std::optional<QString> folderName(const QString &windowsPath) const;

    // Stored names of the files matching a wild-card pattern such as
    // "C:\Spur\sik\*.mdb", sorted without regard to case.
    QStringList matchingFiles(const QString &windowsPattern) const;

    // The folder followed by "/" unless it ends with one, then the name.
    static QString joinFolder(const QString &folder, const QString &name);
    QString programFile(const QString &name) const { return joinFolder(m_programDir, name); }

private:
    QStringList relativeParts(const QString &windowsPath) const;

    QString m_dataDir;
    QString m_programDir;
};
