// The thinned tracks of the map of every ride: kept at import, found by span, worked out
// again with the figures, gone with their ride.

#include "common/sourcepath.h"
#include "common/testdiary.h"
#include "core/importedride.h"
#include "data/recordingstore.h"
#include "data/rideimport.h"
#include "data/trackstore.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<ImportedRide> edge530()
{
    QList<ImportedRide> rides;
    for (const ImportRow &row :
        rowsOfFile(sourcePath(u"tests/fixtures/devices/garmin-edge530-ride.fit"_s), QTimeZone::utc()))
        if (row.hasRide())
            rides.append(row.ride);
    return rides;
}

} // namespace

class TrackStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keptAtImport()
    {
        TestDiary t;
        const QList<ImportedRide> rides = edge530();
        QCOMPARE(rides.size(), 1);
        // A diary of the four tables has no tracks, and is not changed by asking.
        QCOMPARE(TrackStore(*t.database).between({}, {}).value().size(), 0);
        QVERIFY(rideimport::store(*t.database, rides, u"RR"_s));
        const QList<ThinTrack> all = TrackStore(*t.database).between({}, {}).value();
        QCOMPARE(all.size(), 1);
        const ThinTrack &track = all.first();
        QCOMPARE(track.day, rides.first().datum);
        const qsizetype samples = rides.first().recording.lat.size();
        QVERIFY2(track.points.size() >= 2 && track.points.size() < samples / 4,
            qPrintable(u"%1 of %2"_s.arg(track.points.size()).arg(samples)));
        // The span: both ends included.
        const QDate day = track.day;
        QCOMPARE(TrackStore(*t.database).between(day, day)->size(), 1);
        QCOMPARE(TrackStore(*t.database).between(day.addDays(1), {})->size(), 0);
        QCOMPARE(TrackStore(*t.database).between({}, day.addDays(-1))->size(), 0);

        // Worked out again with the figures (once for the rides of an older diary).
        t.exec({u"DELETE FROM Spur"_s});
        QVERIFY(rideimport::refigure(*t.database, track.ride).value());
        QCOMPARE(TrackStore(*t.database).between({}, {})->size(), 1);

        t.exec({u"DELETE FROM [Rad Training]"_s});
        QCOMPARE(t.rows(u"SELECT count(*) FROM Spur"_s), QStringList {u"0"_s});
    }
};

QTEST_GUILESS_MAIN(TrackStoreTest)
#include "trackstore_test.moc"
