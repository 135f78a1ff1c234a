// The samples of real device files and the figures worked out from them, against the figures
// the devices wrote themselves (tests/fixtures/devices/README.md); the same ride in three
// formats; the stored form of the samples.

#include "common/fitwriter.h"
#include "common/testmain.h"
#include "common/trackwriter.h"
#include "core/fitdecoder.h"
#include "core/importedride.h"
#include "core/ridefigures.h"
#include "core/trackfile.h"

#include <QFile>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString &path)
{
    return testmain::sourcePath(u"tests/fixtures/"_s + path);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

} // namespace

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
        QCOMPARE(climb.ascent, 4.2); // 99,8 to 104,0: the wiggles below 1 m do not count
        QCOMPARE(climb.descent, 4.0); // 104,0 to 100,0; the last 0,8 m up are no climb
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

SPURWERK_TEST(RideFiguresTest)
#include "ridefigures_test.moc"
