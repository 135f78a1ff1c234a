// A device holding 2 000 ride files of which 3 are new: the look that finds the 3, with the
// 1 997 others remembered as seen (by path, size and time, so none of their bytes is read),
// and the same look when every file must be hashed (a diary that has seen none of them).
// Usage: devicewatch_bench [runs]   (best of `runs`, default 5)

#include "app/devicewatch.h"
#include "common/testdiary.h"
#include "core/devicescan.h"
#include "data/database.h"
#include "data/seenfilestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString root = dir.filePath(u"media"_s);
    const QString activities = root + u"/EDGE/Garmin/Activity"_s;
    QDir().mkpath(activities);
    // 2 000 files of 60 KB, each different (an hour of one-second records is about that).
    QByteArray body(60 * 1024, 'x');
    QList<seenfiles::Seen> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString path = activities + u"/%1.fit"_s.arg(i, 5, 10, QLatin1Char('0'));
        body.replace(0, 8, QByteArray::number(i).rightJustified(8, '0'));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(body);
        f.close();
        if (i >= 3) {
            const QFileInfo info(path);
            seen.append({seenfiles::hashOf(body), seenfiles::State::Imported, info.absoluteFilePath(),
                info.size(), info.lastModified().toMSecsSinceEpoch()});
        }
    }
    TestDiary t;
    Database &diary = *t.database;
    if (!SeenFileStore(diary).remember(seen)) {
        std::fprintf(stderr, "diary not made\n");
        return 1;
    }
    const auto best = [runs](const std::function<void()> &work) {
        qint64 ms = std::numeric_limits<qint64>::max();
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            work();
            ms = std::min(ms, t.elapsed());
        }
        return ms;
    };
    int offered = 0;
    const qint64 look = best([&] {
        DeviceWatch watch(diary, {root});
        watch.setSettleMs(600000);
        QSignalSpy found(&watch, &DeviceWatch::found);
        watch.configure({}, true); // the first look
        watch.look(); // the second, the 3 stood still
        offered = found.isEmpty() ? 0 : int(found.first().at(0).toStringList().size());
    });
    const qint64 hashAll = best([&] {
        const devicescan::Sorted sorted = devicescan::sort(devicescan::rideFiles({activities}), {});
        if (sorted.fresh.size() != 2000)
            std::fprintf(stderr, "hashing found %d\n", int(sorted.fresh.size()));
    });
    std::printf("2000 files, 3 new: offered %d in %lld ms (two looks); hashing all 2000: %lld ms\n", offered,
        static_cast<long long>(look), static_cast<long long>(hashAll));
    return offered == 3 && look < 1000 ? 0 : 1;
}
