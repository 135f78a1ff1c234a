#pragma once
// Where new rides lie: the activity folders of bike computers and watches mounted as drives,
// the ride files of watched folders, and which of them were never offered (seenfiles.h).
// A scan looks at names, sizes and times first; only a file not known so hashes its bytes.

#include "core/seenfiles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace devicescan {

// The activity folders of the devices under a mount root (/media/<user>, /run/media/<user>):
// in each mounted volume, "Garmin/Activity", "Activities", "Activity" and the like, matched
// without regard to case, up to two folders deep.
QStringList activityFolders(const QString &mountRoot);
// The activity folders of one volume itself (a drive letter such as "E:/"): "Garmin/Activity",
// "Activities" and the like, up to one folder deep.
QStringList activityFoldersOfVolume(const QString &volume);
// The drives of `now` not among `before`, in the order of `now`: a device plugged in under a new
// drive letter.
QStringList newDrives(const QStringList &before, const QStringList &now);

// A ride file as the folder lists it.
struct FileOnDisk
{
    QString path; // absolute
    qint64 size = 0;
    qint64 modified = 0; // ms since the epoch, UTC
};
// The .fit, .gpx and .tcx files (without regard to case) directly in the folders.
QList<FileOnDisk> rideFiles(const QStringList &folders);

struct Sorted
{
    QList<FileOnDisk> fresh; // never offered
    QHash<QString, QString> freshHashes; // path: hash of a fresh file
    QList<seenfiles::Seen> moved; // seen before under another name, size or time: where it lies now
    int known = 0; // offered before
    int unreadable = 0; // could not be read to hash (a device unplugged, a file being written)
};
// Tells the files never offered from those seen before: a file at a path seen with the same
// size and time is known without reading it; any other is hashed and looked up by its bytes.
Sorted sort(const QList<FileOnDisk> &files, const QHash<QString, seenfiles::Seen> &seen);

} // namespace devicescan
