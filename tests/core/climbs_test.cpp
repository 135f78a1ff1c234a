// The climb finder on profiles made by hand, each a case a rider would judge at a glance,
// and on the rides of real devices.

#include "common/sourcepath.h"
#include "core/climbs.h"
#include "core/ridefigures.h"
#include "core/trackfile.h"

#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A stretch of road: its length in metres and its gradient.
struct Piece
{
    double metres, gradient;
};

// A ride over the pieces, one sample every 2 s at 5 m/s (10 m), 100 m high at the start,
// northwards; `wobble` metres of noise on every height (a GPS track's), no positions when
// `positions` is false (a ride on the trainer), 250 W and 150 /min throughout.
Recording profile(const QList<Piece> &pieces, double wobble = 0, bool positions = true)
{
    Recording r;
    r.start = QDateTime(QDate(2024, 6, 1), QTime(7, 0), QTimeZone::utc());
    quint32 seed = 7;
    double height = 100, way = 0;
    int i = 0;
    const auto add = [&] {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (double(seed >> 8) / double(1 << 23) - 1.0) * wobble;
        r.appendTime(i * 2.0);
        if (positions) {
            r.setLast(r.lat, 48.0 + way / 111195.0);
            r.setLast(r.lon, 11.0);
        }
        r.setLast(r.distance, way);
        r.setLast(r.altitude, height + noise);
        r.setLast(r.power, 250);
        r.setLast(r.heartRate, 150);
        ++i;
    };
    add();
    for (const Piece &p : pieces)
        for (int k = 0; k < int(p.metres / 10); ++k) {
            way += 10;
            height += 10 * p.gradient;
            add();
        }
    return r;
}

} // namespace

// A climb a rider would name: its start and length in metres, its gain.
struct Named
{
    double start, metres, gain;
};
Q_DECLARE_METATYPE(QList<Piece>)
Q_DECLARE_METATYPE(QList<Named>)

class ClimbsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handMade_data()
    {
        QTest::addColumn<QList<Piece>>("pieces");
        QTest::addColumn<double>("wobble");
        QTest::addColumn<QList<Named>>("named");
        const Piece flat {1000, 0};
        QTest::newRow("one clean climb, 1 km at 6 %")
            << QList<Piece> {flat, {1000, 0.06}, flat} << 0.0 << QList<Named> {{1000, 1000, 60}};
        QTest::newRow("two climbs split by a short descent") << QList<Piece> {flat, {1000, 0.06},
            {400, -0.05}, {1500, 0.05}, flat} << 0.0 << QList<Named> {{1000, 1000, 60}, {2400, 1500, 75}};
        QTest::newRow("a flat in the middle is one climb") << QList<Piece> {flat, {1000, 0.06}, {300, 0},
            {1000, 0.06}, flat} << 0.0 << QList<Named> {{1000, 2300, 120}};
        QTest::newRow("a long flat parts two climbs") << QList<Piece> {flat, {1000, 0.06}, {800, 0},
            {1000, 0.06}, flat} << 0.0 << QList<Named> {{1000, 1000, 60}, {2800, 1000, 60}};
        QTest::newRow("a dip in a long climb") << QList<Piece> {flat, {2000, 0.07}, {100, -0.05},
            {2000, 0.07}, flat} << 0.0 << QList<Named> {{1000, 4100, 275}};
        QTest::newRow("false flat after the top is left out") << QList<Piece> {
            flat, {1000, 0.06}, {2000, 0.01}, flat} << 0.0 << QList<Named> {{1000, 1000, 60}};
        QTest::newRow("noisy flat road") << QList<Piece> {{10000, 0}} << 4.0 << QList<Named> {};
        QTest::newRow("noisy climb") << QList<Piece> {flat, {1000, 0.06}, flat} << 4.0
                                     << QList<Named> {{1000, 1000, 60}};
        QTest::newRow("motorway bridge")
            << QList<Piece> {flat, {200, 0.04}, {200, -0.04}, flat} << 0.0 << QList<Named> {};
        QTest::newRow("false flat, 4 km at 1,5 %")
            << QList<Piece> {flat, {4000, 0.015}, flat} << 1.0 << QList<Named> {};
        QTest::newRow("short steep ramp, 150 m at 10 %")
            << QList<Piece> {flat, {150, 0.10}, flat} << 0.0 << QList<Named> {};
        QTest::newRow("descent") << QList<Piece> {flat, {2000, -0.06}, flat} << 0.0 << QList<Named> {};
    }
    void handMade()
    {
        QFETCH(QList<Piece>, pieces);
        QFETCH(double, wobble);
        QFETCH(QList<Named>, named);
        const Recording r = profile(pieces, wobble);
        const QList<Climb> found = climbs::find(r);
        QString seen;
        for (const Climb &c : found)
            seen += u"[%1 m, %2 m long, %3 m] "_s.arg(c.startMetres).arg(c.metres).arg(c.gain);
        QVERIFY2(found.size() == named.size(), qPrintable(seen));
        for (qsizetype i = 0; i < found.size(); ++i) {
            const Climb &c = found[i];
            const Named &n = named[i];
            // Smoothing over 100 m rounds the foot and the top: within 150 m and 10 %.
            QVERIFY2(std::abs(c.startMetres - n.start) <= 150, qPrintable(seen));
            QVERIFY2(std::abs(c.metres - n.metres) <= 150, qPrintable(seen));
            QVERIFY2(std::abs(c.gain - n.gain) <= 0.1 * n.gain, qPrintable(seen));
            QCOMPARE(c.averageGradient, c.gain / c.metres);
            QVERIFY(c.steepestGradient >= c.averageGradient);
            QVERIFY(c.steepestGradient < 0.09);
            // Its samples: from foot to top, at 5 m/s.
            QVERIFY(std::abs(r.distance[c.from] - c.startMetres) <= 10);
            QVERIFY(std::abs(r.distance[c.to] - (c.startMetres + c.metres)) <= 10);
            QCOMPARE(c.seconds, r.time[c.to] - r.time[c.from]);
            QCOMPARE(c.vam, c.gain / c.seconds * 3600);
            QCOMPARE(c.averagePower, 250.0);
            QCOMPARE(c.averageHeartRate, 150.0);
        }
    }

    void noneWithoutWayOrHeight()
    {
        const QList<Piece> climb {{1000, 0}, {1000, 0.06}, {1000, 0}};
        QCOMPARE(climbs::find(profile(climb)).size(), 1);
        QVERIFY(climbs::find(profile(climb, 0, false)).isEmpty()); // a trainer's slope
        QVERIFY(climbs::find(profile(climb), true).isEmpty()); // a ride in place
        Recording flatOnly = profile(climb);
        flatOnly.altitude.clear();
        QVERIFY(climbs::find(flatOnly).isEmpty());
        QVERIFY(climbs::find(Recording()).isEmpty());
    }

    void deviceRides_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<Named>>("named");
        // An alpine pass: 19 km from 730 m to 2 090 m, then down again.
        QTest::newRow("Edge 530") << u"garmin-edge530-ride.fit"_s << QList<Named> {{590, 19080, 1363}};
        // 5 km uphill from the start, 225 m to 540 m.
        QTest::newRow("TomTom") << u"tomtom-runner3-ride.fit"_s << QList<Named> {{0, 5090, 317}};
        // A virtual ride with positions: its one hill of 110 m; its rolling stretches of
        // 25 to 40 m over 1,5 to 2,5 km (under 2 %) are none.
        QTest::newRow("Zwift, virtual course") << u"zwift-turbo.fit"_s << QList<Named> {{2342, 1990, 112}};
        // The same ride on a watch: heights, but no positions.
        QTest::newRow("Fenix 6, indoors") << u"garmin-fenix6-turbo.fit"_s << QList<Named> {};
    }
    void deviceRides()
    {
        QFETCH(QString, file);
        QFETCH(QList<Named>, named);
        const FileActivities read = trackfile::readFile(sourcePath(u"tests/fixtures/devices/"_s + file));
        QVERIFY(read);
        const Activity &a = read->first();
        const QList<Climb> found = climbs::find(a.recording, a.figures.inPlace);
        QString seen;
        for (const Climb &c : found)
            seen += u"[%1 m, %2 m long, %3 m, max %4] "_s.arg(c.startMetres)
                        .arg(c.metres)
                        .arg(c.gain)
                        .arg(c.steepestGradient);
        QVERIFY2(found.size() == named.size(), qPrintable(seen));
        for (qsizetype i = 0; i < found.size(); ++i) {
            QVERIFY2(std::abs(found[i].startMetres - named[i].start) <= 100, qPrintable(seen));
            QVERIFY2(std::abs(found[i].metres - named[i].metres) <= 100, qPrintable(seen));
            QVERIFY2(std::abs(found[i].gain - named[i].gain) <= 5, qPrintable(seen));
        }
    }
};

QTEST_GUILESS_MAIN(ClimbsTest)
#include "climbs_test.moc"
