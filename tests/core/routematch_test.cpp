/*
 * Checks how rides are matched against routes and stretches, on tracks laid out as points in
 * metres and turned into recordings by ride(). For follows() both sides are thinned by track()
 * first, while efforts() gets the ridden recording whole, because an effort's start is a sample
 * position in it. Matching a whole route ignores the direction of travel; matching a stretch does
 * not. The data rows pair cases that must match with near misses that must not.
 */
#include "common/testtracks.h"
#include "core/routematch.h"
#include "core/trackthin.h"

#include <QTest>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

using namespace testtracks;

namespace {

// Thins with routematch's own thinMetres, so a change of that constant reaches these tests too.
QList<QPointF> track(const Recording &r)
{
    return trackthin::thin(r.lat, r.lon, routematch::thinMetres);
}

} // namespace

class RouteMatchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A false row expects an empty optional, not a large distance.
    void follows_data()
    {
        QTest::addColumn<QList<QPointF>>("route");
        QTest::addColumn<QList<QPointF>>("ridden");
        QTest::addColumn<double>("noise");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same loop") << loop << loop << 0.0 << true;
        // The catalogue names where a route goes, not which way round.
        QTest::newRow("loop the other way") << loop << reversed(loop) << 0.0 << true;
        QTest::newRow("gps noise of 15 m") << loop << loop << 15.0 << true;
        // The detour replaces 500 m of the first side by 500 + 500 + 500 m, so the ride is 1000 m
        // longer although it passes every corner of the loop.
        QTest::newRow("a loop of 1 km added")
            << loop
            << QList<QPointF> {{0, 0}, {1000, 0}, {1000, -500}, {1500, -500}, {1500, 0}, {2000, 0},
                   {2000, 2000}, {0, 2000}, {0, 0}}
            << 0.0 << false;
        QTest::newRow("turned back after half")
            << loop << QList<QPointF> {{0, 0}, {2000, 0}, {2000, 2000}, {2000, 0}, {0, 0}} << 0.0 << false;
        QTest::newRow("one way, stopped short")
            << QList<QPointF> {{0, 0}, {5000, 0}} << QList<QPointF> {{0, 0}, {4000, 0}} << 0.0 << false;
        QTest::newRow("one way, back again")
            << QList<QPointF> {{0, 0}, {5000, 0}} << QList<QPointF> {{5000, 0}, {0, 0}} << 0.0 << true;
        QTest::newRow("a parallel road 150 m away")
            << QList<QPointF> {{0, 0}, {5000, 0}} << QList<QPointF> {{0, 150}, {5000, 150}} << 0.0 << false;
    }

    void follows()
    {
        QFETCH(QList<QPointF>, route);
        QFETCH(QList<QPointF>, ridden);
        QFETCH(double, noise);
        QFETCH(bool, matches);
        // Noise goes on the ride only; the route stays exact, as the reference.
        const std::optional<double> found
            = routematch::follows(track(ride(ridden, noise)), track(ride(route)));
        // A failed QCOMPARE returns from the test, so the distance below is read only when a match
        // was expected.
        QCOMPARE(found.has_value(), matches);
        if (found)
            QVERIFY2(*found < noise + 10, qPrintable(QString::number(*found)));
    }

    // Of two routes the ride follows, the nearer has the smaller distance.
    void closerRouteNearer()
    {
        const QList<QPointF> ridden = track(ride({{0, 0}, {5000, 0}}));
        const std::optional<double> exact = routematch::follows(ridden, track(ride({{0, 0}, {5000, 0}})));
        const std::optional<double> beside = routematch::follows(ridden, track(ride({{0, 30}, {5000, 30}})));
        QVERIFY(exact && beside);
        QVERIFY(*exact < *beside);
    }

    void efforts_data()
    {
        QTest::addColumn<QList<QPointF>>("ridden");
        QTest::addColumn<QList<QPointF>>("stretch");
        QTest::addColumn<double>("noise");
        // A row with an empty list expects no effort; -1 stands for a start near 250 that noise
        // keeps from being exact.
        QTest::addColumn<QList<qsizetype>>("starts"); // the sample each effort enters at
        const QList<QPointF> east {{2000, 0}, {2000, 2000}}; // the loop's second side, north
        QTest::newRow("the loop") << loop << east << 0.0 << QList<qsizetype> {250};
        QTest::newRow("the loop the other way") << reversed(loop) << east << 0.0 << QList<qsizetype> {};
        // At 8 m a second and one sample a second, 2000 m give sample 250; a full lap of 8000 m
        // adds 1000 samples, hence 1250. mid(1) drops the repeated corner where the laps join.
        QTest::newRow("the loop twice") << loop + loop.mid(1) << east << 0.0 << QList<qsizetype> {250, 1250};
        QTest::newRow("from the first point")
            << loop << QList<QPointF> {{0, 0}, {2000, 0}} << 0.0 << QList<qsizetype> {0};
        QTest::newRow("gps noise of 15 m") << loop << east << 15.0 << QList<qsizetype> {-1};
        QTest::newRow("turned back halfway up") << QList<QPointF> {{0, 0}, {2000, 0}, {2000, 1000}, {2000, 0}}
                                                << east << 0.0 << QList<qsizetype> {};
        QTest::newRow("a stretch of two sides")
            << loop << QList<QPointF> {{2000, 0}, {2000, 2000}, {0, 2000}} << 0.0 << QList<qsizetype> {250};
    }

    void efforts()
    {
        QFETCH(QList<QPointF>, ridden);
        QFETCH(QList<QPointF>, stretch);
        QFETCH(double, noise);
        QFETCH(QList<qsizetype>, starts);
        const Recording r = ride(ridden, noise);
        const QList<routematch::Effort> found = routematch::efforts(r, track(ride(stretch)));
        // The sizes must agree before the loop, which indexes starts by the position in found.
        QCOMPARE(found.size(), starts.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            const routematch::Effort &e = found[i];
            const double metres = routematch::lengthOf(track(ride(stretch)));
            if (starts[i] >= 0)
                QCOMPARE(e.from, starts[i]);
            else
                QVERIFY(std::abs(double(e.from) - 250) <= 5);
            // 8 m a second over the stretch's length, give or take the samples at its ends (the
            // nearest to each end, which noise moves by a few).
            QVERIFY2(
                std::abs(e.seconds - metres / 8) <= 6 + noise / 2, qPrintable(QString::number(e.seconds)));
            QVERIFY(std::abs(e.metres - metres) <= 100);
            QCOMPARE(e.averagePower, 200.0);
            QCOMPARE(e.averageHeartRate, 140.0);
        }
        // 100 m in 250 s is 1440 m an hour; the slack of 30 covers samples at the ends.
        if (QTest::currentDataTag() == "the loop"_L1) // 100 m up in 250 s
            QVERIFY(std::abs(found.first().vam - 100.0 / 250 * 3600) < 30);
    }

    void boxes()
    {
        const QList<QPointF> t = track(ride(loop));
        const routematch::Box plain = routematch::boxOf(t);
        QCOMPARE(plain.south, at(0, 0).x());
        QVERIFY(std::abs(plain.north - at(0, 2000).x()) < 1e-9);
        const routematch::Box wide = routematch::boxOf(t, 100);
        // A box edge is in degrees and the margin in metres, so perDegree converts the shift back
        // to 100 m.
        QVERIFY(std::abs((plain.south - wide.south) * perDegree - 100) < 0.1);
        QVERIFY(!routematch::boxOf({}).isValid());
        QVERIFY(std::abs(routematch::lengthOf(t) - 8000) < 5);
    }
};

QTEST_GUILESS_MAIN(RouteMatchTest)
#include "routematch_test.moc"
