// The FIT decoder on real device files, on files of our own writer (byte orders,
// compressed time stamps, developer fields, chains) and on every kind of bad file.

#include "common/fitwriter.h"
#include "common/sourcepath.h"
#include "core/fitdecoder.h"
#include "core/importedride.h"
#include "core/ridefigures.h"
#include "core/trackfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString &name)
{
    return sourcePath(u"tests/fixtures/fit/"_s + name);
}

QByteArray fixtureBytes(const QString &name)
{
    QFile f(fixture(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

const QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc());

// A short ride: file id, three records, one session; the writer decides byte order and header.
QByteArray smallRide(FitWriter &w)
{
    w.define(0, 0, {{0, 1}, {4, 4}}); // file_id: type, time_created
    w.data(0, {4, fitTime(start)});
    w.define(1, 20, {{253, 4}, {3, 1}, {5, 4}}); // record: timestamp, heart_rate, distance
    w.data(1, {fitTime(start), 100, 0});
    w.data(1, {fitTime(start) + 60, 140, 50000});
    w.data(1, {fitTime(start) + 120, 150, 100000});
    w.define(2, 18, {{253, 4}, {2, 4}, {5, 1}, {8, 4}, {9, 4}, {17, 1}});
    w.data(2, {fitTime(start) + 120, fitTime(start), 2, 120000, 100000, 150});
    return w.file();
}

} // namespace

class FitDecoderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sessionsOfDeviceFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("start");
        QTest::addColumn<double>("metres");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("maxHeartRate");
        QTest::addRow("edge 820 bike") << u"garmin-edge-820-bike.fit"_s << u"cycling"_s
                                       << u"2017-06-12T16:10:15Z"_s << 457.12 << 64.524 << 121;
        QTest::addRow("fenix 5 bike") << u"garmin-fenix-5-bike.fit"_s << u"cycling"_s
                                      << u"2017-06-12T16:09:22Z"_s << 459.52 << 60.363 << 114;
        QTest::addRow("fenix 5 run") << u"garmin-fenix-5-run.fit"_s << u"running"_s
                                     << u"2017-06-11T14:34:09Z"_s << 157.56 << 56.887 << 112;
        QTest::addRow("compressed time stamps") << u"compressed-speed-distance.fit"_s << u"running"_s
                                                << u"1990-07-18T06:44:24Z"_s << 10248.67 << 3772.75 << 190;
    }
    void sessionsOfDeviceFiles()
    {
        QFETCH(QString, file);
        const FileActivities read = fit::decode(fixtureBytes(file));
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        const Activity &a = read->first();
        QTEST(a.sport, "sport");
        QFETCH(QString, start);
        QCOMPARE(a.start, QDateTime::fromString(start, Qt::ISODate));
        QFETCH(double, metres);
        QFETCH(double, seconds);
        QCOMPARE(qRound(a.metres * 100), qRound(metres * 100));
        QCOMPARE(qRound(a.seconds * 1000), qRound(seconds * 1000));
        QTEST(a.maxHeartRate, "maxHeartRate");
    }

    void chainedTriathlonGivesOneRidePerCyclingSession()
    {
        const FileActivities read = fit::decode(fixtureBytes(u"sample_mulitple_header.fit"_s));
        QVERIFY(read);
        QStringList sports;
        for (const Activity &a : *read)
            sports << a.sport;
        QVERIFY2(sports.size() > 2, qPrintable(sports.join(u',')));
        QCOMPARE(sports.first(), u"swimming"_s);
        QCOMPARE(qRound(read->first().metres * 100), 164471);
        const QList<ImportRow> rows = rowsOf(u"tri.fit"_s, read);
        QCOMPARE(rows.size(), sports.size());
        int rides = 0;
        for (const ImportRow &r : rows) {
            const bool cycling = r.ride.sport == u"cycling"_s;
            QCOMPARE(r.state, cycling ? ImportRow::State::New : ImportRow::State::NotCycling);
            QCOMPARE(r.checked, cycling);
            rides += cycling;
        }
        QCOMPARE(rides, sports.count(u"cycling"_s));
        QVERIFY(rides >= 1);
    }

    void ownFiles_data()
    {
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<int>("headerSize");
        QTest::addRow("little endian, 14-byte header") << false << 14;
        QTest::addRow("big endian, 12-byte header") << true << 12;
    }
    void ownFiles()
    {
        QFETCH(bool, bigEndian);
        QFETCH(int, headerSize);
        FitWriter w(bigEndian, headerSize);
        const FileActivities read = fit::decode(smallRide(w));
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        QCOMPARE((*read)[0].start, start);
        QCOMPARE((*read)[0].metres, 1000.0);
        QCOMPARE((*read)[0].seconds, 120.0);
        QCOMPARE((*read)[0].maxHeartRate, 150);
        QCOMPARE((*read)[0].sport, u"cycling"_s);
    }

    // Without a session the records are summed; compressed headers carry their time
    // across a wrap of the five low bits, developer fields are stepped over.
    void recordsWithoutSession()
    {
        FitWriter w;
        const quint32 t0 = fitTime(start) | 0x1C; // low bits 28: the next offsets wrap
        w.define(0, 20, {{253, 4}, {3, 1}, {5, 4}}, {2, 1});
        w.data(0, {t0, 90, 0}, QByteArray("\x01\x02\x03", 3));
        w.define(1, 20, {{3, 1}, {5, 4}});
        w.compressed(1, 0x1E, {120, 1000}); // t0 + 2
        w.compressed(1, 0x02, {170, 2000}); // t0 + 6, past the wrap
        w.compressed(1, 0x12, {160, 2000}); // t0 + 22: standing for 16 s
        w.compressed(1, 0x16, {165, 2100}); // t0 + 26: 1 m in 4 s is standing too
        w.compressed(1, 0x1A, {165, 3000}); // t0 + 30: riding again
        const FileActivities read = fit::decode(w.file());
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        const Activity &a = read->first();
        QCOMPARE(a.start.toSecsSinceEpoch() - 631065600, qint64(t0));
        const RideFigures f = ridefigures::of(a.recording);
        QCOMPARE(f.metres, 30.0);
        QCOMPARE(f.movingSeconds, 10.0); // 16 + 4 s standing: a stop of 10 s or more
        QCOMPARE(f.maxHeartRate, 170.0);
        QVERIFY(!a.metresWritten && !a.secondsWritten && !a.maxHeartRateWritten);
        QCOMPARE(a.sport, QString());
    }

    // Start and riding time where the decoder works them out itself: a compressed offset
    // equal to the last time's low bits is the same second, not one past a wrap; a session
    // without start_time starts its elapsed time (in milliseconds) before its own time stamp;
    // a session with only one of its times rides that long.
    void timesWorkedOut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<double>("seconds");

        const quint32 t0 = fitTime(start) | 0x1C;
        FitWriter same;
        same.define(0, 20, {{253, 4}, {5, 4}});
        same.data(0, {t0, 0});
        same.define(1, 20, {{5, 4}});
        same.compressed(1, 0x1C, {10000}); // t0 again: 100 m in no time
        same.compressed(1, 0x1E, {11000}); // t0 + 2: 10 m in 2 s
        QTest::addRow("compressed offset of the same second")
            << same.file() << QDateTime::fromSecsSinceEpoch(631065600 + t0, QTimeZone::utc()) << 2.0;

        FitWriter session;
        session.define(0, 18, {{253, 4}, {7, 4}, {8, 4}, {9, 4}, {5, 1}}); // no start_time (2)
        session.data(0, {fitTime(start) + 3600, 3600000, 3500000, 3000000, 2});
        QTest::addRow("session without start_time") << session.file() << start << 3500.0;

        FitWriter elapsedOnly;
        elapsedOnly.define(0, 18, {{253, 4}, {7, 4}, {5, 1}});
        elapsedOnly.data(0, {fitTime(start) + 3600, 3600000, 2});
        QTest::addRow("session with its elapsed time only") << elapsedOnly.file() << start << 3600.0;
        FitWriter timerOnly;
        timerOnly.define(0, 18, {{253, 4}, {8, 4}, {5, 1}});
        timerOnly.data(0, {fitTime(start) + 3500, 3500000, 2});
        QTest::addRow("session with its timer time only") << timerOnly.file() << start << 3500.0;
    }
    void timesWorkedOut()
    {
        QFETCH(QByteArray, bytes);
        const FileActivities read = fit::decode(bytes);
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        QTEST((*read)[0].start, "begin");
        QTEST((*read)[0].seconds, "seconds");
    }

    // The spans in which the timer ran: from its start and stop events (stop, stop all, stop
    // and disable; a second start, a stop without start and another event's types change
    // nothing; a start never stopped runs to the last record), from laps and from a session
    // whose timer ran all their elapsed time (a second of slack), a lap's start counted back
    // from its end where it has none.
    void timerSpans_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<double>>("spans"); // from, to, from, to ... seconds after the first record
        const quint32 t0 = fitTime(start);
        // Ten minutes of records, one a minute, then the messages that tell the timer.
        const auto withRecords = [t0](const std::function<void(FitWriter &)> &more) {
            FitWriter w;
            w.define(0, 20, {{253, 4}, {3, 1}});
            for (quint32 t = 0; t <= 600; t += 60)
                w.data(0, {t0 + t, 130});
            more(w);
            return w.file();
        };
        using Event = std::array<quint32, 3>; // seconds after t0, event, type
        const auto events = [&](const QList<Event> &list) {
            return withRecords([&](FitWriter &w) {
                w.define(1, 21, {{253, 4}, {0, 1}, {1, 1}});
                for (const Event &e : list)
                    w.data(1, {t0 + e[0], e[1], e[2]});
            });
        };
        QTest::addRow("start, stop, start, stop all")
            << events({{0, 0, 0}, {120, 0, 1}, {180, 0, 0}, {600, 0, 4}}) << QList<double> {0, 120, 180, 600};
        QTest::addRow("stop and disable, twice")
            << events({{0, 0, 0}, {200, 0, 8}, {300, 0, 0}, {500, 0, 9}}) << QList<double> {0, 200, 300, 500};
        QTest::addRow("a second start while running")
            << events({{0, 0, 0}, {100, 0, 0}, {300, 0, 1}}) << QList<double> {0, 300};
        QTest::addRow("a stop without start")
            << events({{100, 0, 1}, {200, 0, 0}, {400, 0, 1}}) << QList<double> {200, 400};
        QTest::addRow("another event than the timer's")
            << events({{0, 0, 0}, {100, 3, 1}, {400, 0, 1}}) << QList<double> {0, 400};
        QTest::addRow("a start never stopped") << events({{300, 0, 0}}) << QList<double> {300, 600};

        using Lap = std::array<quint32, 4>; // time stamp and start after t0, elapsed and timer in ms
        const auto laps = [&](const QList<Lap> &list, bool withStart) {
            return withRecords([&](FitWriter &w) {
                if (withStart)
                    w.define(1, 19, {{253, 4}, {2, 4}, {7, 4}, {8, 4}});
                else
                    w.define(1, 19, {{253, 4}, {7, 4}, {8, 4}});
                for (const Lap &l : list)
                    w.data(1,
                        withStart ? QList<quint32> {t0 + l[0], t0 + l[1], l[2], l[3]}
                                  : QList<quint32> {t0 + l[0], l[2], l[3]});
            });
        };
        QTest::addRow("laps whose timer ran, one stamped after its end") << laps(
            {{310, 0, 300000, 300000}, {600, 300, 300000, 299000}}, true) << QList<double> {0, 300, 300, 600};
        QTest::addRow("a lap whose timer stopped")
            << laps({{300, 0, 300000, 200000}}, true) << QList<double>();
        QTest::addRow("a lap without its start")
            << laps({{600, 0, 300000, 300000}}, false) << QList<double> {300, 600};

        const auto session = [&](quint32 timer) {
            return withRecords([&](FitWriter &w) {
                w.define(1, 18, {{253, 4}, {2, 4}, {7, 4}, {8, 4}});
                w.data(1, {t0 + 600, t0, 600000, timer});
            });
        };
        QTest::addRow("a session whose timer ran but a second") << session(599000) << QList<double> {0, 600};
        QTest::addRow("a session whose timer stopped") << session(500000) << QList<double>();
    }
    void timerSpans()
    {
        QFETCH(QByteArray, bytes);
        const FileActivities read = fit::decode(bytes);
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        QList<double> spans;
        for (const auto &[from, to] : (*read)[0].recording.timer)
            spans << from << to;
        QTEST(spans, "spans");
    }

    void chainOfOwnFiles()
    {
        FitWriter a, b(true);
        const FileActivities read = fit::decode(smallRide(a) + smallRide(b));
        QVERIFY(read);
        QCOMPARE(read->size(), 2);
    }

    // A file that is not whole gives what it holds up to its first damaged byte, says where
    // it breaks off (or that its checksum disagrees), and the figures come from its samples.
    void readUpToTheDamage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("cutAt"); // -1: read whole
        QTest::addColumn<bool>("checksumWrong");
        QTest::addColumn<int>("samples");

        FitWriter ok;
        const QByteArray good = smallRide(ok);
        // A ride of 60 records without its end: the battery died in the 41st record.
        FitWriter cut;
        cut.define(0, 20, {{253, 4}, {3, 1}, {5, 4}});
        qsizetype forty = 0;
        for (int i = 0; i < 60; ++i) {
            if (i == 40)
                forty = 14 + cut.dataSize();
            cut.data(0, {fitTime(start) + quint32(i), quint32(120 + i), quint32(i * 800)});
        }
        const QByteArray battery = cut.file().left(forty + 3);
        QByteArray badCrc = good;
        badCrc[30] = char(badCrc[30] ^ 0x01);
        QByteArray badHeaderCrc = good;
        badHeaderCrc[12] = char(badHeaderCrc[12] ^ 0xFF);
        FitWriter undefined;
        undefined.define(0, 20, {{253, 4}});
        undefined.data(0, {fitTime(start)});
        const qsizetype undefinedAt = 14 + undefined.dataSize();
        undefined.data(3, {});

        QTest::addRow("battery died in a record") << battery << qint64(forty) << false << 40;
        QTest::addRow("cut by one byte")
            << good.left(good.size() - 1) << qint64(good.size() - 2) << false << 3;
        QTest::addRow("garbage after the file")
            << good + QByteArray("trailing text that is no FIT header") << qint64(good.size()) << false << 3;
        QTest::addRow("second file of a chain without its id")
            << good + good.left(8) + QByteArray("XFIT") + good.mid(12) << qint64(good.size()) << false << 3;
        QTest::addRow("message without definition") << undefined.file() << qint64(undefinedAt) << false << 1;
        QTest::addRow("wrong crc") << badCrc << qint64(-1) << true << 3;
        QTest::addRow("wrong header crc") << badHeaderCrc << qint64(-1) << true << 3;
        QTest::addRow("whole") << good << qint64(-1) << false << 3;
    }
    void readUpToTheDamage()
    {
        QFETCH(QByteArray, bytes);
        const FileActivities read = fit::decode(bytes);
        QVERIFY(read);
        const Activity &a = read->first();
        QTEST(a.cutAt, "cutAt");
        QTEST(a.checksumWrong, "checksumWrong");
        QTEST(int(a.recording.size()), "samples");
        const QList<ImportRow> rows = rowsOf(u"f.fit"_s, read);
        QVERIFY(rows.first().hasRide());
        QCOMPARE(rows.first().ride.cutAt, a.cutAt);
        QCOMPARE(rows.first().ride.checksumWrong, a.checksumWrong);
    }

    // Only a file without a whole record is refused.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ReadFailure::Kind>("reason");
        FitWriter ok;
        const QByteArray good = smallRide(ok);
        FitWriter undefined;
        undefined.define(0, 20, {{253, 4}});
        undefined.data(3, {});
        FitWriter first;
        first.define(0, 20, {{253, 4}, {3, 1}, {5, 4}});
        first.data(0, {fitTime(start), 100, 0});

        QTest::addRow("empty") << QByteArray() << ReadFailure::Kind::Empty;
        QTest::addRow("text file") << QByteArray("Hallo, ich bin ein Text und keine Fahrt.\n")
                                   << ReadFailure::Kind::NotFit;
        QTest::addRow("shorter than a header") << QByteArray(".FIT") << ReadFailure::Kind::NotFit;
        QTest::addRow("cut in the first record")
            << first.file().left(14 + first.dataSize() - 2) << ReadFailure::Kind::EndsInMessage;
        QTest::addRow("header cut short") << good.left(13) << ReadFailure::Kind::Incomplete;
        QTest::addRow("damaged header size")
            << QByteArray(1, char(13)) + good.mid(1) << ReadFailure::Kind::FitHeaderDamaged;
        QTest::addRow("message without definition")
            << undefined.file() << ReadFailure::Kind::MessageWithoutDefinition;
        QTest::addRow("settings") << fixtureBytes(u"Settings.fit"_s) << ReadFailure::Kind::NoRide;
        QTest::addRow("developer data") << fixtureBytes(u"DeveloperData.fit"_s) << ReadFailure::Kind::NoRide;
    }
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        const FileActivities read = fit::decode(bytes);
        QVERIFY(!read);
        QTEST(read.error().kind, "reason");
    }

    // A huge file is refused before it is read; the extension is told without regard to case.
    void filesOnDisk()
    {
        QTemporaryDir dir;
        QFile huge(dir.filePath(u"huge.fit"_s));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(trackfile::maxFileSize + 1));
        huge.close();
        QCOMPARE(trackfile::readFile(huge.fileName()).error(),
            (ReadFailure {ReadFailure::Kind::TooLarge, {}, 64}));
        // The limit itself is allowed: such a file is read (and here found to be no FIT file).
        QVERIFY(huge.resize(trackfile::maxFileSize));
        QCOMPARE(trackfile::readFile(huge.fileName()).error().kind, ReadFailure::Kind::NotFit);
        QVERIFY(QFile::copy(fixture(u"garmin-edge-820-bike.fit"_s), dir.filePath(u"RIDE.FIT"_s)));
        QVERIFY(trackfile::readFile(dir.filePath(u"RIDE.FIT"_s)));
        QVERIFY(QFile::copy(fixture(u"garmin-edge-820-bike.fit"_s), dir.filePath(u"ride.txt"_s)));
        QCOMPARE(
            trackfile::readFile(dir.filePath(u"ride.txt"_s)).error().kind, ReadFailure::Kind::UnknownFormat);
        QCOMPARE(
            trackfile::readFile(dir.filePath(u"missing.fit"_s)).error().kind, ReadFailure::Kind::CannotOpen);
    }
};

QTEST_GUILESS_MAIN(FitDecoderTest)
#include "fitdecoder_test.moc"
