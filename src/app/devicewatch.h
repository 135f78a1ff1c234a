#pragma once
// Rides found without a click: the folders the rider chose and the activity folders of devices
// mounted as drives are watched; files never offered (core/devicescan.h) are announced once
// they stop changing, once per appearance.

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>

class Database;

class DeviceWatch : public QObject
{
    Q_OBJECT
public:
    // `mountRoots`: where drives appear (defaultMountRoots(), a temporary tree in the tests).
    DeviceWatch(Database &diary, QStringList mountRoots, QObject *parent = nullptr);

    // /media/<user> and /run/media/<user>; none on Windows, where devices come as drive letters.
    static QStringList defaultMountRoots();

    // The drives there are now ("C:/", "E:/"), each a volume of its own.
    using DriveList = std::function<QStringList()>;
    static QStringList systemDrives();
    // Asks `drives` every `pollMs`: those there at the first asking are the computer's own, one
    // that comes later is a device, looked at like a volume under a mount root. On Windows the
    // watch asks systemDrives() by itself.
    void watchDrives(DriveList drives, int pollMs = 2000);

    // The folders to watch, and whether devices are looked for under the mount roots; looks at once.
    void configure(const QStringList &folders, bool devices);
    // Looks now (at start, and whenever something changed, after the files settled).
    void look();
    // How long a file must stay unchanged before it is offered.
    void setSettleMs(int ms) { m_settle.setInterval(ms); }
    QStringList watched() const { return m_watcher.directories(); }

    // The settings keys (SettingsStore): the folders one per line, and "1"/"0" for the devices.
    static QString foldersKey();
    static QString devicesKey();

Q_SIGNALS:
    // Files never offered, each whole (unchanged since the look before).
    void found(const QStringList &paths);

private:
    Database &m_diary;
    QStringList m_roots;
    QStringList m_folders;
    bool m_devices = true;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QHash<QString, std::pair<qint64, qint64>> m_growing; // a fresh file's size and time at the last look
    QSet<QString> m_offered; // offered while they lie there
    DriveList m_drives;
    QStringList m_ownDrives; // there at the first asking
    QStringList m_lastDrives;
    QTimer m_drivePoll;
};
