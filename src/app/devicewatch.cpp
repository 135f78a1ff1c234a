/*
 * Finds new ride files in the chosen folders, on mounted volumes and on drives that come later,
 * and announces those that have stopped changing. Directory changes, a changed drive list and
 * files not yet settled restart one single-shot timer, which runs look() when it ends; configure()
 * runs it at once. A look rebuilds the set of watched folders, sorts the files in them by the
 * diary's record and emits found() for fresh ones met twice with the same size and time. m_growing
 * and m_offered carry that state from one look to the next.
 */
#include "app/devicewatch.h"

#include "core/devicescan.h"
#include "data/database.h"
#include "data/seenfilestore.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

DeviceWatch::DeviceWatch(Database &diary, QStringList mountRoots, QObject *parent)
    : QObject(parent)
    , m_diary(diary)
    , m_roots(std::move(mountRoots))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(1500);
    connect(&m_settle, &QTimer::timeout, this, &DeviceWatch::look);
    // Whatever changed, look once things have settled: a copy under way fires many times.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
    // No signal tells a drive letter came: the list is asked for now and then (a cheap call).
    connect(&m_drivePoll, &QTimer::timeout, this, [this] {
        if (const QStringList now = m_drives(); now != m_lastDrives) {
            m_lastDrives = now;
            if (m_devices)
                m_settle.start();
        }
    });
#ifdef Q_OS_WIN
    watchDrives(systemDrives);
#endif
}

QStringList DeviceWatch::defaultMountRoots()
{
#ifdef Q_OS_WIN
    return {};
#else
    const QString user = qEnvironmentVariable("USER", QDir::home().dirName());
    return {u"/media/"_s + user, u"/run/media/"_s + user};
#endif
}

QStringList DeviceWatch::systemDrives()
{
    QStringList out;
    for (const QFileInfo &drive : QDir::drives())
        out << drive.absoluteFilePath();
    return out;
}

// The drives of this first asking count as the computer's own, so a stick already plugged in by
// then is not treated as a device. m_lastDrives starts equal to them, and the poll stays quiet
// until the list changes.
void DeviceWatch::watchDrives(DriveList drives, int pollMs)
{
    m_drives = std::move(drives);
    m_ownDrives = m_drives();
    m_lastDrives = m_ownDrives;
    m_drivePoll.start(pollMs);
}

QString DeviceWatch::foldersKey()
{
    return u"geraete/ordner"_s;
}

QString DeviceWatch::devicesKey()
{
    return u"geraete/suchen"_s;
}

void DeviceWatch::configure(const QStringList &folders, bool devices)
{
    m_folders = folders;
    m_devices = devices;
    look();
}

void DeviceWatch::look()
{
    QStringList folders;
    for (const QString &f : std::as_const(m_folders))
        if (QFileInfo(f).isDir())
            folders << QFileInfo(f).absoluteFilePath();
    QStringList watch = folders;
    if (m_devices) {
        for (const QString &root : std::as_const(m_roots)) {
            if (!QFileInfo(root).isDir())
                continue;
            watch << root; // a drive mounted appears here
            const QStringList activities = devicescan::activityFolders(root);
            folders += activities;
            watch += activities;
        }
        // Without watchDrives() m_drives is empty, and calling an empty std::function throws.
        if (m_drives) {
            // Storing the list here keeps the next poll from taking the same change for news and
            // asking for another look.
            m_lastDrives = m_drives();
            for (const QString &drive : devicescan::newDrives(m_ownDrives, m_lastDrives)) {
                const QStringList activities = devicescan::activityFoldersOfVolume(drive);
                folders += activities;
                watch += activities;
            }
        }
    }
    // The watch list is built afresh, so vanished folders drop out and new ones come in. Empty
    // lists are not passed on, because Qt warns about them.
    if (const QStringList old = m_watcher.directories(); !old.isEmpty())
        m_watcher.removePaths(old);
    if (!watch.isEmpty())
        m_watcher.addPaths(watch);

    const QList<devicescan::FileOnDisk> files = devicescan::rideFiles(folders);
    const Result<QHash<QString, seenfiles::Seen>> seen = SeenFileStore(m_diary).all();
    if (!seen)
        return; // the diary cannot be read now: the next change looks again
    const devicescan::Sorted sorted = devicescan::sort(files, *seen);
    (void)SeenFileStore(m_diary).remember(sorted.moved); // found where they lie now; else again next time

    QSet<QString> present;
    for (const devicescan::FileOnDisk &f : files)
        present.insert(f.path);
    m_offered.intersect(present); // gone and back again: a new appearance
    QStringList ready;
    bool again = sorted.unreadable > 0; // a file being written or a drive going
    for (const devicescan::FileOnDisk &f : sorted.fresh) {
        if (m_offered.contains(f.path))
            continue;
        const std::pair<qint64, qint64> now {f.size, f.modified};
        // A file must match its size and time of the look before; {-1, -1} stands for one not met
        // yet. Found with 40,000 bytes, then 90,000, then 90,000 and the same time, it is ready at
        // the third look.
        if (m_growing.value(f.path, {-1, -1}) == now) {
            ready << f.path;
            m_growing.remove(f.path);
        } else {
            m_growing.insert(f.path, now);
            again = true;
        }
    }
    if (again)
        m_settle.start();
    if (ready.isEmpty())
        return;
    // Marked before the signal, so a slot that calls look() does not get the same files again.
    for (const QString &path : std::as_const(ready))
        m_offered.insert(path);
    Q_EMIT found(ready);
}
