/*
 * Turns a ride's heart rate or riding time into one load, and the loads of many days into fitness,
 * fatigue and form. Fitness and fatigue are running averages that move towards each day's load at
 * a slow and a fast rate, so each day builds on the one before. The curve keeps its days without
 * gaps, which makes a day's index its distance from the first day. Its loads must be set before
 * days can be looked up, and later changes recompute only the tail.
 */
#include "core/trainingload.h"

#include <algorithm>
#include <cmath>

namespace trainingload {

Banister banister(Weighting weighting)
{
    return weighting == Weighting::Frau ? Banister {0.86, 1.67} : Banister {0.64, 1.92};
}

double heartRateReserve(double puls, const HeartRateValues &values)
{
    const double reserve = values.maxPuls - values.ruhepuls;
    // The negated test also turns a NaN reserve into 0.
    if (!(reserve > 0) || !std::isfinite(puls))
        return 0;
    return std::clamp((puls - values.ruhepuls) / reserve, 0.0, 1.0);
}

double trimp(double minutes, double puls, const HeartRateValues &values)
{
    // With the default values, 60 minutes at 150 give a reserve share of 90 / 130 = 0.692 and a
    // load of 60 × 0.692 × 0.64 × e^1.329, about 100.
    const double hrr = heartRateReserve(puls, values);
    const Banister w = banister(values.weighting);
    return minutes * hrr * w.a * std::exp(w.b * hrr);
}

std::optional<double> validMinutes(std::optional<double> minutes)
{
    if (!minutes || !std::isfinite(*minutes) || *minutes < 0 || *minutes > maxMinutesPerRide)
        return std::nullopt;
    return minutes;
}

double loadFromSamples(const QList<std::pair<int, double>> &secondsAtPuls, const HeartRateValues &values)
{
    double sum = 0;
    // Each bin is weighted by itself because the weight rises faster than the heart rate: hard
    // minutes count for more than their share in an average. Bins at or below the resting rate add
    // 0.
    for (const auto &[puls, seconds] : secondsAtPuls)
        if (seconds > 0)
            sum += trimp(seconds / 60.0, puls, values);
    return sum;
}

double loadFromAverage(double movingSeconds, double averagePuls, const HeartRateValues &values)
{
    return movingSeconds > 0 ? trimp(movingSeconds / 60.0, averagePuls, values) : 0;
}

std::optional<double> estimatedLoad(std::optional<double> minutes)
{
    const std::optional<double> valid = validMinutes(minutes);
    if (!valid)
        return std::nullopt;
    return *valid * 1.0;
}

double powerLoadScale(const HeartRateValues &values)
{
    const Banister w = banister(values.weighting);
    // For Weighting::Mann this is 60 × 0.85 × 0.64 × e^1.632 / 100, about 1.67, so a power load of
    // 50 becomes about 83. Only the weighting matters here, not the maximum or resting rate.
    return 60 * thresholdReserve * w.a * std::exp(w.b * thresholdReserve) / 100;
}

std::optional<RideLoad> rideLoad(const std::optional<HeartRateRecord> &record, std::optional<double> minutes,
    const HeartRateValues &values)
{
    if (record && record->movingSeconds > 0) {
        // Bins without a heart rate or without time do not count as samples; a record holding
        // nothing else falls through to its average.
        const bool hasBins = std::any_of(record->secondsAtPuls.cbegin(), record->secondsAtPuls.cend(),
            [](const std::pair<int, double> &bin) { return bin.first > 0 && bin.second > 0; });
        if (hasBins)
            return RideLoad {loadFromSamples(record->secondsAtPuls, values), LoadKind::Samples};
        if (record->averagePuls > 0)
            return RideLoad {
                loadFromAverage(record->movingSeconds, record->averagePuls, values), LoadKind::Average};
    }
    if (const std::optional<double> load = estimatedLoad(minutes))
        return RideLoad {*load, LoadKind::Estimated};
    return std::nullopt;
}

double fitnessRate()
{
    static const double rate = 1 - std::exp(-1.0 / 42);
    return rate;
}

double fatigueRate()
{
    static const double rate = 1 - std::exp(-1.0 / 7);
    return rate;
}

double defaultStart(const QList<std::pair<QDate, double>> &loads, QDate today)
{
    QDate first;
    for (const auto &[day, load] : loads)
        if (day.isValid() && load > 0 && (!first.isValid() || day < first))
            first = day;
    if (!first.isValid())
        return 0;
    QDate last = first.addDays(startDays - 1);
    // A younger diary is divided by the days it has: a first load on 1 March, today 10 March and
    // 300 points in all give 30 a day, not 300 / 28.
    if (today.isValid() && today >= first && today < last)
        last = today;
    double sum = 0;
    for (const auto &[day, load] : loads)
        if (day.isValid() && day >= first && day <= last)
            sum += load;
    return sum / double(first.daysTo(last) + 1);
}

double startOf(const HeartRateValues &values, const QList<std::pair<QDate, double>> &loads, QDate today)
{
    return values.startFitness ? *values.startFitness : defaultStart(loads, today);
}

QDate FormCurve::setLoads(const QList<std::pair<QDate, double>> &loads, QDate lastDay, double start)
{
    QDate first;
    QDate last = lastDay;
    for (const auto &[day, load] : loads) {
        if (!day.isValid())
            continue;
        if (!first.isValid() || day < first)
            first = day;
        // A load later than lastDay extends the curve, so every valid day lies inside it and the
        // indexing below stays in range.
        if (!last.isValid() || day > last)
            last = day;
    }
    // Compared before m_start is overwritten, since a new start value changes every day.
    const bool newStart = start != m_start;
    m_start = start;
    if (!first.isValid()) {
        const bool changed = !m_days.isEmpty();
        const QDate was = m_first;
        m_days.clear();
        m_first = QDate();
        return changed ? was : QDate();
    }
    const qsizetype count = first.daysTo(last) + 1;
    QList<double> daily(count, 0.0);
    for (const auto &[day, load] : loads)
        if (day.isValid())
            daily[first.daysTo(day)] += load;

    // Same first day and start: keep the days before the first change.
    qsizetype from = 0;
    // A day's values depend only on the start and the loads up to that day, so an equal beginning
    // stays valid. With another first day the indexes would mean other dates, and everything is
    // recomputed.
    if (first == m_first && !newStart) {
        const qsizetype common = std::min(count, m_days.size());
        while (from < common && m_days.at(from).load == daily.at(from))
            ++from;
        if (from == count && count == m_days.size())
            return QDate();
    } else {
        m_first = first;
    }
    // When only days at the end fall away, from equals count: the resize cuts them off, nothing is
    // recomputed, and the day after the new last one is returned.
    m_days.resize(count);
    for (qsizetype i = from; i < count; ++i) {
        m_days[i].day = first.addDays(i);
        m_days[i].load = daily.at(i);
    }
    recomputeFrom(from);
    return first.addDays(from);
}

void FormCurve::recomputeFrom(qsizetype index)
{
    double fitness = index > 0 ? m_days.at(index - 1).fitness : m_start;
    double fatigue = index > 0 ? m_days.at(index - 1).fatigue : m_start;
    const double kf = fitnessRate();
    const double km = fatigueRate();
    for (qsizetype i = index; i < m_days.size(); ++i) {
        DayValues &d = m_days[i];
        // Form must be taken before the day's load goes in. From a start of 50, a load of 100
        // gives form 0 that day, fitness 51.2 and fatigue 56.7 by evening, and form -5.5 the next
        // day.
        d.form = fitness - fatigue;
        fitness += (d.load - fitness) * kf;
        fatigue += (d.load - fatigue) * km;
        d.fitness = fitness;
        d.fatigue = fatigue;
    }
}

DayValues FormCurve::at(QDate day) const
{
    DayValues v;
    v.day = day;
    if (m_days.isEmpty() || !day.isValid())
        return v;
    if (day < m_first) {
        v.fitness = m_start;
        v.fatigue = m_start;
        return v;
    }
    const qsizetype index = m_first.daysTo(day);
    if (index < m_days.size())
        return m_days.at(index);
    // Days after the last: no load, both curves decay.
    const DayValues &last = m_days.constLast();
    // At least 1 here. The powers stop one day short because form needs the evening before; the
    // last step follows below. For the day right after the last, the exponent is 0 and the stored
    // values are used as they are.
    const double gap = double(index - (m_days.size() - 1));
    const double fitnessBefore = last.fitness * std::pow(1 - fitnessRate(), gap - 1);
    const double fatigueBefore = last.fatigue * std::pow(1 - fatigueRate(), gap - 1);
    v.form = fitnessBefore - fatigueBefore;
    v.fitness = fitnessBefore * (1 - fitnessRate());
    v.fatigue = fatigueBefore * (1 - fatigueRate());
    return v;
}

QList<DayValues> FormCurve::range(QDate from, QDate to) const
{
    if (m_days.isEmpty())
        return {};
    const qsizetype begin = std::max<qint64>(0, m_first.daysTo(from));
    const qsizetype end = std::min<qint64>(m_days.size() - 1, m_first.daysTo(to));
    // A span wholly before the curve gives a negative end, one wholly after it a begin past the
    // last index.
    if (begin > end)
        return {};
    return m_days.mid(begin, end - begin + 1);
}

FormLimits formLimits(double fitness)
{
    // A fitness of 50 gives the limits 2.5, -5 and -15; a fitness of 10 is measured as 20 and
    // gives 1, -2 and -6.
    const double scale = std::max(fitness, leastFitnessScale) / 100;
    return {formLimitsPercent.frisch * scale, formLimitsPercent.ausgeglichen * scale,
        formLimitsPercent.belastet * scale};
}

FormState formState(double form, double fitness)
{
    const FormLimits limits = formLimits(fitness);
    // Tested from the top down, each case relying on the ones before. At a fitness of 50, a form
    // of exactly 2.5 is still Ausgeglichen and exactly -15 still Belastet.
    if (form > limits.frisch)
        return FormState::Frisch;
    if (form >= limits.ausgeglichen)
        return FormState::Ausgeglichen;
    if (form >= limits.belastet)
        return FormState::Belastet;
    return FormState::Ueberlastet;
}

} // namespace trainingload
