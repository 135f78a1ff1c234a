// The samples of real device files and the figures worked out from them, against the figures
// the devices wrote themselves (tests/fixtures/devices/README.md); the same ride in three
// formats; the stored form of the samples.

#include "common/fitwriter.h"
#include "common/sourcepath.h"
#include "common/testfiles.h"
#include "common/trackwriter.h"
#include "core/fitdecoder.h"
#include "core/importedride.h"
#include "core/ridefigures.h"
#include "core/trackfile.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString &path)
{
    return sourcePath(u"tests/fixtures/"_s + path);
}

FileActivities readFixture(const QString &path)
{
    [&] { QVERIFY2(QFile::exists(fixture(path)), qPrintable(path)); }();
    return trackfile::readFile(fixture(path));
}

bool sameColumn(const QList<double> &a, const QList<double> &b, double resolution)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::isnan(a[i]) != std::isnan(b[i]) || (!std::isnan(a[i]) && std::abs(a[i] - b[i]) > resolution))
            return false;
    return true;
}

Recording sample()
{
    Recording r;
    r.start = QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc());
    for (int i = 0; i < 5; ++i) {
        r.appendTime(i * 2.5);
        r.setLast(r.heartRate, 120 + i);
    }
    r.setLast(r.power, 250);
    return r;
}

// A ride as the tests build it: one sample a second from 7:00 on 1 June 2024.
Recording ride()
{
    Recording r;
    r.start = QDateTime(QDate(2024, 6, 1), QTime(7, 0), QTimeZone::utc());
    return r;
}

// The first activity of a FIT file made by the tests' writer: the recording's records and
// whatever `extra` adds (laps, events).
Activity viaFit(const Recording &r, const std::function<void(FitWriter &, quint32 t0)> &extra = {})
{
    FitWriter w;
    w.records(0, r);
    if (extra)
        extra(w, fitTime(r.start));
    const FileActivities read = fit::decode(w.file());
    [&] { QVERIFY(read); }();
    return read ? read->first() : Activity();
}

// The same through the GPX or TCX writer and reader.
Activity viaFormat(const Recording &r, const QString &format)
{
    if (format == u"FIT"_s)
        return viaFit(r);
    const FileActivities read = trackfile::readXml(
        format == u"GPX"_s ? trackwriter::gpx(r) : trackwriter::tcx(r, r.time.last(), 0), format);
    [&] { QVERIFY(read); }();
    return read ? read->first() : Activity();
}

// A small reproducible noise in [-1, 1].
double noise(quint32 &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1 << 23) - 1.0;
}

// A ride northwards at `speed` m/s for `seconds`, with all columns steady.
Recording steadyRide(int seconds, double speed = 8)
{
    Recording r = ride();
    for (int i = 0; i <= seconds; ++i) {
        r.appendTime(i);
        r.setLast(r.lat, 48.0 + i * speed / 111195.0);
        r.setLast(r.lon, 11.0);
        r.setLast(r.distance, i * speed);
        r.setLast(r.speed, speed);
        r.setLast(r.altitude, 300 + 20 * std::sin(i / 60.0));
        r.setLast(r.heartRate, 140);
        r.setLast(r.cadence, 90);
        r.setLast(r.power, 200);
        r.setLast(r.temperature, 20);
    }
    return r;
}

} // namespace

Q_DECLARE_METATYPE(Recording)

class RideFiguresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Moving time, distance and ascent against each ride's session (fixture x figure x tolerance).
    void againstTheSession_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("session");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<double>("tolerance"); // relative
        const double timer = 0.02, ascent = 0.05, distance = 0.02;
        const QList<std::pair<const char *, int>> rides = {{"devices/garmin-edge530-ride.fit", 0},
            {"devices/zwift-turbo.fit", 0}, {"devices/garmin-fenix6-turbo.fit", 0},
            {"devices/null_compressed_speed_dist.fit", 0}, {"devices/0134902991.fit", 0},
            {"devices/tomtom-runner3-ride.fit", 0}, {"fit/garmin-edge-820-bike.fit", 0},
            {"fit/garmin-fenix-5-bike.fit", 0}, {"fit/sample_mulitple_header.fit", 2}};
        for (const auto &[file, session] : rides) {
            QTest::addRow("%s moving time", file)
                << QString::fromLatin1(file) << session << u"moving"_s << timer;
            QTest::addRow("%s distance", file)
                << QString::fromLatin1(file) << session << u"metres"_s << distance;
        }
        // Barometric and virtual heights; the session's ascent of other makers' files follows
        // rules of their own (README).
        for (const char *file : {"devices/garmin-edge530-ride.fit", "devices/zwift-turbo.fit"})
            QTest::addRow("%s ascent", file) << QString::fromLatin1(file) << 0 << u"ascent"_s << ascent;
    }
    void againstTheSession()
    {
        QFETCH(QString, file);
        QFETCH(int, session);
        QFETCH(QString, figure);
        QFETCH(double, tolerance);
        const FileActivities read = readFixture(file);
        QVERIFY(read);
        const Activity &a = read->at(session);
        QVERIFY(a.recording.size() > 10);
        const RideFigures f = ridefigures::of(a.recording);
        double mine = 0, theirs = 0;
        if (figure == u"moving"_s) {
            mine = f.movingSeconds;
            theirs = a.seconds;
        } else if (figure == u"metres"_s) {
            mine = f.metres;
            theirs = a.metres;
        } else {
            mine = f.ascent;
            theirs = a.ascentWritten;
        }
        const QByteArray says = QByteArray::number(mine) + " against " + QByteArray::number(theirs);
        QVERIFY2(std::abs(mine - theirs) <= tolerance * theirs + 1e-9, says);
    }

    // The other figures on a ride with all streams: plausible and consistent.
    void figuresOfARide()
    {
        const FileActivities read = readFixture(u"devices/zwift-turbo.fit"_s);
        QVERIFY(read);
        const Activity &a = read->first();
        const RideFigures f = ridefigures::of(a.recording);
        QVERIFY(
            std::abs(f.start.secsTo(a.start)) <= 1); // the first record, a second after the session's start
        QCOMPARE(f.maxHeartRate, double(a.maxHeartRate));
        QVERIFY(f.averageHeartRate > 100 && f.averageHeartRate < f.maxHeartRate);
        QVERIFY(f.averagePower > 100 && f.averagePower < f.maxPower);
        QCOMPARE(f.workKilojoules, f.averagePower * f.movingSeconds / 1000.0);
        QVERIFY(f.averageCadence > 50 && f.averageCadence < 120);
        QVERIFY(std::abs(f.averageSpeed - f.metres / f.movingSeconds) < 1e-9);
        QVERIFY(f.maxSpeed > f.averageSpeed);
        QVERIFY(f.elapsedSeconds >= f.movingSeconds);
        QVERIFY(f.descent > 0);
        // The histogram holds every moving second that has a heart rate.
        double seconds = 0, weighted = 0;
        for (qsizetype i = 0; i < f.heartRateSeconds.size(); ++i) {
            seconds += f.heartRateSeconds[i];
            weighted += f.heartRateSeconds[i] * (f.heartRateLowest + i);
        }
        QVERIFY(seconds > 0.95 * f.movingSeconds && seconds <= f.movingSeconds + 1e-6);
        QVERIFY(std::abs(weighted / seconds - f.averageHeartRate) < 1.0);
        QCOMPARE(f.heartRateLowest + f.heartRateSeconds.size() - 1, a.maxHeartRate);
        QCOMPARE(f.startClock(QTimeZone("Europe/Berlin")), QTime(20, 52, 52));
    }

    // Figures the session did not write come from the samples; those it wrote stay.
    void sessionFiguresStay()
    {
        const FileActivities edge = readFixture(u"devices/garmin-edge530-ride.fit"_s);
        QVERIFY(edge);
        const ImportedRide ride = toRide(edge->first(), u"e.fit"_s, QTimeZone::utc());
        QCOMPARE(ride.km, 38.8); // total_distance
        QCOMPARE(ride.minutes, 144); // total_timer_time 8 611 s
        QVERIFY(!edge->first().maxHeartRateWritten);
        QCOMPARE(ride.pulsMax, 0); // no heart-rate sensor: nothing to take from the samples either

        // A file without a session: everything from the records.
        FitWriter w;
        w.define(0, 20, {{253, 4}, {3, 1}, {5, 4}});
        for (int i = 0; i <= 600; ++i)
            w.data(0, {quint32(1000000000 + i), quint32(100 + i % 50), quint32(i * 500)});
        const FileActivities bare = fit::decode(w.file());
        QVERIFY(bare);
        const ImportedRide fromRecords = toRide(bare->first(), u"b.fit"_s, QTimeZone::utc());
        QCOMPARE(fromRecords.km, 3.0);
        QCOMPARE(fromRecords.minutes, 10);
        QCOMPARE(fromRecords.pulsMax, 149);
    }

    // The same ride as FIT, GPX and TCX: the same minutes within 1, one "neu" row.
    void sameRideInThreeFormats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Edge 530") << u"devices/garmin-edge530-ride.fit"_s;
        QTest::newRow("TomTom") << u"devices/tomtom-runner3-ride.fit"_s;
        QTest::newRow("Zwift") << u"devices/zwift-turbo.fit"_s;
    }
    void sameRideInThreeFormats()
    {
        QFETCH(QString, file);
        const FileActivities fit = readFixture(file);
        QVERIFY(fit);
        const Activity &a = fit->first();
        const FileActivities gpx = trackfile::readXml(trackwriter::gpx(a.recording));
        const FileActivities tcx = trackfile::readXml(trackwriter::tcx(a.recording, a.seconds, a.metres));
        QVERIFY(gpx);
        QVERIFY(tcx);
        const double minutes = ridefigures::of(a.recording).movingSeconds / 60;
        for (const FileActivities *other : {&gpx, &tcx}) {
            const double theirs = ridefigures::of((*other)->first().recording).movingSeconds / 60;
            QVERIFY2(std::abs(theirs - minutes) <= 1.0,
                qPrintable(u"%1 against %2 minutes"_s.arg(theirs).arg(minutes)));
        }
        QList<ImportRow> rows = rowsOf(u"f.fit"_s, fit, QTimeZone::utc())
            + rowsOf(u"f.gpx"_s, gpx, QTimeZone::utc()) + rowsOf(u"f.tcx"_s, tcx, QTimeZone::utc());
        markInSelection(rows);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].state, ImportRow::State::New);
        QCOMPARE(rows[1].state, ImportRow::State::InSelection);
        QCOMPARE(rows[2].state, ImportRow::State::InSelection);
        QVERIFY(rows[0].checked && !rows[1].checked && !rows[2].checked);
    }

    // Worked examples of the README: riding time with a short and a long stop, the hysteresis.
    void workedExample()
    {
        Recording r;
        r.start = QDateTime(QDate(2024, 6, 1), QTime(7, 0), QTimeZone::utc());
        double metres = 0;
        const auto ride = [&](double seconds, double speed) {
            r.appendTime(r.isEmpty() ? 0 : r.time.last() + seconds);
            metres += seconds * speed;
            r.setLast(r.distance, metres);
        };
        ride(0, 0);
        for (int i = 0; i < 60; ++i)
            ride(1, 8); // a minute at 28,8 km/h
        for (int i = 0; i < 8; ++i)
            ride(1, 0); // 8 s at the lights: counts
        for (int i = 0; i < 60; ++i)
            ride(1, 8);
        ride(600, 0); // 10 minutes at the café, auto-pause: left out
        for (int i = 0; i < 60; ++i)
            ride(1, 8);
        ride(120, 5); // 2 minutes in a tunnel without a signal, ridden through: counts
        const RideFigures f = ridefigures::of(r);
        QCOMPARE(f.movingSeconds, 60 + 8 + 60 + 60 + 120.0);
        QCOMPARE(f.elapsedSeconds, 60 + 8 + 60 + 600 + 60 + 120.0);
        QCOMPARE(f.metres, 180 * 8 + 120 * 5.0);

        Recording hills;
        for (const double h : {100.0, 100.4, 99.8, 100.6, 103.0, 102.5, 104.0, 103.2, 100.0, 100.8, 100.2})
            hills.setLast(hills.altitude, (hills.appendTime(hills.size()), h));
        const RideFigures climb = ridefigures::of(hills);
        QCOMPARE(climb.ascent, 4.2); // 99,8 to 104,0: the wiggles below 2 m do not count
        QCOMPARE(climb.descent, 4.0); // 104,0 to 100,0; the last 0,8 m up are no climb
    }

    // Whatever counts as riding time counts with its samples in every average, sum and bin:
    // a stop under 10 s too, a longer one with neither its time nor its samples.
    void shortStopsCountWithTheirSamples_data()
    {
        QTest::addColumn<Recording>("recording");
        QTest::addColumn<double>("moving");
        QTest::addColumn<double>("power");
        QTest::addColumn<double>("work");

        // Distance in 30-m steps every 5 s: four of five seconds look like a stop.
        Recording steps = ride();
        for (int i = 0; i <= 300; ++i) {
            steps.appendTime(i);
            steps.setLast(steps.distance, std::floor(i / 5.0) * 30.0);
            steps.setLast(steps.power, i % 5 == 0 ? 300 : 150);
            steps.setLast(steps.heartRate, 140);
        }
        QTest::newRow("distance in steps every 5 s") << steps << 300.0 << 180.0 << 54.0;

        const auto withStop = [](int stop) {
            Recording r = ride();
            double metres = 0;
            for (int i = 0; i <= 120 + stop; ++i) {
                const bool standing = i > 60 && i <= 60 + stop;
                metres += standing ? 0 : 8;
                r.appendTime(i);
                r.setLast(r.distance, metres);
                r.setLast(r.power, standing ? 50 : 200);
                r.setLast(r.heartRate, 140);
            }
            return r;
        };
        QTest::newRow("8 s at the lights") << withStop(8) << 128.0 << (200 * 120 + 50 * 8) / 128.0 << 24.4;
        QTest::newRow("12 s at the lights: left out") << withStop(12) << 120.0 << 200.0 << 24.0;
    }
    void shortStopsCountWithTheirSamples()
    {
        QFETCH(Recording, recording);
        QFETCH(double, moving);
        const RideFigures f = viaFit(recording).figures;
        QCOMPARE(f.movingSeconds, moving);
        QFETCH(double, power);
        QCOMPARE(qRound(f.averagePower * 1000), qRound(power * 1000));
        QFETCH(double, work);
        QCOMPARE(qRound(f.workKilojoules * 10), qRound(work * 10));
        double binned = 0;
        for (const double seconds : f.heartRateSeconds)
            binned += seconds;
        QCOMPARE(binned, moving);
    }

    // One plausible range per column in every format; what lies outside is dropped from the
    // figures and counted, never silently.
    void implausibleValuesDropped_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("value");
        const struct
        {
            const char *format;
            int column;
            double value;
        } rows[] = {{"FIT", 8, 21733}, {"FIT", 6, 254}, {"FIT", 7, 254}, {"FIT", 5, 65}, {"FIT", 9, 100},
            {"FIT", 3, 9500}, {"GPX", 8, 6000}, {"GPX", 6, 300}, {"GPX", 7, 300}, {"GPX", 9, 99},
            {"GPX", 3, 12000}, {"TCX", 8, 6000}, {"TCX", 6, 300}, {"TCX", 5, 50}, {"TCX", 3, 12000}};
        for (const auto &row : rows)
            QTest::addRow("%s column %d: %g", row.format, row.column, row.value)
                << QString::fromLatin1(row.format) << row.column << row.value;
    }
    void implausibleValuesDropped()
    {
        QFETCH(QString, format);
        QFETCH(int, column);
        QFETCH(double, value);
        Recording r = steadyRide(600);
        if (format != u"TCX"_s)
            r.speed.clear(); // GPX has none; FIT's own speed would hide the fault of another column
        if (column == 5)
            r.speed = QList<double>(r.size(), 8.0);
        const RideFigures clean = viaFormat(r, format).figures;
        for (const int i : {100, 101, 102, 103})
            r.column(column)[i] = value;
        const Activity read = viaFormat(r, format);
        const RideFigures &f = read.figures;
        QCOMPARE(f.dropped[column], 4);
        QCOMPARE(f.maxPower, clean.maxPower);
        QCOMPARE(f.averagePower, clean.averagePower);
        // A dropped power leaves its seconds out of the work: 4 s of 200 W.
        QCOMPARE(f.workKilojoules, clean.workKilojoules - (column == 8 ? 0.8 : 0));
        QCOMPARE(f.maxHeartRate, clean.maxHeartRate);
        QCOMPARE(f.averageCadence, clean.averageCadence);
        QCOMPARE(f.maxSpeed, clean.maxSpeed);
        QCOMPARE(f.ascent, clean.ascent);
        QVERIFY(std::isnan(read.recording.column(column)[101])); // nor in the profile
    }

    // A height far from what the rest of the ride says (a FIT altitude of raw 0, -500 m,
    // a leap of hundreds of metres in a second) enters neither the profile nor the ascent.
    void heightsThatLeap_data()
    {
        QTest::addColumn<QList<int>>("planted");
        QTest::addColumn<double>("height");
        QTest::newRow("first height raw 0") << QList<int> {0} << -500.0;
        QTest::newRow("two heights 600 m up amid the ride") << QList<int> {300, 301} << 900.0;
        QTest::newRow("last three heights at 0 m") << QList<int> {597, 598, 599} << 0.0;
    }
    void heightsThatLeap()
    {
        QFETCH(QList<int>, planted);
        QFETCH(double, height);
        Recording r = steadyRide(599);
        Recording without = r;
        for (const int i : planted) {
            r.altitude[i] = height;
            without.altitude[i] = qQNaN();
        }
        const RideFigures clean = viaFit(without).figures;
        const Activity read = viaFit(r);
        QCOMPARE(read.figures.ascent, clean.ascent);
        QCOMPARE(read.figures.descent, clean.descent);
        for (const int i : planted)
            QVERIFY(std::isnan(read.recording.altitude[i]));
        QCOMPARE(read.figures.dropped[3], planted.size());
    }
    void tomtomFirstHeight()
    {
        const FileActivities read = readFixture(u"devices/tomtom-runner3-ride.fit"_s);
        QVERIFY(read);
        const Activity &a = read->first();
        QVERIFY(std::isnan(a.recording.altitude.first()));
        QVERIFY2(a.figures.ascent < 400, QByteArray::number(a.figures.ascent));
    }

    // A watch that records every 90 s: where its laps or its timer events say the timer ran,
    // the gaps count; without them they do not.
    void sparseSamplesInARunningTimer_data()
    {
        QTest::addColumn<QString>("timer");
        QTest::addColumn<double>("moving");
        QTest::newRow("laps whose timer ran throughout") << u"laps"_s << 3600.0;
        QTest::newRow("timer stopped for 5 minutes") << u"events"_s << 3300.0;
        QTest::newRow("no laps, no timer") << u"none"_s << 0.0;
    }
    void sparseSamplesInARunningTimer()
    {
        QFETCH(QString, timer);
        // The paused 5 minutes hold no sample.
        Recording r = ride();
        for (int t = 0; t <= 3600; t += 90) {
            if (timer == u"events"_s && t > 1800 && t < 2100)
                continue;
            r.appendTime(t);
            r.setLast(r.heartRate, 130);
        }
        if (timer == u"events"_s) {
            r.time.insert(21, 2100);
            r.heartRate.insert(21, 130);
        }
        const Activity a = viaFit(r, [&](FitWriter &w, quint32 t0) {
            if (timer == u"laps"_s) {
                w.define(1, 19, {{253, 4}, {2, 4}, {7, 4}, {8, 4}}); // lap: end, start, elapsed, timer
                w.data(1, {t0 + 1800, t0, 1800000, 1800000});
                w.data(1, {t0 + 3600, t0 + 1800, 1800000, 1800000});
            } else if (timer == u"events"_s) {
                w.define(1, 21, {{253, 4}, {0, 1}, {1, 1}}); // event: time, event, type
                w.data(1, {t0, 0, 0});
                w.data(1, {t0 + 1800, 0, 4});
                w.data(1, {t0 + 2100, 0, 0});
                w.data(1, {t0 + 3600, 0, 4});
            }
        });
        QTEST(a.figures.movingSeconds, "moving");
    }

    // A ride on the spot: positions that drift in a small circle, heights that wander. The
    // riding time comes from the speed or the gaps, there is no ascent.
    void rideInPlace_data()
    {
        QTest::addColumn<bool>("withSpeed");
        QTest::addColumn<double>("metres");
        QTest::newRow("positions creep, no speed") << false << 0.0;
        QTest::newRow("speed says 8 m/s, positions stay") << true << 8.0 * 1800;
    }
    void rideInPlace()
    {
        QFETCH(bool, withSpeed);
        Recording r = ride();
        quint32 seed = 37;
        double lat = 48.0, lon = 11.0, height = 400;
        for (int i = 0; i <= 1800; ++i) {
            r.appendTime(i);
            // Without speed the positions creep about a metre a second; with it they jitter.
            lat = std::clamp(lat + noise(seed) * (withSpeed ? 0.3 : 1.5) / 111195.0, 47.9996, 48.0004);
            lon = std::clamp(lon + noise(seed) * (withSpeed ? 0.3 : 1.5) / 74000.0, 10.9995, 11.0005);
            height += noise(seed) * 1.5;
            r.setLast(r.lat, lat);
            r.setLast(r.lon, lon);
            r.setLast(r.altitude, height);
            r.setLast(r.heartRate, 130);
            if (withSpeed)
                r.setLast(r.speed, 8);
        }
        const RideFigures f = viaFit(r).figures;
        QVERIFY(f.inPlace);
        QCOMPARE(f.movingSeconds, 1800.0);
        QCOMPARE(f.ascent, 0.0);
        QCOMPARE(f.descent, 0.0);
        QFETCH(double, metres);
        QCOMPARE(qRound(f.metres), qRound(metres));
    }

    // A column with a single value in the riding time has no average (nor work, nor bins).
    void fewValuesNoAverage_data()
    {
        QTest::addColumn<int>("values");
        QTest::addColumn<double>("average");
        QTest::newRow("one value") << 1 << qQNaN();
        QTest::newRow("two values") << 2 << 85.0;
    }
    void fewValuesNoAverage()
    {
        QFETCH(int, values);
        QFETCH(double, average);
        Recording r = steadyRide(120);
        r.cadence = r.power = r.heartRate = QList<double>(r.size(), qQNaN());
        for (int k = 0; k < values; ++k)
            r.cadence[r.size() - 1 - k] = r.power[r.size() - 1 - k] = r.heartRate[r.size() - 1 - k] = 85;
        const RideFigures f = viaFit(r).figures;
        QCOMPARE(std::isnan(f.averageCadence), std::isnan(average));
        QCOMPARE(std::isnan(f.averagePower), std::isnan(average));
        QCOMPARE(std::isnan(f.workKilojoules), std::isnan(average));
        QCOMPARE(std::isnan(f.averageHeartRate), std::isnan(average));
        QCOMPARE(f.heartRateSeconds.isEmpty(), std::isnan(average));
        if (!std::isnan(average))
            QCOMPARE(f.averageCadence, average);
        QCOMPARE(f.maxPower, 85.0); // the values are there, only too few to average
    }

    // Top speed from positions alone (GPX): smoothed over a few seconds, so that a leap of the
    // positions is none.
    void topSpeedFromPositions_data()
    {
        QTest::addColumn<QString>("leap");
        QTest::addColumn<double>("kmh");
        QTest::newRow("steady 10,8 km/h") << u"none"_s << 10.8;
        QTest::newRow("82 m in a second after a pause") << u"pause"_s << 10.8;
        QTest::newRow("two samples 60 m off amid the run") << u"amid"_s << 10.8;
    }
    void topSpeedFromPositions()
    {
        QFETCH(QString, leap);
        Recording r = ride();
        double north = 0;
        for (int i = 0; i <= 240; ++i) {
            double t = i;
            if (leap == u"pause"_s && i > 120)
                t += 300; // five minutes without a point
            north += 3;
            if (leap == u"pause"_s && i == 122)
                north += 82; // in the second after the first point after the pause
            const double off = leap == u"amid"_s && (i == 150 || i == 151) ? 60 : 0;
            r.appendTime(t);
            r.setLast(r.lat, 48.0 + (north + off) / 111195.0);
            r.setLast(r.lon, 11.0);
        }
        const FileActivities read = trackfile::readXml(trackwriter::gpx(r));
        QVERIFY(read);
        QFETCH(double, kmh);
        const double top = read->first().figures.maxSpeed * 3.6;
        QVERIFY2(std::abs(top - kmh) < 0.3, QByteArray::number(top));
    }

    // Of the same ride in two files, the one that carries most is offered (a distance before
    // none, then more columns, then more samples), the other names it; in either order.
    void betterOfTwoCopies_data()
    {
        QTest::addColumn<Recording>("poorer");
        QTest::addColumn<Recording>("richer");
        QTest::addColumn<int>("why");
        const Recording full = steadyRide(600);
        Recording noWay = full;
        noWay.distance.clear();
        noWay.lat.clear();
        noWay.lon.clear();
        Recording noPower = full;
        noPower.power.clear();
        Recording everyOther = ride();
        for (qsizetype i = 0; i < full.size(); i += 2) {
            everyOther.appendTime(full.time[i]);
            for (int c = 1; c < Recording::columnCount; ++c)
                everyOther.setLast(everyOther.column(c), full.column(c)[i]);
        }
        QTest::newRow("distance before none") << noWay << noPower << int(ImportRow::Better::Distance);
        QTest::newRow("more columns") << noPower << full << int(ImportRow::Better::Columns);
        QTest::newRow("more samples") << everyOther << full << int(ImportRow::Better::Samples);
    }
    void betterOfTwoCopies()
    {
        QFETCH(Recording, poorer);
        QFETCH(Recording, richer);
        QFETCH(int, why);
        FitWriter a, b;
        a.records(0, poorer);
        b.records(0, richer);
        for (const bool richerFirst : {false, true}) {
            const QList<ImportRow> poor = rowsOf(u"arm.fit"_s, fit::decode(a.file()), QTimeZone::utc());
            const QList<ImportRow> rich = rowsOf(u"reich.fit"_s, fit::decode(b.file()), QTimeZone::utc());
            QList<ImportRow> rows = richerFirst ? rich + poor : poor + rich;
            markInSelection(rows);
            const ImportRow &kept = rows[richerFirst ? 0 : 1];
            const ImportRow &other = rows[richerFirst ? 1 : 0];
            QCOMPARE(kept.state, ImportRow::State::New);
            QVERIFY(kept.checked && !other.checked);
            QCOMPARE(other.state, ImportRow::State::InSelection);
            QCOMPARE(other.betterFile, u"reich.fit"_s);
            QCOMPARE(int(other.better), why);
        }
    }
    void betterOfTwoDeviceCopies()
    {
        QList<ImportRow> rows
            = rowsOf(u"garmin-fenix6-turbo.fit"_s, readFixture(u"devices/garmin-fenix6-turbo.fit"_s))
            + rowsOf(u"zwift-turbo.fit"_s, readFixture(u"devices/zwift-turbo.fit"_s));
        markInSelection(rows);
        QCOMPARE(rows[0].state, ImportRow::State::InSelection);
        QCOMPARE(rows[0].better, ImportRow::Better::Distance);
        QCOMPARE(rows[1].state, ImportRow::State::New);
        QCOMPARE(rows[1].ride.km, 28.3);
    }

    // The stored form gives back every column within its resolution.
    void storedFormRoundTrip_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Edge 530") << u"devices/garmin-edge530-ride.fit"_s;
        QTest::newRow("Zwift") << u"devices/zwift-turbo.fit"_s;
        QTest::newRow("GPX") << u"devices/run_gpxtpx.gpx"_s;
    }
    void storedFormRoundTrip()
    {
        QFETCH(QString, file);
        const FileActivities read = readFixture(file);
        QVERIFY(read);
        const Recording &r = read->first().recording;
        const QByteArray stored = recording::encode(r);
        const Result<Recording> back = recording::decode(stored);
        QVERIFY(back.has_value());
        QCOMPARE(back->start, r.start);
        const double resolution[Recording::columnCount]
            = {5e-4, 5e-8, 5e-8, 5e-3, 5e-3, 5e-4, 0.05, 0.05, 0.05, 0.05};
        for (int c = 0; c < Recording::columnCount; ++c)
            QVERIFY2(sameColumn(back->column(c), r.column(c), resolution[c]), qPrintable(QString::number(c)));
        // Compact: well under the file's own size.
        QVERIFY2(stored.size() < bytesOf(fixture(file)).size() / 2, QByteArray::number(stored.size()));
        const Result<RideFigures> figures = ridefigures::fromJson(ridefigures::toJson(ridefigures::of(r)));
        QVERIFY(figures.has_value());
        QCOMPARE(figures->movingSeconds, ridefigures::of(r).movingSeconds);
        QCOMPARE(figures->heartRateSeconds, ridefigures::of(r).heartRateSeconds);
    }

    // A damaged stored form is Damaged, never read past its end.
    void damagedStoredForm_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray good = recording::encode(sample());
        QByteArray flipped = good;
        flipped[flipped.size() - 3] = char(flipped[flipped.size() - 3] ^ 0x55);
        QByteArray huge = good;
        huge[4] = char(0x7F); // the packed length says 2 GB
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not ours") << QByteArray("SQLite format 3");
        QTest::newRow("cut short") << good.left(good.size() - 4);
        QTest::newRow("a byte flipped") << flipped;
        QTest::newRow("length too large") << huge;
        QTest::newRow("body cut") << QByteArray("SPW1") + qCompress(qUncompress(good.mid(4)).chopped(2));
        QTest::newRow("time goes back") << [] {
            Recording r = sample();
            r.time[3] = 0;
            return recording::encode(r);
        }();
    }
    void damagedStoredForm()
    {
        QFETCH(QByteArray, stored);
        const Result<Recording> r = recording::decode(stored);
        QVERIFY(!r.has_value());
        QCOMPARE(r.error(), diary::Failure::Damaged);
        QCOMPARE(ridefigures::fromJson("{\"hrLowest\": -4}").error(), diary::Failure::Damaged);
        QVERIFY(recording::decode(recording::encode(sample())).has_value());
    }
};

QTEST_GUILESS_MAIN(RideFiguresTest)
#include "ridefigures_test.moc"
