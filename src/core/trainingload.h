#pragma once
// Training load (TRIMP after Banister) of a ride, and fitness, fatigue and form per
// calendar day from the daily loads. Pure arithmetic: the figures come from the diary
// through data/trainingloadstore.h, the words for them are made by the windows.

#include <QDate>
#include <QList>
#include <optional>
#include <utility>

namespace trainingload {

enum class Weighting { Mann, Frau };

// The rider's values of the window "Pulswerte"; the defaults are those of a diary without any.
struct HeartRateValues
{
    double maxPuls = 190;
    double ruhepuls = 60;
    Weighting weighting = Weighting::Mann;
    // Fitness and fatigue on the day before the first ride; nullopt: defaultStart().
    std::optional<double> startFitness;

    bool operator==(const HeartRateValues &) const = default;
};

// a and b of the weighting a × e^(b × HRr).
struct Banister
{
    double a;
    double b;
};
Banister banister(Weighting weighting);

// (puls − Ruhepuls) / (maximaler Puls − Ruhepuls), clamped to 0…1; 0 when the values
// leave no reserve (maximaler Puls not above Ruhepuls).
double heartRateReserve(double puls, const HeartRateValues &values);

// minutes × HRr × a × e^(b × HRr) at one heart rate.
double trimp(double minutes, double puls, const HeartRateValues &values);

// The longest ride a day holds; a riding time outside 0…this counts as no valid time.
constexpr double maxMinutesPerRide = 24 * 60;
// The riding time in minutes when it is one (a number within 0…24 hours), else nullopt.
std::optional<double> validMinutes(std::optional<double> minutes);

enum class LoadKind { Samples, Average, Estimated, Power };

struct RideLoad
{
    double load = 0;
    LoadKind kind = LoadKind::Estimated;
};

// What a recording knows of a ride's heart rate: the moving time, the average heart rate
// over it and the moving seconds spent at each whole beat per minute (bpm, seconds).
struct HeartRateRecord
{
    double movingSeconds = 0;
    double averagePuls = 0;
    QList<std::pair<int, double>> secondsAtPuls;
};

// The load of a ride from its samples: the sum over the heart-rate bins.
double loadFromSamples(const QList<std::pair<int, double>> &secondsAtPuls, const HeartRateValues &values);
// The load from the moving time and the average heart rate alone.
double loadFromAverage(double movingSeconds, double averagePuls, const HeartRateValues &values);
// Without heart rate: the riding time, one point a minute; nullopt for no valid time.
std::optional<double> estimatedLoad(std::optional<double> minutes);

// A load from power (one hour at the threshold power weighs 100, core/powerload.h) on the
// scale of the heart-rate loads: one hour at the threshold power weighs as one hour at
// thresholdReserve of the heart-rate reserve.
constexpr double thresholdReserve = 0.85;
double powerLoadScale(const HeartRateValues &values);

// The best the ride's data allow: samples, else the average, else the riding time
// (nullopt when nothing counts: no heart rate and no valid time).
std::optional<RideLoad> rideLoad(const std::optional<HeartRateRecord> &record, std::optional<double> minutes,
    const HeartRateValues &values);

// One day of the curve. Fitness and fatigue as of the day's evening (after its load),
// form as the rider starts the day: fitness − fatigue of the evening before.
struct DayValues
{
    QDate day;
    double load = 0;
    double fitness = 0;
    double fatigue = 0;
    double form = 0;
};

// 1 − e^(−1/42) and 1 − e^(−1/7): the share of the gap to the day's load closed each day.
double fitnessRate();
double fatigueRate();

// A load weighs e^(−d/42) of itself in fitness d days later, e^(−d/7) in fatigue: after
// this many days less than e^(−40), 4·10^(−18). The form of a day worked out from the loads
// of this many days before it is the form from the first ride on, to the last digit a
// double keeps for any load a rider can ride.
constexpr int formHorizonDays = 42 * 40;

// The days whose mean load a diary starts from: its first four weeks.
constexpr int startDays = 28;
// What a rider who rode as in the diary's first four weeks would have for fitness and
// fatigue: the mean daily load of the four weeks from the first day with a load on, or of
// the days up to `today` while the diary is younger; 0 without loads.
double defaultStart(const QList<std::pair<QDate, double>> &loads, QDate today);
// The stored start, else defaultStart().
double startOf(const HeartRateValues &values, const QList<std::pair<QDate, double>> &loads, QDate today);

// Fitness and fatigue per day from the first day with a load up to a last day. Both start
// at the start value on the day before the first; a day without rides has a load of 0.
// Changing the loads recomputes only from the first day that changed.
class FormCurve
{
public:
    // Replaces the loads (day, summed load) and the start value; days may come in any order
    // and repeat. Returns the first day whose values changed (null when none did).
    QDate setLoads(const QList<std::pair<QDate, double>> &loads, QDate lastDay, double start = 0);

    bool isEmpty() const { return m_days.isEmpty(); }
    QDate firstDay() const { return m_first; }
    QDate lastDay() const { return m_first.isValid() ? m_first.addDays(m_days.size() - 1) : QDate(); }
    double start() const { return m_start; }
    // The values of a day; before the first day fitness and fatigue are the start value and
    // the form 0, after the last day the curve decays.
    DayValues at(QDate day) const;
    // Every computed day from `from` to `to` (clipped to the curve).
    QList<DayValues> range(QDate from, QDate to) const;
    const QList<DayValues> &days() const { return m_days; }

private:
    void recomputeFrom(qsizetype index);

    QDate m_first;
    double m_start = 0;
    QList<DayValues> m_days;
};

// Where a form value stands, measured against the rider's own fitness: above +5 % of it
// fresh, down to −10 % balanced, down to −30 % strained, below that overstrained. A fitness
// below leastFitnessScale is measured as that, so that the first rides after a long break
// do not count as overstrain at once.
enum class FormState { Frisch, Ausgeglichen, Belastet, Ueberlastet };
constexpr double leastFitnessScale = 20;
struct FormLimits
{
    double frisch; // above: fresh
    double ausgeglichen; // from here up to frisch: balanced
    double belastet; // from here up to ausgeglichen: strained; below: overstrained
};
// The limits in percent of the fitness, and as form values for a fitness.
constexpr FormLimits formLimitsPercent {5, -10, -30};
FormLimits formLimits(double fitness);
FormState formState(double form, double fitness);

} // namespace trainingload
