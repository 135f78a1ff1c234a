// Finding new rides on a temporary tree: the activity folders of mounted devices, the ride
// files of a folder, and which files were offered before by path, size and time or by bytes.

#include "core/devicescan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

seenfiles::Seen seenAt(const devicescan::FileOnDisk &f, const QString &hash, seenfiles::State state)
{
    return {hash, state, f.path, f.size, f.modified};
}

} // namespace

class DeviceScanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void activityFoldersOfMountedDevices()
    {
        QTemporaryDir root;
        for (const QString &folder : {u"EDGE/Garmin/Activity"_s, u"WATCH/ACTIVITIES"_s, u"STICK/Music"_s,
                 u"DEEP/a/b/Activity"_s, u"PHONE/Garmin/Courses"_s})
            QVERIFY(QDir().mkpath(root.filePath(folder)));
        QCOMPARE(devicescan::activityFolders(root.path()),
            (QStringList {root.filePath(u"EDGE/Garmin/Activity"_s), root.filePath(u"WATCH/ACTIVITIES"_s)}));
        QCOMPARE(devicescan::activityFolders(root.filePath(u"gone"_s)), QStringList());
        // A drive letter is a volume itself.
        QCOMPARE(devicescan::activityFoldersOfVolume(root.filePath(u"EDGE"_s)),
            QStringList {root.filePath(u"EDGE/Garmin/Activity"_s)});
        QCOMPARE(devicescan::activityFoldersOfVolume(root.filePath(u"DEEP"_s)), QStringList());
    }

    void drivesThatCame()
    {
        QCOMPARE(devicescan::newDrives({u"C:/"_s, u"D:/"_s}, {u"c:/"_s, u"D:/"_s, u"E:/"_s, u"G:/"_s}),
            (QStringList {u"E:/"_s, u"G:/"_s}));
        QCOMPARE(devicescan::newDrives({u"C:/"_s, u"E:/"_s}, {u"C:/"_s}), QStringList());
    }

    void rideFilesByExtension()
    {
        QTemporaryDir root;
        for (const QString &name : {u"b.FIT"_s, u"a.gpx"_s, u"c.Tcx"_s, u"notes.txt"_s, u"fit"_s})
            write(root.filePath(name), "x");
        QDir().mkpath(root.filePath(u"sub.fit"_s));
        QStringList names;
        for (const devicescan::FileOnDisk &f : devicescan::rideFiles({root.path()}))
            names << QFileInfo(f.path).fileName();
        QCOMPARE(names, (QStringList {u"a.gpx"_s, u"b.FIT"_s, u"c.Tcx"_s}));
    }

    // Known by path, size and time without a byte read (a wrong hash remembered shows it is not
    // read); a renamed copy known by its bytes, found where it lies now; a file changed in
    // place, or new, is fresh; one that cannot be read is counted, not offered.
    void sortingSeenFromFresh()
    {
        QTemporaryDir root;
        write(root.filePath(u"old.fit"_s), "old ride");
        write(root.filePath(u"renamed.fit"_s), "imported ride");
        write(root.filePath(u"changed.fit"_s), "grown ride, now whole");
        write(root.filePath(u"new.fit"_s), "new ride");
        const QList<devicescan::FileOnDisk> files = devicescan::rideFiles({root.path()});
        QCOMPARE(files.size(), 4);
        const auto file = [&](const QString &name) {
            return *std::find_if(files.cbegin(), files.cend(),
                [&](const devicescan::FileOnDisk &f) { return f.path.endsWith(u'/' + name); });
        };
        QHash<QString, seenfiles::Seen> seen;
        seen.insert(u"not read"_s, seenAt(file(u"old.fit"_s), u"not read"_s, seenfiles::State::Left));
        devicescan::FileOnDisk before = file(u"renamed.fit"_s);
        before.path = root.filePath(u"2026-05-10-08-00.fit"_s);
        const QString imported = seenfiles::hashOf("imported ride");
        seen.insert(imported, seenAt(before, imported, seenfiles::State::Imported));
        devicescan::FileOnDisk half = file(u"changed.fit"_s);
        half.size = 10;
        seen.insert(u"half"_s, seenAt(half, seenfiles::hashOf("grown ride"), seenfiles::State::Left));

        QList<devicescan::FileOnDisk> scanned = files;
        scanned.append({root.filePath(u"unplugged.fit"_s), 5, 0});
        const devicescan::Sorted sorted = devicescan::sort(scanned, seen);
        QStringList fresh;
        for (const devicescan::FileOnDisk &f : sorted.fresh)
            fresh << QFileInfo(f.path).fileName();
        QCOMPARE(fresh, (QStringList {u"changed.fit"_s, u"new.fit"_s}));
        QCOMPARE(sorted.freshHashes.value(file(u"new.fit"_s).path), seenfiles::hashOf("new ride"));
        QCOMPARE(sorted.known, 2);
        QCOMPARE(sorted.unreadable, 1);
        QCOMPARE(sorted.moved.size(), 1);
        QCOMPARE(sorted.moved[0].hash, imported);
        QCOMPARE(sorted.moved[0].path, file(u"renamed.fit"_s).path);
        QCOMPARE(sorted.moved[0].state, seenfiles::State::Left); // the store keeps Imported
    }

    void mergedStates()
    {
        using seenfiles::State;
        QCOMPARE(seenfiles::merged(State::Imported, State::Left), State::Imported);
        QCOMPARE(seenfiles::merged(State::Refused, State::Left), State::Refused);
        QCOMPARE(seenfiles::merged(State::Left, State::Refused), State::Refused);
        QCOMPARE(seenfiles::merged(State::Refused, State::Imported), State::Imported);
    }
};

QTEST_GUILESS_MAIN(DeviceScanTest)
#include "devicescan_test.moc"
