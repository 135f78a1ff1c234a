/*
 * Walks folder trees for activity folders, lists the ride files in them and sorts those files by
 * whether they were seen before. The caller takes the steps in turn: folders from one of the two
 * searches go into rideFiles, whose list goes into sort together with the seen files. No state is
 * kept between calls, so sort changes nothing it is given and hands back what has to be
 * remembered.
 */
#include "core/devicescan.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace devicescan {

namespace {

// Folder names in which devices keep finished activities.
bool isActivityFolder(const QString &name)
{
    const QString n = name.toLower();
    return n == u"activity"_s || n == u"activities"_s;
}

void collect(const QString &folder, int depth, QStringList &out)
{
    const QFileInfoList children
        = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
    for (const QFileInfo &child : children) {
        // A match is not searched further, so an activity folder inside another is not listed.
        // Depth counts the levels still open below this one: 2 looks at three levels of names, 0
        // at this one alone.
        if (isActivityFolder(child.fileName()))
            out.append(child.absoluteFilePath());
        else if (depth > 0)
            collect(child.absoluteFilePath(), depth - 1, out);
    }
}

} // namespace

QStringList activityFolders(const QString &mountRoot)
{
    QStringList out;
    // <root>/<volume>/Garmin/Activity: the volume, the maker's folder, the activities.
    collect(mountRoot, 2, out);
    return out;
}

QStringList activityFoldersOfVolume(const QString &volume)
{
    QStringList out;
    collect(volume, 1, out);
    return out;
}

QStringList newDrives(const QStringList &before, const QStringList &now)
{
    QStringList out;
    for (const QString &drive : now)
        if (!before.contains(drive, Qt::CaseInsensitive))
            out << drive;
    return out;
}

QList<FileOnDisk> rideFiles(const QStringList &folders)
{
    QList<FileOnDisk> out;
    for (const QString &folder : folders) {
        QDir dir(folder);
        dir.setFilter(QDir::Files | QDir::Readable);
        dir.setNameFilters({u"*.fit"_s, u"*.gpx"_s, u"*.tcx"_s});
        dir.setFilter(dir.filter() & ~QDir::CaseSensitive);
        dir.setSorting(QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &info : dir.entryInfoList())
            out.append({info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()});
    }
    return out;
}

Sorted sort(const QList<FileOnDisk> &files, const QHash<QString, seenfiles::Seen> &seen)
{
    // The pointers lead into `seen`, which must stay unchanged while they are in use.
    QHash<QString, const seenfiles::Seen *> byPath;
    for (const seenfiles::Seen &s : seen)
        byPath.insert(s.path, &s);
    Sorted out;
    for (const FileOnDisk &f : files) {
        const seenfiles::Seen *there = byPath.value(f.path);
        if (there && there->size == f.size && there->modified == f.modified) {
            ++out.known;
            continue;
        }
        const std::optional<QString> hash = seenfiles::hashOfFile(f.path);
        if (!hash) {
            ++out.unreadable;
            continue;
        }
        const auto before = seen.constFind(*hash);
        if (before == seen.cend()) {
            // `seen` does not grow during the loop, so two new files with the same bytes both come
            // out as fresh, each path with the same hash.
            out.fresh.append(f);
            out.freshHashes.insert(f.path, *hash);
            continue;
        }
        ++out.known;
        seenfiles::Seen moved = *before;
        moved.path = f.path;
        moved.size = f.size;
        moved.modified = f.modified;
        moved.state = seenfiles::State::Left; // keeps the state it has (SeenFileStore::remember)
        out.moved.append(moved);
    }
    return out;
}

} // namespace devicescan
