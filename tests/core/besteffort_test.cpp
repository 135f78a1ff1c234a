// Best efforts worked out by hand: steps of constant power, a pause, smart recording's gaps,
// spikes, a ride shorter than a duration; the grid, the stored forms, the curve of many rides
// and critical power recovered from bests of a known model.

#include "core/besteffort.h"

#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace besteffort;

namespace {

// One sample per entry of `times`, with power and heart rate where given (NaN: none).
Recording ride(const QList<double> &times, const QList<double> &watts, const QList<double> &bpm = {})
{
    Recording r;
    r.start = QDateTime(QDate(2026, 6, 1), QTime(7, 0), QTimeZone::utc());
    for (qsizetype i = 0; i < times.size(); ++i) {
        r.appendTime(times[i]);
        if (!watts.isEmpty())
            r.setLast(r.power, watts[i]);
        if (!bpm.isEmpty())
            r.setLast(r.heartRate, bpm[i]);
    }
    r.pad();
    return r;
}

// `seconds` samples a second from `from`, each `value`, appended to times and values.
void constant(QList<double> &times, QList<double> &values, double from, int seconds, double value)
{
    for (int i = 0; i < seconds; ++i) {
        times << from + i;
        values << value;
    }
}

const Best *at(const Curve &curve, int seconds)
{
    for (const Best &b : curve)
        if (b.seconds == seconds)
            return &b;
    return nullptr;
}

} // namespace

class BestEffortTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grid_everySecondThenNeverCoarserThanTwoPercent()
    {
        const QList<int> g = grid(10 * 3600);
        for (int d = 1; d <= everySecondUpTo; ++d)
            QCOMPARE(g.at(d - 1), d);
        for (qsizetype i = everySecondUpTo; i < g.size(); ++i) {
            QVERIFY(g[i] > g[i - 1]);
            QVERIFY2(g[i] - g[i - 1] <= gridStep * g[i], qPrintable(QString::number(g[i])));
        }
        for (const int named : {5, 60, 180, 300, 720, 1200, 3600, 7200})
            QVERIFY2(
                gridIndex(named) >= 0 && g.at(gridIndex(named)) == named, qPrintable(QString::number(named)));
        QCOMPARE(gridIndex(121), -1);
        QCOMPARE(gridIndex(0), -1);
    }

    void bests_data()
    {
        QTest::addColumn<Recording>("recording");
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("value"); // NaN: the curve has no such duration
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("longest"); // the curve's last duration

        {
            // 5 min at 200 W, then 5 min at 300 W.
            QList<double> t, w;
            constant(t, w, 0, 300, 200);
            constant(t, w, 300, 300, 300);
            const Recording r = ride(t, w);
            QTest::newRow("step: 1 s") << r << 0 << 1 << 300.0 << 300 << 600;
            QTest::newRow("step: 5 min is the second step") << r << 0 << 300 << 300.0 << 300 << 600;
            // 6 min: the last minute of 200 W and all of 300 W, (60·200 + 300·300) / 360.
            QTest::newRow("step: 6 min mixes both") << r << 0 << 360 << 102000.0 / 360 << 240 << 600;
            QTest::newRow("step: whole ride") << r << 0 << 600 << 250.0 << 0 << 600;
            QTest::newRow("step: no heart rate") << r << 1 << 1 << qQNaN() << 0 << 0;
        }
        {
            // 100 s at 200 W and 150 /min, 100 s without a sample, 100 s at 200 W and 160 /min.
            QList<double> t, w, b, ignored;
            constant(t, w, 0, 100, 200);
            constant(ignored, b, 0, 100, 150);
            constant(t, w, 200, 100, 200);
            constant(ignored, b, 200, 100, 160);
            const Recording r = ride(t, w, b);
            QTest::newRow("pause: power over it counts zero") << r << 0 << 150 << 20000.0 / 150 << 0 << 300;
            QTest::newRow("pause: 100 s on either side") << r << 0 << 100 << 200.0 << 0 << 300;
            QTest::newRow("pause: heart rate on the better side") << r << 1 << 100 << 160.0 << 200 << 100;
            QTest::newRow("pause: heart rate breaks longer windows") << r << 1 << 101 << qQNaN() << 0 << 100;
        }
        {
            // Smart recording: 10 s at 100 W, the next sample 6 s later, 10 s at 200 W.
            QList<double> t, w;
            constant(t, w, 0, 10, 100);
            constant(t, w, 15, 10, 200);
            const Recording r = ride(t, w);
            // Seconds 10 to 14 keep 100 W: (15·100 + 10·200) / 25.
            QTest::newRow("gap held: whole ride") << r << 0 << 25 << 140.0 << 0 << 25;
            QTest::newRow("gap held: 11 s") << r << 0 << 11 << (100.0 + 10 * 200) / 11 << 14 << 25;
        }
        {
            // 60 s at 200 W and 140 /min with one power spike and one heart-rate fault.
            QList<double> t, w, b, ignored;
            constant(t, w, 0, 60, 200);
            constant(ignored, b, 0, 60, 140);
            w[30] = 30000;
            b[40] = 300;
            b[41] = 10;
            const Recording r = ride(t, w, b);
            QTest::newRow("spike: power left out") << r << 0 << 1 << 200.0 << 0 << 60;
            QTest::newRow("spike: heart rate left out") << r << 1 << 60 << 140.0 << 0 << 60;
        }
        {
            // Four samples a second, 1 000 W at 3,0 s: second 3 (2,75 s to 3,25 s) holds the
            // last of its samples, 200 W; a sample behind its neighbour stays in its second.
            QList<double> t, w;
            for (int i = 0; i < 40; ++i) {
                t << i * 0.25;
                w << (i == 12 ? 1000 : 200);
            }
            t[20] = 4.6;
            const Recording r = ride(t, w);
            QTest::newRow("4 Hz: 1 s") << r << 0 << 1 << 200.0 << 0 << 11;
        }
        {
            QList<double> t, w;
            constant(t, w, 0, 90, 180);
            const Recording r = ride(t, w);
            QTest::newRow("short ride: no 5 min") << r << 0 << 300 << qQNaN() << 0 << 90;
            QTest::newRow("short ride: its whole") << r << 0 << 90 << 180.0 << 0 << 90;
        }
    }

    void bests()
    {
        QFETCH(Recording, recording);
        QFETCH(int, series);
        QFETCH(int, seconds);
        QFETCH(double, value);
        QFETCH(int, start);
        QFETCH(int, longest);
        const RideBests bests = of(recording);
        const Curve &curve = bests.curves[size_t(series)];
        QCOMPARE(curve.isEmpty() ? 0 : curve.last().seconds, longest);
        for (qsizetype i = 1; i < curve.size(); ++i)
            QVERIFY(curve[i].seconds > curve[i - 1].seconds);
        const Best *best = at(curve, seconds);
        if (std::isnan(value)) {
            QVERIFY(!best);
            return;
        }
        QVERIFY(best);
        QCOMPARE(best->value, value);
        QCOMPARE(best->start, start);
    }

    void spikesMarkTheRide()
    {
        QList<double> t, w, b, ignored;
        constant(t, w, 0, 20, 200);
        constant(ignored, b, 0, 20, 140);
        QCOMPARE(of(ride(t, w, b)).spikes, 0);
        w[3] = spikeWatts + 1;
        w[4] = spikeWatts; // the limit itself is a value
        b[5] = 251;
        QCOMPARE(of(ride(t, w, b)).spikes, 2);
    }

    void perSecond_startsAtTheRecordingsSecond()
    {
        // A recording whose first sample lies at 12,4 s: bests start at the recording's seconds.
        QList<double> t, w;
        constant(t, w, 12.4, 5, 100);
        w[2] = 400;
        const Curve curve = of(ride(t, w)).curves[0];
        QCOMPARE(curve.first().start, 14);
        QCOMPARE(curve.first().value, 400.0);
    }

    void storedForms()
    {
        QList<double> t, w;
        constant(t, w, 0, 700, 250);
        w[100] = 900;
        const Curve curve = of(ride(t, w)).curves[0];
        const Result<Curve> back = decode(encode(curve));
        QVERIFY(back.has_value());
        QCOMPARE(back->size(), curve.size());
        for (qsizetype i = 0; i < curve.size(); ++i) {
            QCOMPARE((*back)[i].seconds, curve[i].seconds);
            QCOMPARE((*back)[i].start, curve[i].start);
            QCOMPARE(float((*back)[i].value), float(curve[i].value));
        }
        QVERIFY(!decode(encode(curve).chopped(1)).has_value());
        QVERIFY(!decode(QByteArray("\x05garbage")).has_value());

        Summary summary;
        merge(summary, curve, 7);
        const Result<Summary> again = decodeSummary(encode(summary));
        QVERIFY(again.has_value());
        QCOMPARE(again->size(), summary.size());
        QCOMPARE(again->last().ride, 7);
        QCOMPARE(again->last().seconds, summary.last().seconds);
        QVERIFY(!decodeSummary(encode(curve)).has_value());
    }

    void merge_bestOfEachDurationWithItsRide()
    {
        QList<double> t1, w1, t2, w2;
        constant(t1, w1, 0, 60, 500); // short and hard
        constant(t2, w2, 0, 600, 300); // long and steady
        Summary all;
        merge(all, of(ride(t1, w1)).curves[0], 1);
        merge(all, of(ride(t2, w2)).curves[0], 2);
        merge(all, of(ride(t2, w2)).curves[0], 3); // as good: the earlier keeps it
        const QList<Point> points = pointsOf(all);
        QCOMPARE(points.first().ride, 1);
        QCOMPARE(points.first().value, 500.0);
        QCOMPARE(points.at(gridIndex(60)).ride, 1);
        QCOMPARE(points.at(gridIndex(61)).ride, 2);
        QCOMPARE(points.last().seconds, 600);
        QCOMPARE(points.last().ride, 2);

        Summary halves, other;
        merge(halves, of(ride(t1, w1)).curves[0], 1);
        merge(other, of(ride(t2, w2)).curves[0], 2);
        merge(halves, other);
        QCOMPARE(pointsOf(halves).size(), points.size());
        QCOMPARE(pointsOf(halves).last().ride, 2);

        Summary perKilo;
        merge(perKilo, of(ride(t1, w1)).curves[0], 1, 1.0 / 80);
        QCOMPARE(pointsOf(perKilo).first().value, 6.25);
    }

    void criticalPower_data()
    {
        QTest::addColumn<double>("cp");
        QTest::addColumn<double>("wPrime");
        QTest::addColumn<int>("longest"); // the longest best there is
        QTest::addColumn<bool>("found");
        QTest::newRow("262 W, 18,4 kJ") << 262.0 << 18400.0 << 3600 << true;
        QTest::newRow("180 W, 9 kJ, up to 12 min") << 180.0 << 9000.0 << 720 << true;
        QTest::newRow("nothing of 12 min") << 262.0 << 18400.0 << 700 << false;
        QTest::newRow("nothing of 3 min") << 262.0 << 18400.0 << 170 << false;
    }

    void criticalPower()
    {
        QFETCH(double, cp);
        QFETCH(double, wPrime);
        QFETCH(int, longest);
        QFETCH(bool, found);
        // Bests exactly as the model makes them: P(t) = CP + W′ / t.
        QList<Point> points;
        for (const int t : grid(longest))
            points << Point {t, 0, cp + wPrime / t, 1};
        const std::optional<CriticalPower> model = besteffort::criticalPower(points);
        QCOMPARE(model.has_value(), found);
        if (!found)
            return;
        QVERIFY(std::abs(model->watts - cp) < 1e-6);
        QVERIFY(std::abs(model->wPrimeJoules - wPrime) < 1e-3);
    }
};

QTEST_GUILESS_MAIN(BestEffortTest)
#include "besteffort_test.moc"
