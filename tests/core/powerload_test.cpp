// Power against a threshold: the zones a second falls in, the weighted power of a 30-second
// rolling average and the load, one hour at the threshold weighing 100.

#include "core/powerload.h"

#include <QTest>
#include <cmath>

using namespace powerload;

namespace {

QList<double> constant(int seconds, double watts)
{
    return QList<double>(seconds, watts);
}

} // namespace

class PowerLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zones()
    {
        // Threshold 200 W: 100 W is 50 % (zone 1), 110 W exactly 55 % (zone 2: a bound counts
        // above), 179 W 89,5 % (zone 3), 200 W (zone 4), 240 W exactly 120 % and 300 W (zone 6).
        const QList<double> watts = {100, 110, 179, 200, 240, 300, qQNaN()};
        const std::array<double, zoneCount> expected = {1, 1, 1, 1, 0, 2};
        QCOMPARE(secondsInZones(watts, 200), expected);
        QCOMPARE(secondsInZones(watts, 0), (std::array<double, zoneCount> {}));
    }

    void load_data()
    {
        QTest::addColumn<QList<double>>("watts");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<double>("weighted");
        QTest::addColumn<double>("load");
        QTest::newRow("an hour at threshold") << constant(3600, 250) << 250.0 << 250.0 << 100.0;
        QTest::newRow("half an hour at twice") << constant(1800, 400) << 200.0 << 400.0 << 200.0;
        // 60 s at 0 W then 60 s at 300 W: the rolling averages are 0 (31 of them: starts 0..30
        // end before second 60), then rise by 10 W a second to 300 W, then 300 W (31 of them).
        QList<double> step = constant(60, 0) + constant(60, 300);
        double sum = 0;
        for (int k = 1; k <= 29; ++k)
            sum += std::pow(10.0 * k, 4);
        sum += 31 * std::pow(300.0, 4);
        const double weighted = std::pow(sum / 91, 0.25);
        QTest::newRow("a step") << step << 300.0 << weighted
                                << 120 / 3600.0 * std::pow(weighted / 300, 2) * 100;
    }

    void load()
    {
        QFETCH(QList<double>, watts);
        QFETCH(double, threshold);
        QFETCH(double, weighted);
        QFETCH(double, load);
        QVERIFY(std::abs(weightedPower(watts).value() - weighted) < 1e-6);
        QVERIFY(std::abs(powerload::load(watts, threshold).value() - load) < 1e-6);
    }

    void tooShortOrNoThreshold()
    {
        QVERIFY(!weightedPower(constant(29, 200)));
        QVERIFY(!powerload::load(constant(600, 200), 0));
    }
};

QTEST_GUILESS_MAIN(PowerLoadTest)
#include "powerload_test.moc"
