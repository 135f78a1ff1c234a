// GPX and TCX files of our own, worked out by hand (tests/fixtures/track/README.md),
// the ride made from an activity, and bad XML of every kind.

#include "common/fitwriter.h"
#include "common/sourcepath.h"
#include "common/trackwriter.h"
#include "core/importedride.h"
#include "core/ridefigures.h"
#include "core/trackfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Resolves against the source tree, so the tests don't depend on the directory they are started
// from.
QString fixture(const QString &name)
{
    return sourcePath(u"tests/fixtures/track/"_s + name);
}

// Passed to the import explicitly, so the expected dates follow from this zone and not from the
// machine's. It is built before main, which is why initTestCase checks that it is valid.
const QTimeZone berlin("Europe/Berlin");

// Four seconds of a ride with a value in every column, each in the resolution every
// format keeps; a cadence and a power of 0 are values, a temperature below zero keeps its
// sign. For the compressed form of FIT: the low byte of the second speed is 0xFF, the third
// distance's high byte is 0xFF (4088/16 m), the fourth rolls over past 256 m.
Recording everyColumn()
{
    // Latitude rises while longitude falls by the same step, so swapped coordinates or a lost sign
    // show. The altitudes are multiples of 0.2 m and the distances of 1/16 m, which makes them
    // exact in the FIT fields: 300.2 becomes (300.2 + 500) * 5 = 4001. The fourth distance, 264 *
    // 16 = 4224, no longer fits in 12 bits and leaves 128, which is 8 m.
    return {.start = QDateTime(QDate(2024, 6, 1), QTime(7, 0), QTimeZone::utc()),
        .time = {0, 1, 2, 3},
        .lat = {48.0, 48.0 + 0.0001, 48.0 + 2 * 0.0001, 48.0 + 3 * 0.0001},
        .lon = {11.0, 11.0 - 0.0001, 11.0 - 2 * 0.0001, 11.0 - 3 * 0.0001},
        .altitude = {300.2, 300.4, 300.8, 301.0},
        .distance = {0, 8.5, 255.5, 264},
        .speed = {8.5, 10.23, 8.25, 8.5},
        .heartRate = {120, 131, 135, 140},
        .cadence = {85, 90, 0, 92},
        .power = {240, 260, 0, 255},
        .temperature = {2, -1, -5, 0},
        .timer = {}};
}

} // namespace

// Qt Test calls initTestCase first and cleanupTestCase last, and runs each other slot once per row
// of the _data slot that shares its name. The only state kept between slots is the saved TZ
// setting; rides and documents are built anew in each test.
class TrackFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The files are read on a machine east of UTC, so that a time taken as the machine's
    // own local time instead of UTC shows.
    void initTestCase()
    {
        // Checked up front, so a missing fixture is reported by its name instead of as a failed
        // read later.
        for (const char *name : {"stop-with-pulse.gpx", "midnight.gpx", "two-laps.tcx"})
            QVERIFY2(QFile::exists(fixture(QLatin1String(name))), name);
        QVERIFY(berlin.isValid());
        // Saved before it is overwritten. qgetenv gives an empty array both for an unset variable
        // and for an empty one, so whether it was set is kept separately.
        m_zone = qgetenv("TZ");
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        // The C library keeps the zone it read earlier; without tzset the new TZ might not take
        // effect.
        tzset();
        // Proves that the switch took hold: on 1 May Berlin has summer time, two hours ahead of
        // UTC. If it had not, the tests for times without a zone could pass by accident.
        QCOMPARE(QDateTime(QDate(2024, 5, 1), QTime(12, 0)).offsetFromUtc(), 2 * 3600);
    }
    void cleanupTestCase()
    {
        // An unset variable must be removed again, because an empty TZ is not the same as none.
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

    void haversineOnAMeridian()
    {
        // Along a meridian the result is radius times angle: 6371000 m * 0.01 * pi / 180 =
        // 1111.949 m. Comparing whole millimetres pins the radius as well as the formula. The
        // tests below that use steps of 0.01 degrees rest on this number.
        QCOMPARE(qRound(trackfile::haversine(48.0, 11.0, 48.01, 11.0) * 1000), 1111949);
        QCOMPARE(trackfile::haversine(48.0, 11.0, 48.0, 11.0), 0.0);
    }

    // A pulsMax of 0 and an empty sport are what a ride gets when its file gives neither. The km
    // are rounded to a tenth, so the 3335.85 m checked in gpxFigures appear here as 3.3.
    void rides_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<double>("km");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("pulsMax");
        QTest::addColumn<QString>("sport");
        QTest::addRow("gpx 1.1, pulse, long stop")
            << u"stop-with-pulse.gpx"_s << QDate(2024, 5, 1) << 3.3 << 12 << 150 << u"cycling"_s;
        QTest::addRow("gpx 1.0 across midnight")
            << u"midnight.gpx"_s << QDate(2024, 6, 30) << 22.2 << 40 << 0 << QString();
        QTest::addRow("tcx laps summed")
            << u"two-laps.tcx"_s << QDate(2024, 5, 4) << 30.0 << 60 << 171 << u"cycling"_s;
    }
    void rides()
    {
        QFETCH(QString, file);
        const QList<ImportRow> rows = rowsOfFile(fixture(file), berlin);
        // Guards first(), which must not be called on an empty list. Only the first row is looked
        // at here; the second activity of two-laps.tcx is covered by tcxRunIsNoRide.
        QVERIFY(!rows.isEmpty());
        const ImportRow &r = rows.first();
        QCOMPARE(r.state, ImportRow::State::New);
        QVERIFY(r.checked);
        QTEST(r.ride.datum, "datum");
        QTEST(r.ride.km, "km");
        QTEST(r.ride.minutes, "minutes");
        QTEST(r.ride.pulsMax, "pulsMax");
        QTEST(r.ride.sport, "sport");
        // The note is the bare file name, although the whole path was passed in.
        QCOMPARE(r.ride.notizen, file);
    }

    void gpxFigures()
    {
        // Looks at the same file one layer lower, before rounding to km and minutes, so an error
        // in the figures can be told from one in the conversion to a ride.
        const FileActivities read = trackfile::readFile(fixture(u"stop-with-pulse.gpx"_s));
        QVERIFY(read);
        const RideFigures f = ridefigures::of((*read)[0].recording);
        QCOMPARE(qRound(f.metres * 100), 333585);
        // 12 minutes of riding; the long stop in the file must not be in the moving time.
        QCOMPARE(f.movingSeconds, 720.0);
        QCOMPARE((*read)[0].start, QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()));
    }

    // Small documents where one value decides: the step between two segments is no
    // distance, a point's power is read under either name its extension gives it, a time
    // without zone is UTC and one with an offset is moved by it, the highest lap pulse
    // counts whichever lap has it, the earliest lap start starts the activity, and only a
    // lap's own DistanceMeters is its distance.
    void documents_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<double>("metres");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("maxHeartRate");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<double>("maxPower");
        // Builds one timed track point. The longitude is fixed at 11, so distances run along a
        // meridian and 0.01 degrees of latitude are 1111.95 m. The zone is a separate argument
        // because it is appended to the time as text.
        const auto point = [](const char *lat, const char *time, const QByteArray &extensions = {},
                               const char *zone = "Z") -> QByteArray {
            return QByteArray("<trkpt lat=\"") + lat + "\" lon=\"11\"><time>2024-05-01T" + time + zone
                + "</time>"
                + (extensions.isEmpty() ? QByteArray() : "<extensions>" + extensions + "</extensions>")
                + "</trkpt>";
        };
        // Each segment covers 0.01 degrees in 240 s, giving 2 * 1111.95 m and 480 s. Joining the
        // segments would add a third step of 1111.95 m and the 360 s between 10:04 and 10:10.
        const QByteArray gpx = QByteArray("<gpx version=\"1.1\"><trk><trkseg>") + point("48.00", "10:00:00")
            + point("48.01", "10:04:00") + "</trkseg><trkseg>" + point("48.02", "10:10:00")
            + point("48.03", "10:14:00") + "</trkseg></trk></gpx>";
        const auto utc = [](int hour, int minute) {
            return QDateTime(QDate(2024, 5, 4), QTime(hour, minute), QTimeZone::utc());
        };
        QTest::addRow("gpx, two segments 0,01 degrees apart")
            << gpx << 2 * 1111.95 << 480.0 << 0
            << QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()) << qQNaN();
        for (const char *element : {"power", "pwr:PowerInWatts"}) {
            // The first arg() fills both places of %1, so the opening and closing tags agree,
            // prefix included.
            const auto watts
                = [&](int value) { return u"<%1>%2</%1>"_s.arg(QLatin1String(element)).arg(value).toUtf8(); };
            // The pwr prefix has to be declared on the root, or a reader that knows namespaces
            // would reject the second variant as malformed. The larger of 240 and 260 W is
            // expected.
            QTest::addRow("gpx, power as <%s>", element)
                << "<gpx version=\"1.1\" xmlns:pwr=\"http://www.garmin.com/xmlschemas/PowerExtension/v1\">"
                   "<trk><trkseg>"
                    + point("48.00", "10:00:00", watts(240)) + point("48.01", "10:04:00", watts(260))
                    + "</trkseg></trk></gpx>"
                << 1111.95 << 240.0 << 0 << QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())
                << 260.0;
        }
        // A point out of order is left out, and the next is measured from the last point kept.
        QTest::addRow("gpx, a point before the last left out")
            << "<gpx version=\"1.1\"><trk><trkseg>" + point("48.00", "10:00:00") + point("48.01", "10:04:00")
                + point("49.00", "10:02:00") + point("48.02", "10:08:00") + "</trkseg></trk></gpx>"
            << 2 * 1111.95 << 480.0 << 0 << QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())
            << qQNaN();
        // Both variants mean 08:00 UTC: 10:00 with +02:00 is moved back two hours, and 08:00
        // without a zone is taken as it stands. Read as Berlin time, the latter would become
        // 06:00, which is why initTestCase sets TZ.
        for (const auto &[zone, from, to] :
            {std::tuple {"", "08:00:00", "08:04:00"}, std::tuple {"+02:00", "10:00:00", "10:04:00"}})
            QTest::addRow("gpx, times %s", *zone ? "with an offset" : "without zone")
                << "<gpx version=\"1.1\"><trk><trkseg>" + point("48.00", from, {}, zone)
                    + point("48.01", to, {}, zone) + "</trkseg></trk></gpx>"
                << 1111.95 << 240.0 << 0 << QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc())
                << qQNaN();
        // Every lap has the same 600 s and 5000 m, so the totals show how many laps were counted.
        // An empty startTime leaves out the attribute altogether.
        const auto lap
            = [](const QByteArray &startTime, int pulse, const QByteArray &more = {}) -> QByteArray {
            return "<Lap"
                + (startTime.isEmpty() ? QByteArray() : " StartTime=\"2024-05-04T" + startTime + "Z\"")
                + "><TotalTimeSeconds>600</TotalTimeSeconds><DistanceMeters>5000</DistanceMeters>"
                  "<MaximumHeartRateBpm><Value>"
                + QByteArray::number(pulse) + "</Value></MaximumHeartRateBpm>" + more + "</Lap>";
        };
        // An empty id leaves out the Id element, so the start has to come from the laps.
        const auto tcx = [](const QByteArray &id, const QByteArray &laps) -> QByteArray {
            return "<TrainingCenterDatabase><Activities><Activity Sport=\"Biking\">"
                + (id.isEmpty() ? QByteArray() : "<Id>2024-05-04T" + id + "Z</Id>") + laps
                + "</Activity></Activities></TrainingCenterDatabase>";
        };
        QTest::addRow("tcx, the first lap's pulse the highest")
            << tcx("07:00:00", lap("07:00:00", 171) + lap("07:10:00", 160)) << 10000.0 << 1200.0 << 171
            << utc(7, 0) << qQNaN();
        // The lap listed first starts later but has the higher pulse, so taking start and pulse
        // from one and the same lap gives a wrong value whichever lap is chosen.
        QTest::addRow("tcx without Id, the laps out of order")
            << tcx({}, lap("07:10:00", 160) + lap("07:00:00", 150)) << 10000.0 << 1200.0 << 160 << utc(7, 0)
            << qQNaN();
        // The lap without a start still counts in full: its 5000 m and 600 s are in the totals,
        // and its pulse of 160 is the highest.
        QTest::addRow("tcx, a lap without start time") << tcx("07:00:00", lap("07:00:00", 150) + lap({}, 160))
                                                       << 10000.0 << 1200.0 << 160 << utc(7, 0) << qQNaN();
        QTest::addRow("tcx, a lap's other values are no distance") << tcx("07:00:00",
            lap("07:00:00", 150,
                "<MaximumSpeed>12.5</MaximumSpeed><Calories>512</Calories><Intensity>Active</Intensity>"))
                                                                   << 5000.0 << 600.0 << 150 << utc(7, 0)
                                                                   << qQNaN();
    }
    void documents()
    {
        // The other columns are fetched by QTEST under their names; metres is fetched by hand
        // because it is compared after rounding to centimetres. The haversine gives 1111.949 m and
        // the rows say 1111.95, which are both 111195 cm.
        QFETCH(QByteArray, xml);
        const FileActivities read = trackfile::readXml(xml);
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        QFETCH(double, metres);
        QCOMPARE(qRound((*read)[0].metres * 100), qRound(metres * 100));
        QTEST((*read)[0].seconds, "seconds");
        QTEST((*read)[0].maxHeartRate, "maxHeartRate");
        QTEST((*read)[0].start, "start");
        // Rows without power expect NaN. Qt's comparison of doubles takes two NaNs as equal, where
        // a plain == would fail.
        QTEST((*read)[0].figures.maxPower, "maxPower");
    }

    // Each column a format carries comes back as it was written, whatever element or field
    // holds it (Recording::column; a GPX file has no speed and no distance of its own, a TCX
    // file no temperature).
    void everyColumnReadBack_data()
    {
        // The numbers in columns are those Recording::column takes: 3 is altitude, 4 distance, 5
        // speed and 9 temperature. Each row lists only what its bytes carry, so a column that a
        // format lacks is not checked.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<int>>("columns");
        const Recording r = everyColumn();
        const quint32 t0 = fitTime(r.start);
        FitWriter fit;
        fit.records(0, r);
        QTest::addRow("FIT") << fit.file() << u"FIT"_s << QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9};
        FitWriter enhanced; // enhanced_altitude, enhanced_speed
        // Describes the record message once; the values given to data() below must come in the
        // order of these fields, with the timestamp (253) first.
        enhanced.define(0, 20, {{253, 4}, {78, 4}, {73, 4}});
        // Altitude is stored as (metres + 500) * 5 and speed in thousandths, so 300.2 m becomes
        // 4001 and 8.5 m/s becomes 8500. lround matters because a product just below the whole
        // number would be cut to one less.
        for (int i = 0; i < 4; ++i)
            enhanced.data(0,
                {t0 + quint32(i), quint32(std::lround((r.altitude[i] + 500) * 5)),
                    quint32(std::lround(r.speed[i] * 1000))});
        QTest::addRow("FIT, enhanced altitude and speed") << enhanced.file() << u"FIT"_s << QList<int> {3, 5};
        FitWriter compressed; // compressed_speed_distance
        compressed.define(0, 20, {{253, 4}, {8, 3}});
        // Speed in hundredths takes the low 12 bits and distance in sixteenths of a metre the 12
        // above: 10.23 m/s is 1023, or 0x3FF. The mask drops what doesn't fit, so the distances
        // are written as 0, 8.5, 255.5 and 8 m, and the reader has to notice the drop and add 256
        // m to get 264.
        for (int i = 0; i < 4; ++i)
            compressed.data(0,
                {t0 + quint32(i),
                    quint32(std::lround(r.speed[i] * 100))
                        | (quint32(std::lround(r.distance[i] * 16)) & 0xFFF) << 12});
        QTest::addRow("FIT, compressed speed and distance")
            << compressed.file() << u"FIT"_s << QList<int> {4, 5};
        QTest::addRow("GPX") << trackwriter::gpx(r) << u"GPX"_s << QList<int> {1, 2, 3, 6, 7, 8, 9};
        QTest::addRow("TCX") << trackwriter::tcx(r, 3, r.distance.last()) << u"TCX"_s
                             << QList<int> {1, 2, 3, 4, 5, 6, 7, 8};
    }
    // Start and time must agree exactly, since every format here can hold whole seconds. The other
    // columns may differ by 1e-6, because they pass through scaled integers or decimal text; a FIT
    // position, for one, has steps of about 8.4e-8 degrees.
    void everyColumnReadBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QFETCH(QList<int>, columns);
        const FileActivities read = trackfile::readBytes(bytes, format);
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        const Recording &back = read->first().recording;
        const Recording written = everyColumn();
        QCOMPARE(back.start, written.start);
        QCOMPARE(back.time, written.time);
        for (int c : columns) {
            // Comes before the loop, which reads back.column(c) at each position of the written
            // recording.
            QCOMPARE(back.column(c).size(), written.size());
            for (qsizetype i = 0; i < written.size(); ++i)
                QVERIFY2(std::abs(back.column(c)[i] - written.column(c)[i]) < 1e-6,
                    qPrintable(u"column %1, sample %2: %3"_s.arg(c).arg(i).arg(back.column(c)[i])));
        }
    }

    // A run is still listed with its distance and sport, so the user can see it, but it is not
    // checked for import.
    void tcxRunIsNoRide()
    {
        const QList<ImportRow> rows = rowsOfFile(fixture(u"two-laps.tcx"_s), berlin);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].state, ImportRow::State::NotCycling);
        QVERIFY(!rows[1].checked);
        QCOMPARE(rows[1].ride.km, 5.0);
        QCOMPARE(rows[1].ride.sport, u"running"_s);
    }

    // The ride's date is the local day of the start; km to a tenth, minutes half up.
    void rideFromActivity_data()
    {
        // The rows sit on both sides of a limit. 22:30 UTC is 00:30 the next day in Berlin.
        // 12349.9 m gives 12.3 km and 12350 m gives 12.4; 89.9 s gives 1 minute and 90 s gives 2.
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<double>("metres");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<double>("km");
        QTest::addColumn<int>("minutes");
        const auto utc
            = [](int h, int m) { return QDateTime(QDate(2024, 6, 30), QTime(h, m), QTimeZone::utc()); };
        QTest::addRow("evening UTC is next day in Berlin")
            << utc(22, 30) << 12349.9 << 89.9 << QDate(2024, 7, 1) << 12.3 << 1;
        QTest::addRow("half a minute rounds up")
            << utc(8, 0) << 12350.0 << 90.0 << QDate(2024, 6, 30) << 12.4 << 2;
        QTest::addRow("nothing") << utc(8, 0) << 0.0 << 0.0 << QDate(2024, 6, 30) << 0.0 << 0;
    }
    void rideFromActivity()
    {
        QFETCH(QDateTime, start);
        QFETCH(double, metres);
        QFETCH(double, seconds);
        Activity a;
        a.start = start;
        a.metres = metres;
        a.seconds = seconds;
        // Marks both figures as given by the file. The test fills in no recording, so there are no
        // samples to work them out from.
        a.metresWritten = a.secondsWritten = true;
        // A name of 60 characters checks that the note is cut to 50.
        const ImportedRide r = toRide(a, QString(60, u'x'), berlin);
        QTEST(r.datum, "datum");
        QTEST(r.km, "km");
        QTEST(r.minutes, "minutes");
        QCOMPARE(r.notizen.size(), 50);
    }

    // The slack is 0.1 km and 1 minute, both inclusive. As doubles, 30.1 - 30.0 is slightly more
    // than 0.1, so a plain comparison with 0.1 would refuse the second row. The day has no slack
    // at all.
    void sameRide_data()
    {
        QTest::addColumn<double>("km");
        QTest::addColumn<double>("minutes");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<bool>("same");
        QTest::addRow("equal") << 30.0 << 60.0 << 0 << true;
        QTest::addRow("0,1 km and 1 min off") << 30.1 << 59.0 << 0 << true;
        QTest::addRow("0,2 km off") << 29.8 << 60.0 << 0 << false;
        QTest::addRow("2 min off") << 30.0 << 62.0 << 0 << false;
        QTest::addRow("other day") << 30.0 << 60.0 << 1 << false;
    }
    void sameRide()
    {
        QFETCH(double, km);
        QFETCH(double, minutes);
        QFETCH(int, dayOffset);
        ImportedRide ride;
        ride.datum = QDate(2024, 5, 4);
        ride.km = 30.0;
        ride.minutes = 60;
        // The leading :: is needed, because inside the class the plain name means this test slot
        // and not the function under test.
        QTEST(::sameRide(ride, DiaryRide {ride.datum.addDays(dayOffset), km, minutes}), "same");
    }

    // Each row expects one particular reason and not merely a failure, so the order of the checks
    // in the reader counts: blank content is Empty and not NotXml, and sound XML with a foreign
    // root is NeitherGpxNorTcx and not BadXml.
    void badXml_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ReadFailure>("reason");
        QTest::addRow("gpx that is no xml") << u"a.gpx"_s << QByteArray("lat;lon;time\n48;11;10:00\n")
                                            << ReadFailure {ReadFailure::Kind::NotXml, u"GPX"_s};
        QTest::addRow("empty tcx") << u"b.TCX"_s << QByteArray("  \n")
                                   << ReadFailure {ReadFailure::Kind::Empty};
        QTest::addRow("other xml") << u"c.gpx"_s << QByteArray("<?xml version=\"1.0\"?><kml/>")
                                   << ReadFailure {ReadFailure::Kind::NeitherGpxNorTcx, u"GPX"_s};
        QTest::addRow("cut short") << u"d.gpx"_s
                                   << QByteArray("<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2024-")
                                   << ReadFailure {ReadFailure::Kind::BadXml, u"GPX"_s, 1};
        QTest::addRow("no points") << u"f.gpx"_s << QByteArray("<gpx version=\"1.1\"><metadata/></gpx>")
                                   << ReadFailure {ReadFailure::Kind::NoTrackPoints};
        // The activity has an Id with a time, yet that alone does not make a ride.
        QTest::addRow("tcx without laps")
            << u"g.tcx"_s
            << QByteArray(
                   "<TrainingCenterDatabase><Activities><Activity Sport=\"Biking\"><Id>2024-05-04T07:00:00Z"
                   "</Id></Activity></Activities></TrainingCenterDatabase>")
            << ReadFailure {ReadFailure::Kind::NoTimedLap};
        // Each entity repeats the one before it ten times: a has 10 characters, e has 100,000, and
        // the ten uses in type would make a million out of a few hundred bytes. The reader has to
        // give up with BadXml.
        QTest::addRow("entity bomb")
            << u"h.gpx"_s
            << QByteArray(
                   "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;"
                   "&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;"
                   "&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><gpx><trk><type>"
                   "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</type></trk></gpx>")
            << ReadFailure {ReadFailure::Kind::BadXml, u"GPX"_s, 1};
    }
    // Goes through a real file, so opening it and judging its name are tested along with the
    // parsing. It is closed before reading so that the bytes are on disk. The directory is removed
    // when dir goes out of scope.
    void badXml()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QList<ImportRow> rows = rowsOfFile(f.fileName());
        // A failed read still gives one row, which carries the reason and is not checked, so the
        // file does not vanish from the list.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].state, ImportRow::State::Unreadable);
        QVERIFY(!rows[0].checked);
        QTEST(rows[0].reason, "reason");
    }

    // A track or route without times was planned, not ridden.
    void plannedRoutes_data()
    {
        // Coordinates without any time give the state Planned, unlike the document in badXml that
        // has no points at all and fails with NoTrackPoints.
        QTest::addColumn<QByteArray>("gpx");
        QTest::newRow("points without time")
            << QByteArray("<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"1.1\" lon=\"2\"/>"
                          "</trkseg></trk></gpx>");
        QTest::newRow("route points")
            << QByteArray("<gpx><rte><rtept lat=\"1\" lon=\"2\"/><rtept lat=\"1.1\" lon=\"2\"/></rte></gpx>");
        QTest::newRow("waypoints") << QByteArray(
            "<gpx><wpt lat=\"1\" lon=\"2\"><name>Hütte</name></wpt></gpx>");
    }
    void plannedRoutes()
    {
        QFETCH(QByteArray, gpx);
        const QList<ImportRow> rows = rowsOf(u"r.gpx"_s, trackfile::readXml(gpx), berlin);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].state, ImportRow::State::Planned);
        QVERIFY(!rows[0].checked);
        // There is no date to enter, so the row must not claim to hold a ride.
        QVERIFY(!rows[0].hasRide());
    }

    // Each track with timed points is a ride of its own; points without a time count for
    // nothing; a number as the track's type is a sport; a ride of nothing is "leer".
    void gpxTracks()
    {
        // A null time leaves out the time element, which makes the point an untimed one.
        const auto point = [](double lat, const char *time) -> QByteArray {
            QByteArray p = "<trkpt lat=\"" + QByteArray::number(lat, 'f', 4) + "\" lon=\"13\">";
            if (time)
                p += QByteArray("<time>") + time + "</time>";
            return p + "</trkpt>";
        };
        // With the untimed point the track would run to 53.0 and back, more than 200 km. Without
        // it, 0.01 degrees in 4 minutes remain: 1112 m, shown as 1.1 km. Type 1 has to come out as
        // cycling.
        QByteArray gpx = "<gpx><trk><type>1</type><trkseg>" + point(52.0, "2024-05-01T08:00:00Z")
            + point(53.0, nullptr) // 111 km away, but without a time: not ridden
            + point(52.01, "2024-05-01T08:04:00Z") + "</trkseg></trk>";
        // The same distance with type 9, which is another sport, so the row is NotCycling and not
        // checked.
        gpx += "<trk><type>9</type><trkseg>" + point(52.0, "2024-05-02T08:00:00Z")
            + point(52.01, "2024-05-02T08:06:00Z") + "</trkseg></trk>";
        // Two points at one place 10 s apart: 0 km and 0 minutes after rounding, so the row is
        // kept as Empty.
        gpx += "<trk><trkseg>" + point(52.0, "2024-05-03T08:00:00Z") + point(52.0, "2024-05-03T08:00:10Z")
            + "</trkseg></trk>";
        // This track has no timed point and gives no row, so the four tracks make three rows.
        gpx += "<trk><trkseg>" + point(52.0, nullptr) + "</trkseg></trk></gpx>";
        const QList<ImportRow> rows = rowsOf(u"t.gpx"_s, trackfile::readXml(gpx), berlin);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].ride.datum, QDate(2024, 5, 1));
        QCOMPARE(rows[0].ride.km, 1.1);
        QCOMPARE(rows[0].ride.minutes, 4);
        QCOMPARE(rows[0].ride.sport, u"cycling"_s);
        QCOMPARE(rows[0].state, ImportRow::State::New);
        QCOMPARE(rows[1].ride.datum, QDate(2024, 5, 2));
        QCOMPARE(rows[1].state, ImportRow::State::NotCycling);
        QCOMPARE(rows[2].ride.datum, QDate(2024, 5, 3));
        QCOMPARE(rows[2].state, ImportRow::State::Empty);
        QVERIFY(rows[0].checked && !rows[1].checked && !rows[2].checked);
    }

    // Rides of one selection: the same as an earlier row by date, km and minutes, or by a
    // start within 2 minutes.
    void sameRideInSelection_data()
    {
        // The rows try the two rules apart. 70 minutes against 60 are outside the slack, so only
        // the start can match: 120 s still does, 121 s does not. An hour's difference or no start
        // at all leaves the decision to the figures, where 30.1 km and 61 minutes pass and 62
        // minutes fail.
        QTest::addColumn<int>("startSeconds"); // -1: no start
        QTest::addColumn<double>("km");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("same");
        QTest::newRow("start 2 minutes later, other minutes") << 120 << 30.0 << 70 << true;
        QTest::newRow("start 121 s later, other minutes") << 121 << 30.0 << 70 << false;
        QTest::newRow("start far off, same figures") << 3600 << 30.0 << 60 << true;
        QTest::newRow("no start, figures within the slack") << -1 << 30.1 << 61 << true;
        QTest::newRow("no start, other figures") << -1 << 30.0 << 62 << false;
    }
    void sameRideInSelection()
    {
        QFETCH(int, startSeconds);
        QFETCH(double, km);
        QFETCH(int, minutes);
        ImportRow first;
        first.ride.datum = QDate(2024, 5, 1);
        first.ride.start = QDateTime(first.ride.datum, QTime(8, 0), QTimeZone::utc());
        first.ride.km = 30.0;
        first.ride.minutes = 60;
        first.checked = true;
        // The copy shares the date and the check mark, so only start, km and minutes can tell the
        // rows apart.
        ImportRow second = first;
        second.ride.start = startSeconds < 0 ? QDateTime() : first.ride.start.addSecs(startSeconds);
        second.ride.km = km;
        second.ride.minutes = minutes;
        QList<ImportRow> rows {first, second};
        // Changes the rows in place. Only the later of two equal rides is marked and loses its
        // check; the first stays New, so one of them is still imported.
        markInSelection(rows);
        QFETCH(bool, same);
        QCOMPARE(rows[1].state == ImportRow::State::InSelection, same);
        QCOMPARE(rows[1].checked, !same);
        QCOMPARE(rows[0].state, ImportRow::State::New);
    }

private:
    QByteArray m_zone;
    // Tells cleanupTestCase whether to put m_zone back or to remove TZ, which an empty m_zone
    // alone could not.
    bool m_hadZone = false;
};

// Runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TrackFileTest)
#include "trackfile_test.moc"
