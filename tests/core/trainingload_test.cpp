// Ride loads and the fitness/fatigue/form recursion against values worked out by hand
// (kf = 1 − e^(−1/42) = 0,0235283, km = 1 − e^(−1/7) = 0,1331221).

#include "core/trainingload.h"

#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace trainingload;

namespace {

// 2 March 2026 is a Monday, which the weekday offsets in defaultStart_data() rely on; the dates in
// the other tests count from it too, so moving it by anything but whole weeks changes what those
// offsets mean.
const QDate day1(2026, 3, 2);

// The tolerance is absolute, not relative as in QCOMPARE on doubles, because most expected values
// are worked out by hand and rounded to four decimals. A NaN on either side makes the comparison
// false, so the check fails.
bool near(double a, double b, double tolerance = 1e-3)
{
    return std::abs(a - b) <= tolerance;
}

using Loads = QList<std::pair<QDate, double>>;

} // namespace

// QTest columns keep their values in a QVariant, so the types need to be known to the meta-type
// system. The macro must stand outside any namespace, and the Loads alias keeps the comma of the
// pair type out of its argument.
Q_DECLARE_METATYPE(trainingload::Weighting)
Q_DECLARE_METATYPE(Loads)

class TrainingLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once for
    // each row. The expected share is (puls − rest) / (max − rest), so 125 gives 65 / 130 = 0.5,
    // held within 0 and 1.
    void heartRateReserve_data()
    {
        QTest::addColumn<double>("puls");
        QTest::addColumn<double>("maxPuls");
        QTest::addColumn<double>("ruhepuls");
        QTest::addColumn<double>("hrr");
        QTest::newRow("below rest clamps to 0") << 40.0 << 190.0 << 60.0 << 0.0;
        QTest::newRow("at rest") << 60.0 << 190.0 << 60.0 << 0.0;
        QTest::newRow("half way") << 125.0 << 190.0 << 60.0 << 0.5;
        QTest::newRow("at max") << 190.0 << 190.0 << 60.0 << 1.0;
        QTest::newRow("above max clamps to 1") << 220.0 << 190.0 << 60.0 << 1.0;
        // With max equal to rest the quotient would be 90 / 0; the expected answer is a plain 0,
        // not infinity.
        QTest::newRow("no reserve") << 150.0 << 60.0 << 60.0 << 0.0;
        // A negative reserve would give 90 / −10 = −9, and this too must come out as 0.
        QTest::newRow("max below rest") << 150.0 << 50.0 << 60.0 << 0.0;
    }
    void heartRateReserve()
    {
        QFETCH(double, puls);
        QFETCH(double, maxPuls);
        QFETCH(double, ruhepuls);
        QFETCH(double, hrr);
        // The namespace is spelled out because the slot has the same name and would be found
        // first. In the braces the maximum comes before the resting value; both are numbers, so a
        // swap would still compile. QCOMPARE is relative, so the rows expecting 0 pass only on an
        // exact 0.
        QCOMPARE(trainingload::heartRateReserve(puls, {maxPuls, ruhepuls, Weighting::Mann, {}}), hrr);
    }

    // 60 minutes; max 190, rest 60. Samples: 30 min at 120, 20 at 160, 10 at 180.
    void rideLoad_data()
    {
        QTest::addColumn<Weighting>("weighting");
        // Rows with samples also need an average above 0, because rideLoad() adds the samples to a
        // record that exists only then.
        QTest::addColumn<bool>("samples");
        QTest::addColumn<double>("averagePuls");
        // Rows with a recording mostly give 45 here against the recording's 3600 seconds, so a
        // load built on the wrong duration would come out a quarter too small.
        QTest::addColumn<double>("minutes");
        // Kept as an int so that −1 can mean that no load at all is expected.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("load");
        // HRr = 90/130: 60 × 0,6923 × 0,64 × e^(1,92 × 0,6923)
        QTest::newRow("average, Mann")
            << Weighting::Mann << false << 150.0 << 45.0 << int(LoadKind::Average) << 100.4403;
        // 60 × 0,6923 × 0,86 × e^(1,67 × 0,6923)
        QTest::newRow("average, Frau")
            << Weighting::Frau << false << 150.0 << 45.0 << int(LoadKind::Average) << 113.5168;
        // 30 × 0,4615 × 0,64 × e^0,8862 + 20 × 0,7692 × 0,64 × e^1,4769 + 10 × 0,9231 × 0,64 × e^1,7723
        QTest::newRow("samples, Mann")
            << Weighting::Mann << true << 150.0 << 45.0 << int(LoadKind::Samples) << 99.3802;
        // The same three parts with the other factors: about 25.738 + 47.806 + 37.087 = 110.631.
        // The average of 150 alone would give 113.5168, so the row also shows that samples take
        // precedence over the average.
        QTest::newRow("samples, Frau")
            << Weighting::Frau << true << 150.0 << 45.0 << int(LoadKind::Samples) << 110.6308;
        // MIN × 1,0, whatever the weighting
        QTest::newRow("estimated") << Weighting::Frau << false << 0.0 << 45.0 << int(LoadKind::Estimated)
                                   << 45.0;
        // Zero minutes is a valid entry: the result exists and holds a load of 0, unlike the
        // rejected rows below.
        QTest::newRow("estimated, zero minutes")
            << Weighting::Mann << false << 0.0 << 0.0 << int(LoadKind::Estimated) << 0.0;
        // 1440 minutes is the last value accepted; 1441 already yields no result.
        QTest::newRow("full day") << Weighting::Mann << false << 0.0 << 1440.0 << int(LoadKind::Estimated)
                                  << 1440.0;
        QTest::newRow("negative minutes") << Weighting::Mann << false << 0.0 << -5.0 << -1 << 0.0;
        QTest::newRow("over a day") << Weighting::Mann << false << 0.0 << 1441.0 << -1 << 0.0;
        // NaN is neither below 0 nor above 1440, so a range check that only looks for values
        // outside the limits would let it through.
        QTest::newRow("not a number") << Weighting::Mann << false << 0.0 << std::nan("") << -1 << 0.0;
        // The recording's heart rate counts even when MIN is absurd.
        QTest::newRow("average beats bad MIN")
            << Weighting::Mann << false << 150.0 << -5.0 << int(LoadKind::Average) << 100.4403;
    }
    void rideLoad()
    {
        QFETCH(Weighting, weighting);
        QFETCH(bool, samples);
        QFETCH(double, averagePuls);
        QFETCH(double, minutes);
        QFETCH(int, kind);
        QFETCH(double, load);
        const HeartRateValues values {190, 60, weighting, {}};
        std::optional<HeartRateRecord> record;
        // An average of 0 leaves the optional empty, which is the case where the load must come
        // from the minutes. The record counts in seconds, so 3600 is the 60 minutes used in the
        // expected values.
        if (averagePuls > 0)
            record = HeartRateRecord {3600, averagePuls, {}};
        // The seconds add up to 3600, the same duration as the record's own.
        if (samples)
            record->secondsAtPuls = {{120, 1800}, {160, 1200}, {180, 600}};
        const std::optional<RideLoad> got = trainingload::rideLoad(record, minutes, values);
        QCOMPARE(got.has_value(), kind >= 0);
        // The line above has already checked that a missing result was expected; returning here
        // keeps the code below from reading an empty optional.
        if (!got)
            return;
        QCOMPARE(int(got->kind), kind);
        QVERIFY2(near(got->load, load), qPrintable(QString::number(got->load, 'f', 4)));
    }

    // Both rows use a pulse of 125 with 190 and 60, a reserve share of 0.5. For Mann that is 30 ×
    // 0.64 × e^0.96 = 19.2 × 2.6117 = 50.1446.
    void banister_data()
    {
        QTest::addColumn<Weighting>("weighting");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("halfHour"); // 60 min at HRr 0,5: 30 × a × e^(b/2)
        QTest::newRow("Mann") << Weighting::Mann << 0.64 << 1.92 << 50.1446;
        QTest::newRow("Frau") << Weighting::Frau << 0.86 << 1.67 << 59.4642;
    }
    void banister()
    {
        QFETCH(Weighting, weighting);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, halfHour);
        QCOMPARE(trainingload::banister(weighting).a, a);
        QCOMPARE(trainingload::banister(weighting).b, b);
        // The first argument is in minutes, unlike the seconds in HeartRateRecord.
        QVERIFY(near(trimp(60, 125, {190, 60, weighting, {}}), halfHour));
    }

    // Each evening keeps e^(−1/42) of the fitness and e^(−1/7) of the fatigue and adds kf or km
    // times the day's load. A load of 100 on a zero start therefore gives 2.3528 and 13.3122.
    void curve_data()
    {
        QTest::addColumn<Loads>("loads");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("fitness");
        QTest::addColumn<double>("fatigue");
        QTest::addColumn<double>("form");
        const Loads once = {{day1, 100}};
        // Form is 0 although fatigue is already far above fitness, because it is taken from the
        // evening before, when both were still 0.
        QTest::newRow("first day") << once << day1 << 2.3528 << 13.3122 << 0.0;
        QTest::newRow("day before the first") << once << day1.addDays(-1) << 0.0 << 0.0 << 0.0;
        // Form of the next day is the evening before: 2,3528 − 13,3122.
        QTest::newRow("form from the day before") << once << day1.addDays(1) << 2.2975 << 11.5401 << -10.9594;
        // A ride on day 2 changes its evening, not its form.
        QTest::newRow("own load leaves form")
            << Loads {{day1, 100}, {day1.addDays(1), 100}} << day1.addDays(1) << 2.2975 + 2.3528
            << 11.5401 + 13.3122 << -10.9594;
        // Seven idle days: 2,3528 × e^(−7/42), 13,3122 × e^(−1); form from day 6's evening.
        QTest::newRow("gap of a week decays") << once << day1.addDays(7) << 1.9916 << 4.8973 << -3.6097;
        // Fitness is down to 2.3528 × e^(−1), fatigue to 13.3122 × e^(−6). Form comes from day
        // 41's evening, 0.8864 − 0.0381 = 0.8483, and is positive by now because fatigue fades
        // faster.
        QTest::newRow("gap of six weeks decays") << once << day1.addDays(42) << 0.8656 << 0.0330 << 0.8483;
        // Two rides on one day add up.
        QTest::newRow("two rides, one day")
            << Loads {{day1, 60}, {day1, 40}} << day1 << 2.3528 << 13.3122 << 0.0;
    }
    void curve()
    {
        QFETCH(Loads, loads);
        QFETCH(QDate, day);
        QFETCH(double, fitness);
        QFETCH(double, fatigue);
        QFETCH(double, form);
        // Both end days must give the same answers, so at() has to carry the decay on past the
        // last day set. In the row with a ride on day 2, the first pass ends before that ride, and
        // its load must still count.
        for (const QDate lastDay : {day1, day1.addDays(60)}) { // beyond the computed days, and within
            FormCurve curve;
            curve.setLoads(loads, lastDay);
            const DayValues v = curve.at(day);
            QVERIFY2(near(v.fitness, fitness), qPrintable(QString::number(v.fitness)));
            QVERIFY2(near(v.fatigue, fatigue), qPrintable(QString::number(v.fatigue)));
            QVERIFY2(near(v.form, form), qPrintable(QString::number(v.form)));
        }
    }

    // A constant daily load L from day 1: F after n days = L × (1 − e^(−n/42)),
    // M = L × (1 − e^(−n/7)); both tend to L.
    void constantLoadConverges_data()
    {
        // The factor 0.846482 is e^(−7/42). Fitness after 42 days equals fatigue after 7, since
        // both have then run for one time constant: 50 × (1 − e^(−1)) = 31.6060.
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("fitness");
        QTest::addColumn<double>("fatigue");
        QTest::newRow("one week") << 7 << 50 * (1 - 0.846482) << 31.6060;
        QTest::newRow("six weeks") << 42 << 31.6060 << 49.8761; // 50 × (1 − e^(−6))
        QTest::newRow("420 days") << 420 << 49.9977 << 50.0;
        // More than a thousand steps of the recursion must not drift away from the limit of 50.
        QTest::newRow("three years") << 1095 << 50.0 << 50.0;
    }
    void constantLoadConverges()
    {
        QFETCH(int, days);
        QFETCH(double, fitness);
        QFETCH(double, fatigue);
        Loads loads;
        for (int i = 0; i < days; ++i)
            loads.append({day1.addDays(i), 50});
        FormCurve curve;
        // The days run from 0 to days − 1, so on this last evening exactly as many loads have
        // counted as the formula's n.
        curve.setLoads(loads, day1.addDays(days - 1));
        const DayValues v = curve.at(day1.addDays(days - 1));
        QVERIFY2(near(v.fitness, fitness), qPrintable(QString::number(v.fitness)));
        QVERIFY2(near(v.fatigue, fatigue), qPrintable(QString::number(v.fatigue)));
    }

    // Changing a load recomputes from that day on and gives the same curve as from scratch.
    void changedLoadRecomputesFromItsDay()
    {
        Loads loads = {{day1, 100}, {day1.addDays(10), 80}, {day1.addDays(20), 60}};
        FormCurve curve;
        // setLoads() returns the first day it had to recompute; on an empty curve that is the
        // first ride's day.
        QCOMPARE(curve.setLoads(loads, day1.addDays(30)), day1);
        // The same loads and last day change nothing, which is reported as an invalid date.
        QCOMPARE(curve.setLoads(loads, day1.addDays(30)), QDate());
        loads[1].second = 20;
        QCOMPARE(curve.setLoads(loads, day1.addDays(30)), day1.addDays(10));
        FormCurve fresh;
        fresh.setLoads(loads, day1.addDays(30));
        // Days before the tenth are left from the first call and later ones are recomputed, so the
        // loop covers both sides of the join. Form stands in for fatigue here, being the previous
        // evening's difference of the two.
        for (QDate d = day1; d <= day1.addDays(30); d = d.addDays(1)) {
            QCOMPARE(curve.at(d).fitness, fresh.at(d).fitness);
            QCOMPARE(curve.at(d).form, fresh.at(d).form);
        }
        // An earlier first ride moves the start.
        loads.append({day1.addDays(-3), 10});
        // The earlier ride was appended at the end, so the list is no longer in date order and
        // setLoads() must cope with that.
        QCOMPARE(curve.setLoads(loads, day1.addDays(30)), day1.addDays(-3));
        QCOMPARE(curve.firstDay(), day1.addDays(-3));
        // Removing all loads changes the curve from its former first day on, so that day is
        // returned, not an invalid date.
        QCOMPARE(curve.setLoads({}, day1), day1.addDays(-3));
        QVERIFY(curve.isEmpty());
    }

    // A start value S stands for fitness and fatigue the day before the first ride: with
    // S = 50 and 100 on day 1, F = 50 + 50 × kf = 51,1764, M = 50 + 50 × km = 56,6561.
    void startValue_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<Loads>("loads");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("fitness");
        QTest::addColumn<double>("fatigue");
        QTest::addColumn<double>("form");
        const Loads once = {{day1, 100}};
        // 50 × e^(−1/42) + 100 × kf = 48.8236 + 2.3528 = 51.1764. Form stays 0 because fitness and
        // fatigue start from the same value.
        QTest::newRow("first day") << 50.0 << once << day1 << 51.1764 << 56.6561 << 0.0;
        QTest::newRow("day before the first") << 50.0 << once << day1.addDays(-1) << 50.0 << 50.0 << 0.0;
        QTest::newRow("next day") << 50.0 << once << day1.addDays(1) << 49.9723 << 49.1139 << -5.4797;
        // A daily load equal to the start value is a fixed point: what decays, 40 × kf, is just
        // what the day's load adds, and likewise for fatigue.
        Loads steady;
        for (int i = 0; i < 90; ++i)
            steady.append({day1.addDays(i), 40});
        QTest::newRow("a steady rider stays level")
            << 40.0 << steady << day1.addDays(89) << 40.0 << 40.0 << 0.0;
    }
    void startValue()
    {
        QFETCH(double, start);
        QFETCH(Loads, loads);
        QFETCH(QDate, day);
        QFETCH(double, fitness);
        QFETCH(double, fatigue);
        QFETCH(double, form);
        FormCurve curve;
        curve.setLoads(loads, day1.addDays(90), start);
        QCOMPARE(curve.start(), start);
        const DayValues v = curve.at(day);
        QVERIFY2(near(v.fitness, fitness), qPrintable(QString::number(v.fitness)));
        QVERIFY2(near(v.fatigue, fatigue), qPrintable(QString::number(v.fatigue)));
        QVERIFY2(near(v.form, form), qPrintable(QString::number(v.form)));
        // Another start recomputes every day, as a curve made afresh.
        QCOMPARE(curve.setLoads(loads, day1.addDays(90), start + 10), loads.first().first);
        FormCurve fresh;
        fresh.setLoads(loads, day1.addDays(90), start + 10);
        QCOMPARE(curve.at(day).fitness, fresh.at(day).fitness);
        QCOMPARE(curve.at(day).form, fresh.at(day).form);
    }

    void defaultStart_data()
    {
        QTest::addColumn<Loads>("loads");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<double>("start");
        QTest::newRow("no rides") << Loads {} << day1 << 0.0;
        // Four weeks of 60, 90 and 150 on Tuesday, Thursday and Saturday: 1 200 / 28 days;
        // what came later counts nothing.
        Loads weeks;
        // Weeks five and six carry 500 a ride, so a window that reached too far would show at
        // once. The 28 days start with the first ride on offset 1 and end on offset 28, just
        // before the fifth week's ride on offset 29.
        for (int w = 0; w < 6; ++w)
            for (const auto &[offset, load] : {std::pair {1, 60.0}, {3, 90.0}, {5, 150.0}})
                weeks.append({day1.addDays(7 * w + offset), w < 4 ? load : 500});
        QTest::newRow("four weeks of six") << weeks << day1.addDays(60) << 1200.0 / 28;
        // Younger than four weeks: the days up to today.
        QTest::newRow("ten days old") << weeks << day1.addDays(10) << 450.0 / 10;
        // The window is a single day, so the load is divided by 1.
        QTest::newRow("first ride today") << Loads {{day1, 80}} << day1 << 80.0;
        // With today before the first ride there are no days to count up to, and the full four
        // weeks apply: 84 / 28 = 3.
        QTest::newRow("rides to come only") << Loads {{day1, 84}} << day1.addDays(-5) << 3.0;
        // A day with rides that counted nothing does not begin the four weeks.
        QTest::newRow("nothing counted first")
            << Loads {{day1, 0}, {day1.addDays(30), 56}} << day1.addDays(90) << 2.0;
    }
    void defaultStart()
    {
        QFETCH(Loads, loads);
        QFETCH(QDate, today);
        QFETCH(double, start);
        // The expected values are exact quotients, not rounded figures, so the tolerance can be
        // much tighter than the default.
        QVERIFY2(near(trainingload::defaultStart(loads, today), start, 1e-9),
            qPrintable(QString::number(trainingload::defaultStart(loads, today))));
        // Without a start fitness of its own, startOf() falls back to the value derived from the
        // loads; once one is set, it wins whatever the loads say.
        HeartRateValues values;
        QCOMPARE(startOf(values, loads, today), trainingload::defaultStart(loads, today));
        values.startFitness = 12.5;
        QCOMPARE(startOf(values, loads, today), 12.5);
    }

    // The limits in percent of the rider's fitness: +5, −10, −30; below a fitness of 20 as at 20.
    void formState_data()
    {
        QTest::addColumn<double>("form");
        QTest::addColumn<double>("fitness");
        QTest::addColumn<int>("state");
        QTest::newRow("fresh") << 5.1 << 100.0 << int(FormState::Frisch);
        // A value exactly on a limit belongs to the milder state: +5 and −10 are still balanced,
        // and −30 is still loaded rather than overloaded.
        QTest::newRow("upper limit") << 5.0 << 100.0 << int(FormState::Ausgeglichen);
        QTest::newRow("lower limit") << -10.0 << 100.0 << int(FormState::Ausgeglichen);
        QTest::newRow("loaded") << -10.1 << 100.0 << int(FormState::Belastet);
        QTest::newRow("loaded limit") << -30.0 << 100.0 << int(FormState::Belastet);
        QTest::newRow("overloaded") << -30.1 << 100.0 << int(FormState::Ueberlastet);
        // −40 of 200 is −20 percent, while −20 of 60 further down is −33.3 percent and so the
        // worse state despite the smaller number.
        QTest::newRow("a fit rider carries more") << -40.0 << 200.0 << int(FormState::Belastet);
        QTest::newRow("a fit rider is fresh later") << 8.0 << 200.0 << int(FormState::Ausgeglichen);
        QTest::newRow("a less fit rider carries less") << -20.0 << 60.0 << int(FormState::Ueberlastet);
        // Measured against 20 this is −25 percent; against the real fitness of 2 it would be −250
        // percent and overloaded.
        QTest::newRow("little fitness counts as 20") << -5.0 << 2.0 << int(FormState::Belastet);
        // The floor of 20 also avoids a division by zero: −6.1 / 20 = −30.5 percent.
        QTest::newRow("no fitness counts as 20") << -6.1 << 0.0 << int(FormState::Ueberlastet);
    }
    void formState()
    {
        QFETCH(double, form);
        QFETCH(double, fitness);
        QFETCH(int, state);
        QCOMPARE(int(trainingload::formState(form, fitness)), state);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because a class with Q_OBJECT defined in a source file needs its generated code in the same
// unit.
QTEST_GUILESS_MAIN(TrainingLoadTest)
#include "trainingload_test.moc"
