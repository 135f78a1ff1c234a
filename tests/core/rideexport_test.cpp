// A ride written as GPX, TCX and CSV: a small ride byte for byte against files worked out by
// hand, the rides of real devices valid by the published schemas, read back sample by sample
// and as the diary's ride (the round trip).

#include "common/sourcepath.h"
#include "core/importedride.h"
#include "core/rideexport.h"
#include "core/ridefigures.h"
#include "core/trackfile.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;
using rideexport::Format;

Q_DECLARE_METATYPE(rideexport::Format)

namespace {

const QTimeZone berlin("Europe/Berlin");

QByteArray fixtureBytes(const QString &path)
{
    QFile file(sourcePath(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", qPrintable(path));
    return file.readAll();
}

// Three seconds of a ride with every column; the middle sample has no position and a heart rate
// the schemas refuse (0 is a strap that reads nothing); a temperature below zero.
Recording smallRide()
{
    return {.start = QDateTime(QDate(2024, 6, 1), QTime(5, 0), QTimeZone::utc()),
        .time = {0, 1, 2.5},
        .lat = {48.1234567, qQNaN(), 48.1236},
        .lon = {11.5, qQNaN(), 11.5001},
        .altitude = {520.24, 521, 522.5},
        .distance = {0, 6.5, 13.25},
        .speed = {6.5, 6.75, 6.5},
        .heartRate = {120, 0, 131},
        .cadence = {85, 90, 0},
        .power = {240, 250.4, 0},
        .temperature = {-1.5, -1.5, 0},
        .timer = {}};
}

QByteArray exported(Format format, const Recording &r, const rideexport::Summary &summary = {})
{
    const Expected<QByteArray, rideexport::Fault> bytes = rideexport::write(format, r, summary, {}, berlin);
    if (!bytes)
        qFatal("export refused: %d", int(bytes.error()));
    return *bytes;
}

// xmllint's verdict on the document against the schema; empty when valid.
QString schemaErrors(const QByteArray &document, const QString &schema)
{
    QProcess lint;
    lint.start(u"xmllint"_s,
        {u"--noout"_s, u"--nonet"_s, u"--schema"_s, sourcePath(u"tests/fixtures/schemas/"_s + schema),
            u"-"_s});
    if (!lint.waitForStarted())
        return u"xmllint fehlt (libxml2-utils, setup.sh)"_s;
    lint.write(document);
    lint.closeWriteChannel();
    lint.waitForFinished(60000);
    const QString errors = QString::fromUtf8(lint.readAllStandardError());
    return lint.exitCode() == 0 ? QString() : errors.left(2000);
}

const QStringList deviceRides = {u"garmin-edge530-ride.fit"_s, u"zwift-turbo.fit"_s,
    u"garmin-fenix6-turbo.fit"_s, u"null_compressed_speed_dist.fit"_s, u"0134902991.fit"_s,
    u"tomtom-runner3-ride.fit"_s, u"run_gpxtpx.gpx"_s};

Activity deviceRide(const QString &name)
{
    const FileActivities read = trackfile::readFile(sourcePath(u"tests/fixtures/devices/"_s + name));
    if (!read || read->isEmpty())
        qFatal("fixture unreadable: %s", qPrintable(name));
    return read->first();
}

bool placed(const Recording &r, qsizetype i)
{
    return i < r.lat.size() && i < r.lon.size() && !std::isnan(r.lat[i]) && !std::isnan(r.lon[i]);
}

double at(const QList<double> &column, qsizetype i)
{
    return i < column.size() ? column[i] : qQNaN();
}

// Whether two values agree within the resolution the format wrote (both missing agrees too).
bool agree(double a, double b, double resolution)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) == std::isnan(b);
    return std::abs(a - b) <= resolution / 2 + 1e-9;
}

} // namespace

class RideExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatByName_data();
    void formatByName();
    void smallRideByteForByte_data();
    void smallRideByteForByte();
    void refusals();
    void validBySchema_data();
    void validBySchema();
    void samplesReadBack_data();
    void samplesReadBack();
    void roundTrip_data();
    void roundTrip();
    void csvFieldByField();
};

void RideExportTest::formatByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format"); // -1: none
    QTest::newRow("gpx") << u"Fahrt.gpx"_s << int(Format::Gpx);
    QTest::newRow("TCX in capitals") << u"/home/a/FAHRT.TCX"_s << int(Format::Tcx);
    QTest::newRow("csv") << u"tabelle.Csv"_s << int(Format::Csv);
    QTest::newRow("fit") << u"a.fit"_s << -1;
    QTest::newRow("no extension") << u"gpx"_s << -1;
    QTest::newRow("dot in folder") << u"/tmp/a.gpx/fahrt"_s << -1;
}

void RideExportTest::formatByName()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    const std::optional<Format> f = rideexport::formatOf(name);
    QCOMPARE(f ? int(*f) : -1, format);
}

void RideExportTest::smallRideByteForByte_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("GPX") << Format::Gpx << u"small.gpx"_s;
    QTest::newRow("TCX") << Format::Tcx << u"small.tcx"_s;
    QTest::newRow("CSV") << Format::Csv << u"small.csv"_s;
}

void RideExportTest::smallRideByteForByte()
{
    QFETCH(Format, format);
    QFETCH(QString, fixture);
    // The diary's 0,1 km and 1 minute stand for the lap; the name is escaped.
    const rideexport::Summary summary {u"Fahrt vom 01.06.2024 <Isar & Berg>"_s, 100, 60};
    QCOMPARE(exported(format, smallRide(), summary), fixtureBytes(u"tests/fixtures/export/"_s + fixture));
}

void RideExportTest::refusals()
{
    QCOMPARE(rideexport::gpx(Recording()).error(), rideexport::Fault::NoSamples);
    QCOMPARE(rideexport::tcx(Recording()).error(), rideexport::Fault::NoSamples);
    QCOMPARE(rideexport::csv(Recording()).error(), rideexport::Fault::NoSamples);
    Recording indoors = smallRide();
    indoors.lat.clear();
    indoors.lon.clear();
    QCOMPARE(rideexport::gpx(indoors).error(), rideexport::Fault::NoPositions);
    QVERIFY(rideexport::tcx(indoors).has_value()); // a TCX point needs no position
}

void RideExportTest::validBySchema_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Format>("format");
    for (const QString &file : deviceRides) {
        QTest::addRow("%s GPX", qPrintable(file)) << file << Format::Gpx;
        QTest::addRow("%s TCX", qPrintable(file)) << file << Format::Tcx;
    }
    QTest::addRow("small ride GPX") << QString() << Format::Gpx;
    QTest::addRow("small ride TCX") << QString() << Format::Tcx;
}

void RideExportTest::validBySchema()
{
    QFETCH(QString, file);
    QFETCH(Format, format);
    const Recording r = file.isEmpty() ? smallRide() : deviceRide(file).recording;
    const Expected<QByteArray, rideexport::Fault> bytes = rideexport::write(format, r, {u"Fahrt"_s});
    if (!bytes) {
        QCOMPARE(bytes.error(), rideexport::Fault::NoPositions); // a trainer ride has no track
        QCOMPARE(format, Format::Gpx);
        QVERIFY(std::none_of(r.lat.cbegin(), r.lat.cend(), [](double v) { return !std::isnan(v); }));
        return;
    }
    QCOMPARE(
        schemaErrors(*bytes, format == Format::Gpx ? u"gpx-garmin.xsd"_s : u"TrainingCenterDatabasev2.xsd"_s),
        QString());
}

void RideExportTest::samplesReadBack_data()
{
    validBySchema_data();
}

void RideExportTest::samplesReadBack()
{
    QFETCH(QString, file);
    QFETCH(Format, format);
    const Recording r = file.isEmpty() ? smallRide() : deviceRide(file).recording;
    const Expected<QByteArray, rideexport::Fault> bytes = rideexport::write(format, r);
    if (!bytes)
        QSKIP("no positions: no GPX (validBySchema)");
    const FileActivities back = trackfile::readBytes(*bytes, rideexport::suffixOf(format));
    QVERIFY(back.has_value());
    QCOMPARE(back->size(), 1);
    const Recording &b = back->first().recording;
    // GPX keeps the samples with a position, TCX every one; each column in the format's resolution.
    qsizetype j = 0;
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (format == Format::Gpx && !placed(r, i))
            continue;
        QVERIFY2(j < b.size(), "fewer samples read back");
        const auto same = [&](const QList<double> &ours, const QList<double> &theirs, double resolution,
                              double low, double high, const char *what) {
            double v = at(ours, i);
            if (!(v >= low && v <= high)) // outside what the schema takes: left out
                v = qQNaN();
            if (!agree(v, at(theirs, j), resolution))
                QFAIL(qPrintable(u"sample %1, %2: %3 written, %4 read"_s.arg(i)
                                     .arg(QLatin1StringView(what))
                                     .arg(v)
                                     .arg(at(theirs, j))));
        };
        QCOMPARE(qint64(std::llround((r.start.toMSecsSinceEpoch() + r.time[i] * 1000))),
            qint64(std::llround(b.start.toMSecsSinceEpoch() + b.time[j] * 1000)));
        same(r.lat, b.lat, 1e-7, -90, 90, "lat");
        same(r.lon, b.lon, 1e-7, -180, 180, "lon");
        same(r.altitude, b.altitude, 0.1, -1e9, 1e9, "altitude");
        same(r.heartRate, b.heartRate, 1, 0.5, 255.49, "heart rate");
        same(r.cadence, b.cadence, 1, -0.5, 254.49, "cadence");
        same(r.power, b.power, 1, -0.5, 65535.49, "power");
        if (format == Format::Gpx) {
            same(r.temperature, b.temperature, 0.1, -1e9, 1e9, "temperature");
        } else {
            same(r.distance, b.distance, 0.01, 0, 1e8, "distance");
            same(r.speed, b.speed, 0.001, -1e9, 1e9, "speed");
        }
        ++j;
    }
    QCOMPARE(j, b.size());
}

void RideExportTest::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Format>("format");
    for (const QString &file : deviceRides) {
        QTest::addRow("%s GPX", qPrintable(file)) << file << Format::Gpx;
        QTest::addRow("%s TCX", qPrintable(file)) << file << Format::Tcx;
    }
}

void RideExportTest::roundTrip()
{
    QFETCH(QString, file);
    QFETCH(Format, format);
    const Activity activity = deviceRide(file);
    const ImportedRide ride = toRide(activity, file, berlin);
    // What the diary keeps of the ride goes with it: its km and minutes.
    const rideexport::Summary summary {u"Fahrt"_s, ride.km * 1000, ride.minutes * 60.0};
    const Expected<QByteArray, rideexport::Fault> bytes = rideexport::write(format, ride.recording, summary);
    if (!bytes)
        QSKIP("no positions: no GPX (validBySchema)");
    const FileActivities back = trackfile::readBytes(*bytes, rideexport::suffixOf(format));
    QVERIFY(back.has_value());
    const ImportedRide again = toRide(back->first(), file, berlin);
    const RideFigures &was = ride.figures, &is = again.figures;

    double wasSpeed = was.averageSpeed; // GPX: the speed along its track
    QCOMPARE(again.datum, ride.datum);
    QVERIFY(isCycling(again.sport));
    if (format == Format::Tcx) {
        // A lap carries the ride's distance and time: the diary's figures exactly.
        QCOMPARE(again.km, ride.km);
        QCOMPARE(again.minutes, ride.minutes);
    } else {
        // GPX has neither: the way along the points and the riding time as the positions and
        // times give them, which is what the same samples without the device's distance and
        // speed give (an indoor ride's distance is the trainer's, not its positions').
        Recording track = ride.recording;
        for (qsizetype i = track.size() - 1; i >= 0; --i)
            if (!placed(track, i))
                for (int c = 0; c < Recording::columnCount; ++c)
                    if (i < track.column(c).size())
                        track.column(c).removeAt(i);
        track.distance.clear();
        track.speed.clear();
        const RideFigures carried = ridefigures::of(track);
        QVERIFY2(std::abs(is.metres - carried.metres) <= 0.001 * carried.metres + 1,
            qPrintable(u"%1 m, the track %2 m"_s.arg(is.metres).arg(carried.metres)));
        QVERIFY2(std::abs(is.movingSeconds - carried.movingSeconds) <= 0.001 * carried.movingSeconds + 1,
            qPrintable(u"%1 s, the track %2 s"_s.arg(is.movingSeconds).arg(carried.movingSeconds)));
        QCOMPARE(again.minutes, int(std::floor(carried.movingSeconds / 60.0 + 0.5)));
        wasSpeed = carried.averageSpeed;
    }
    // Heights kept to 0,1 m change an ascent by at most that at each turn.
    QVERIFY2(std::abs(is.ascent - was.ascent) <= 0.01 * was.ascent + 1,
        qPrintable(u"ascent %1 m, was %2 m"_s.arg(is.ascent).arg(was.ascent)));
    // Averages of whole beats, turns and watts stay within half of one.
    const auto average = [](double now, double before, double slack, const char *what) {
        if (std::isnan(before))
            return;
        QVERIFY2(std::abs(now - before) <= slack,
            qPrintable(u"%1: %2, was %3"_s.arg(QLatin1StringView(what)).arg(now).arg(before)));
    };
    average(is.averageHeartRate, was.averageHeartRate, 0.5, "heart rate");
    average(is.averagePower, was.averagePower, 0.5 + 0.01 * was.averagePower, "power");
    average(is.averageCadence, was.averageCadence, 0.5 + 0.01 * was.averageCadence, "cadence");
    average(is.averageSpeed, wasSpeed, 0.01 * wasSpeed, "speed");
    if (format == Format::Tcx)
        QCOMPARE(again.pulsMax, int(std::lround(std::isnan(was.maxHeartRate) ? 0 : was.maxHeartRate)));
}

void RideExportTest::csvFieldByField()
{
    const Recording r = deviceRide(u"garmin-edge530-ride.fit"_s).recording;
    const QByteArray bytes = exported(Format::Csv, r);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    QCOMPARE(lines.size(), r.size() + 2); // header, samples, the empty rest after the last line end
    QCOMPARE(lines.last(), QString());
    const QStringList header = lines.first().split(u';');
    QCOMPARE(header.mid(0, 3), QStringList({u"Datum"_s, u"Uhrzeit"_s, u"Zeit (s)"_s}));
    const qsizetype heightCol = header.indexOf(u"Höhe (m)"_s);
    const qsizetype kmCol = header.indexOf(u"Strecke (km)"_s);
    const qsizetype pulseCol = header.indexOf(u"Puls (1/min)"_s);
    QVERIFY(heightCol > 0 && kmCol > 0);
    QCOMPARE(pulseCol, -1); // the Edge 530 ride has no heart rate: no empty column of it
    // Every row by the start and its own numbers, the decimal comma German.
    for (qsizetype i = 0; i < r.size(); i += 997) {
        const QStringList fields = lines[i + 1].split(u';');
        QCOMPARE(fields.size(), header.size());
        const QDateTime t = r.start.addMSecs(qint64(std::llround(r.time[i] * 1000))).toTimeZone(berlin);
        QCOMPARE(fields[0], t.toString(u"dd.MM.yyyy"_s));
        QCOMPARE(fields[1], t.toString(u"HH:mm:ss"_s));
        const auto number
            = [](QString text) { return text.isEmpty() ? qQNaN() : text.replace(u',', u'.').toDouble(); };
        QVERIFY(!fields[kmCol].contains(u'.'));
        QVERIFY(agree(number(fields[heightCol]), r.altitude[i], 0.1));
        QVERIFY(agree(number(fields[kmCol]), r.distance[i] / 1000, 0.001));
    }
    QCOMPARE(lines[1].section(u';', 0, 1), r.start.toTimeZone(berlin).toString(u"dd.MM.yyyy;HH:mm:ss"_s));
}

QTEST_GUILESS_MAIN(RideExportTest)
#include "rideexport_test.moc"
