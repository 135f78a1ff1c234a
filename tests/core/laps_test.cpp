// The laps a device wrote, read from FIT and TCX, and their spans and figures: laps by time
// and by distance, a double press, sums that disagree with the samples, a file without laps.

#include "common/fitwriter.h"
#include "core/fitdecoder.h"
#include "core/laps.h"
#include "core/trackfile.h"

#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Every expected time is counted from this moment. It is UTC so that it equals the Z stamps
// written out by hand in the TCX and GPX texts.
const QDateTime rideStart(QDate(2024, 6, 1), QTime(7, 0), QTimeZone::utc());

// 30 minutes northwards at 8 m/s, one sample a second; the pulse rises by one a minute and
// the power is 200 W in the first half, 300 W in the second.
Recording ride()
{
    Recording r;
    r.start = rideStart;
    // The upper bound is included, so there are 1801 samples for 1800 seconds. That is why a lap
    // running to the end holds one sample more than its seconds.
    for (int i = 0; i <= 1800; ++i) {
        r.appendTime(i);
        // The track goes due north with a fixed longitude, so each step is 8 m without a
        // correction for latitude.
        r.setLast(r.lat, 48.0 + i * 8.0 / 111195.0);
        r.setLast(r.lon, 11.0);
        r.setLast(r.distance, i * 8.0);
        r.setLast(r.speed, 8.0);
        r.setLast(r.altitude, 300);
        // Integer division: samples 0 to 59 give 120, sample 60 gives 121 and the last one, 1800,
        // gives 150.
        r.setLast(r.heartRate, 120 + i / 60);
        r.setLast(r.power, i < 900 ? 200 : 300);
    }
    return r;
}

// The ride with the laps; a negative distance: what the samples say (8 m/s).
QByteArray fitWithLaps(QList<FitLap> laps)
{
    // The laps come in by value, so filling in their distances below leaves the caller's list as
    // it was.
    FitWriter w;
    const Recording r = ride();
    w.records(0, r);
    const quint32 t0 = fitTime(r.start);
    // A lap of 600 s with -1 is written as 4800 m, and a press of 0 s as 0 m. A distance given by
    // the row, such as 12345, stays.
    for (FitLap &l : laps)
        if (l.metres < 0)
            l.metres = l.seconds * 8.0;
    writeLaps(w, 1, t0, laps);
    // The values in the next line must follow the order of these six fields. 1800000 is the ride's
    // 1800 s in milliseconds, 1440000 its 14400 m in centimetres.
    w.define(2, 18, {{253, 4}, {2, 4}, {5, 1}, {7, 4}, {8, 4}, {9, 4}});
    w.data(2, {t0 + 1800, t0, 2, 1800000, 1800000, 1440000});
    return w.file();
}

} // namespace

// What one lap should come out as, with the samples' distance and the device's kept apart because
// the two may differ.
struct ExpectedLap
{
    // A count of samples, not seconds: a lap from 0 to 600 s takes samples 0 to 599, which is 600
    // samples but only 599 steps of 8 m, hence 4792 m against the device's 4800.
    qsizetype samples;
    LapTrigger trigger;
    double metres; // worked out from the samples
    // NaN where no device lap stands behind the lap; fitLaps branches on it.
    double deviceMetres;
};
// Qt Test passes column values through the meta-type system. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<FitLap>)
Q_DECLARE_METATYPE(QList<ExpectedLap>)

class LapsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitLaps_data()
    {
        QTest::addColumn<QList<FitLap>>("written");
        QTest::addColumn<QList<ExpectedLap>>("expected");
        // Samples at 0..1800 s: a lap starting at s takes the samples from s to the next start.
        QTest::newRow("by time") << QList<FitLap> {{0, 600, -1, 1}, {600, 600, -1, 1}, {1200, 600, -1, 7}}
                                 << QList<ExpectedLap> {{600, LapTrigger::Time, 4792, 4800},
                                        {600, LapTrigger::Time, 4792, 4800},
                                        {601, LapTrigger::SessionEnd, 4800, 4800}};
        // Sorted by start the laps begin at 0, 625 and 1250. The first holds samples 0 to 624, so
        // 624 steps or 4992 m; the last holds 1250 to 1800, so 551 samples and 4400 m.
        QTest::newRow("by distance, written out of order")
            << QList<FitLap> {{1250, 550, -1, 7}, {0, 625, -1, 2}, {625, 625, -1, 2}}
            << QList<ExpectedLap> {{625, LapTrigger::Distance, 4992, 5000},
                   {625, LapTrigger::Distance, 4992, 5000}, {551, LapTrigger::SessionEnd, 4400, 4400}};
        // Two laps start at second 900. The first of them ends where the next begins and gets no
        // sample, so samples 900 to 1800 all go to the later one.
        QTest::newRow("double press")
            << QList<FitLap> {{0, 900, -1, 0}, {900, 0, -1, 0}, {900, 900, -1, 0}}
            << QList<ExpectedLap> {{900, LapTrigger::Manual, 7192, 7200}, {0, LapTrigger::Manual, 0, 0},
                   {901, LapTrigger::Manual, 7200, 7200}};
        // The device's 12345 m must come through unchanged beside the 7192 m of the samples;
        // neither figure corrects the other.
        QTest::newRow("sums that disagree") << QList<FitLap> {{0, 900, 12345, 0}, {900, 900, -1, 0}}
                                            << QList<ExpectedLap> {{900, LapTrigger::Manual, 7192, 12345},
                                                   {901, LapTrigger::Manual, 7200, 7200}};
        // Without device laps the whole recording becomes a single lap with an unknown trigger:
        // 1800 steps of 8 m are 14400 m.
        QTest::newRow("no laps") << QList<FitLap> {}
                                 << QList<ExpectedLap> {{1801, LapTrigger::Unknown, 14400, qQNaN()}};
    }
    void fitLaps()
    {
        QFETCH(QList<FitLap>, written);
        QFETCH(QList<ExpectedLap>, expected);
        const FileActivities read = fit::decode(fitWithLaps(written));
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        const Activity &a = read->first();
        // Compared with what was written, not with what is expected: for the row without laps the
        // decoder gives none, and only laps::of makes one.
        QCOMPARE(a.laps.size(), written.size());
        const QList<Lap> laps = laps::of(a.recording, a.laps);
        QCOMPARE(laps.size(), expected.size());
        // Holds the end of the previous lap, which has to be the start of the next one.
        qsizetype next = 0;
        for (qsizetype i = 0; i < laps.size(); ++i) {
            const Lap &lap = laps[i];
            const ExpectedLap &e = expected[i];
            QCOMPARE(lap.number, int(i) + 1);
            QCOMPARE(lap.from, next); // the laps cover the ride without gap or overlap
            QCOMPARE(lap.to - lap.from, e.samples);
            QCOMPARE(lap.isEmpty(), e.samples == 0);
            next = lap.to;
            QCOMPARE(lap.device.trigger, e.trigger);
            QCOMPARE(lap.written, !written.isEmpty());
            // One metre of tolerance absorbs rounding but is less than a step of 8 m, so a lap
            // with one sample too many or too few still fails.
            QVERIFY2(
                std::abs(lap.figures.metres - e.metres) < 1, qPrintable(QString::number(lap.figures.metres)));
            if (std::isnan(e.deviceMetres))
                QVERIFY(std::isnan(lap.device.metres));
            else
                QCOMPARE(lap.device.metres, e.deviceMetres);
            // An empty lap has to leave here, since the checks below read the samples at from and
            // to - 1. In the double press both ends are 900, and sample 899 belongs to the lap
            // before.
            if (lap.isEmpty()) {
                QVERIFY(std::isnan(lap.figures.averagePower));
                continue;
            }
            // The lap's start time of day and the figures of its own samples.
            QCOMPARE(lap.figures.start, rideStart.addSecs(qint64(a.recording.time[lap.from])));
            // The end is exclusive, so a lap up to 900 lies wholly in the 200 W half. A lap across
            // the middle, such as 625 to 1250, has a mixed average and is not checked.
            const double power = lap.to <= 900 ? 200 : lap.from >= 900 ? 300 : qQNaN();
            if (!std::isnan(power))
                QCOMPARE(lap.figures.averagePower, power);
            // The pulse never falls, so the highest value is that of the last sample: a lap ending
            // at 600 has sample 599 last and gives 129.
            QCOMPARE(lap.figures.maxHeartRate, 120 + std::floor(a.recording.time[lap.to - 1] / 60));
            // The samples never go above 300 W, so 400 can only be the device's own figure.
            if (lap.written) {
                QCOMPARE(lap.device.averageHeartRate, 150.0);
                QCOMPARE(lap.device.maxPower, 400.0);
            }
        }
        // Closes the chain of laps: the last one must reach the end of the recording.
        QCOMPARE(next, a.recording.size());
    }

    void tcxLaps()
    {
        // Two laps of three points each; the second pressed by distance.
        QString tcx = u"<?xml version=\"1.0\"?><TrainingCenterDatabase "
                      "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">"
                      "<Activities><Activity Sport=\"Biking\"><Id>2024-06-01T07:00:00Z</Id>"_s;
        for (int lap = 0; lap < 2; ++lap) {
            tcx += u"<Lap StartTime=\"2024-06-01T07:0%1:00Z\"><TotalTimeSeconds>120</TotalTimeSeconds>"
                   "<DistanceMeters>%2</DistanceMeters><AverageHeartRateBpm><Value>%3</Value></"
                   "AverageHeartRateBpm>"
                   "<MaximumHeartRateBpm><Value>160</Value></MaximumHeartRateBpm><TriggerMethod>%4</"
                   "TriggerMethod>"
                   "<Track>"_s.arg(lap * 2)
                       .arg(lap == 0 ? 1000 : 900)
                       .arg(140 + lap)
                       .arg(lap == 0 ? u"Manual"_s : u"Distance"_s);
            // Points lie at seconds 0, 20 and 40, padded to two digits to make a valid time. The
            // second lap has distances 1000, 1400 and 1800 and pulses 140 to 142.
            for (int p = 0; p < 3; ++p)
                tcx += u"<Trackpoint><Time>2024-06-01T07:0%1:%2Z</Time><DistanceMeters>%3</DistanceMeters>"
                       "<HeartRateBpm><Value>%4</Value></HeartRateBpm></Trackpoint>"_s.arg(lap * 2)
                           .arg(p * 20, 2, 10, QLatin1Char('0'))
                           .arg(lap * 1000 + p * 400)
                           .arg(130 + 10 * lap + p);
            tcx += u"</Track></Lap>"_s;
        }
        tcx += u"</Activity></Activities></TrainingCenterDatabase>"_s;
        const FileActivities read = trackfile::readXml(tcx.toUtf8(), u"TCX");
        QVERIFY(read);
        const Activity &a = read->first();
        QCOMPARE(a.laps.size(), 2);
        QCOMPARE(a.laps[1].start, rideStart.addSecs(120));
        QCOMPARE(a.laps[0].trigger, LapTrigger::Manual);
        QCOMPARE(a.laps[1].trigger, LapTrigger::Distance);
        QCOMPARE(a.laps[1].metres, 900.0);
        QCOMPARE(a.laps[1].averageHeartRate, 141.0);
        QCOMPARE(a.laps[0].maxHeartRate, 160.0);
        const QList<Lap> laps = laps::of(a.recording, a.laps);
        QCOMPARE(laps.size(), 2);
        // The end is exclusive: points 0 to 2 belong to the first lap, and the second begins at 3.
        QCOMPARE(laps[0].to, 3);
        QCOMPARE(laps[1].from, 3);
        // The highest pulse of the lap's own points, although the file claims 160 for both laps.
        QCOMPARE(laps[1].figures.maxHeartRate, 142.0);
        QCOMPARE(laps[1].figures.metres, 800.0); // the samples' own, beside the device's 900
    }

    void gpxHasOneLap()
    {
        const QByteArray gpx = "<?xml version=\"1.0\"?><gpx version=\"1.1\" "
                               "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>"
                               "<trkpt lat=\"48\" lon=\"11\"><time>2024-06-01T07:00:00Z</time></trkpt>"
                               "<trkpt lat=\"48.01\" lon=\"11\"><time>2024-06-01T07:05:00Z</time></trkpt>"
                               "</trkseg></trk></gpx>";
        const FileActivities read = trackfile::readXml(gpx, u"GPX");
        QVERIFY(read);
        QVERIFY(read->first().laps.isEmpty());
        const QList<Lap> laps = laps::of(read->first().recording, {});
        QCOMPARE(laps.size(), 1);
        QVERIFY(!laps[0].written);
        QCOMPARE(laps[0].to, 2);
        // A recording without samples gives no lap at all, not one empty lap.
        QVERIFY(laps::of(Recording(), {}).isEmpty());
    }

    void storedForm()
    {
        DeviceLap lap;
        lap.start = rideStart;
        lap.trigger = LapTrigger::Distance;
        lap.metres = 5000;
        lap.averagePower = 212.5;
        const Result<DeviceLap> back = laps::fromJson(laps::toJson(lap));
        QVERIFY(back);
        QCOMPARE(back->start, lap.start);
        QCOMPARE(back->trigger, lap.trigger);
        QCOMPARE(back->metres, 5000.0);
        QCOMPARE(back->averagePower, 212.5);
        // A figure that was never set must come back as NaN; a 0 would pass for a measured value.
        QVERIFY(std::isnan(back->maxPower));
        QVERIFY(!laps::fromJson("[1]"));
        // A trigger number outside the known ones is refused instead of being turned into some lap
        // trigger.
        QVERIFY(!laps::fromJson(R"({"trigger":99})"));
    }
};

// Runs the tests with a QCoreApplication only. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(LapsTest)
#include "laps_test.moc"
