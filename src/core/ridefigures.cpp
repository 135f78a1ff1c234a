#include "core/ridefigures.h"

#include "core/activity.h"

#include "core/trackfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace ridefigures {

namespace {

bool valid(const QList<double> &col, qsizetype i)
{
    return i < col.size() && !std::isnan(col[i]);
}

// Metres covered from sample a to sample b: the device's distance where it has it at both,
// else along the positions; NaN when neither.
class Way
{
public:
    explicit Way(const Recording &r)
        : m_r(r)
    {
        // The distance along the positions, summed once.
        if (r.lat.isEmpty() || r.lon.isEmpty())
            return;
        m_along.resize(r.size(), qQNaN());
        double sum = 0;
        qsizetype last = -1;
        for (qsizetype i = 0; i < r.size(); ++i) {
            if (!valid(r.lat, i) || !valid(r.lon, i))
                continue;
            if (last >= 0)
                sum += trackfile::haversine(r.lat[last], r.lon[last], r.lat[i], r.lon[i]);
            m_along[i] = sum;
            last = i;
        }
    }

    double between(qsizetype a, qsizetype b) const
    {
        if (valid(m_r.distance, a) && valid(m_r.distance, b))
            return m_r.distance[b] - m_r.distance[a];
        if (valid(m_along, a) && valid(m_along, b))
            return m_along[b] - m_along[a];
        return qQNaN();
    }

    // The whole way: the device's distance stream where it has one, else along the positions.
    double total() const
    {
        double lo = qQNaN(), hi = qQNaN();
        for (const double d : m_r.distance) {
            if (std::isnan(d))
                continue;
            lo = std::isnan(lo) ? d : std::min(lo, d);
            hi = std::isnan(hi) ? d : std::max(hi, d);
        }
        if (!std::isnan(hi))
            return hi - lo;
        for (qsizetype i = m_along.size() - 1; i >= 0; --i)
            if (!std::isnan(m_along[i]))
                return m_along[i];
        return 0;
    }

private:
    const Recording &m_r;
    QList<double> m_along;
};

struct Mean
{
    double sum = 0, seconds = 0, max = qQNaN();
    int values = 0; // the values counted in the riding time
    bool seen = false;

    void sample(double v)
    {
        if (std::isnan(v))
            return;
        seen = true;
        max = std::isnan(max) ? v : std::max(max, v);
    }
    void interval(double v, double dt)
    {
        if (std::isnan(v))
            return;
        sum += v * dt;
        seconds += dt;
        ++values;
    }
    bool enough() const { return values >= fewestValues && seconds > 0; }
    double average() const { return enough() ? sum / seconds : qQNaN(); }
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Whether the recording was ridden on the spot: positions that never leave a small circle
// for five minutes and more, or for a shorter while crept along slower than a walk or stayed
// put while the device's distance or speed says the rider covered far more.
bool ridesInPlace(const Recording &r)
{
    qsizetype first = -1, last = -1, count = 0;
    double radius = 0, along = 0;
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (!valid(r.lat, i) || !valid(r.lon, i))
            continue;
        if (first < 0)
            first = i;
        else
            radius = std::max(radius, trackfile::haversine(r.lat[first], r.lon[first], r.lat[i], r.lon[i]));
        if (last >= 0)
            along += trackfile::haversine(r.lat[last], r.lon[last], r.lat[i], r.lon[i]);
        last = i;
        ++count;
    }
    if (count < 2 || radius > placeRadius)
        return false;
    const double seconds = r.time[last] - r.time[first];
    if (seconds >= placeSeconds || (seconds > 0 && along / seconds < standingSpeed))
        return true;
    double covered = 0; // by the device's distance, else its speed
    double lo = qQNaN(), hi = qQNaN();
    for (const double d : r.distance)
        if (!std::isnan(d)) {
            lo = std::isnan(lo) ? d : std::min(lo, d);
            hi = std::isnan(hi) ? d : std::max(hi, d);
        }
    if (!std::isnan(hi))
        covered = hi - lo;
    else
        for (qsizetype i = 1; i < r.size(); ++i)
            if (valid(r.speed, i) && r.time[i] - r.time[i - 1] <= longestGap)
                covered += r.speed[i] * (r.time[i] - r.time[i - 1]);
    return covered > 4 * placeRadius && covered > 4 * along;
}

bool inTimer(const Recording &r, double from, double to)
{
    return std::any_of(r.timer.cbegin(), r.timer.cend(),
        [&](const std::pair<double, double> &span) { return span.first <= from && to <= span.second; });
}

// The fastest speed along the positions (or the device's distance), as a device smooths it:
// each interval's speed is the median of it and its two neighbours on either side, so that a
// single leap of the positions is no top speed, and the first and last seconds of a stretch
// (where the receiver loses and finds its fix around a pause) count for nothing. A gap over
// longestGap ends a stretch.
double fastestAlongTheWay(const Recording &r, const Way &way)
{
    struct Step
    {
        double speed, from, to;
    };
    QList<Step> steps;
    double best = 0;
    const auto flush = [&] {
        if (steps.isEmpty())
            return;
        const double first = steps.first().from, last = steps.last().to;
        for (qsizetype k = 0; k < steps.size(); ++k) {
            if (steps[k].from < first + settling || steps[k].to > last - settling)
                continue;
            const qsizetype a = std::max<qsizetype>(0, k - 2), b = std::min(steps.size(), k + 3);
            QList<double> around;
            for (qsizetype j = a; j < b; ++j)
                around.append(steps[j].speed);
            best = std::max(best, median(around));
        }
        steps.clear();
    };
    for (qsizetype i = 1; i < r.size(); ++i) {
        const double dt = r.time[i] - r.time[i - 1];
        const double metres = way.between(i - 1, i);
        if (!(dt > 0) || dt > longestGap || std::isnan(metres)) {
            flush();
            continue;
        }
        steps.append({metres / dt, r.time[i - 1], r.time[i]});
    }
    flush();
    return best;
}

} // namespace

std::array<int, Recording::columnCount> screen(Recording &r)
{
    std::array<int, Recording::columnCount> dropped {};
    for (const Plausible &p : plausible) {
        for (double &v : r.column(p.column))
            if (!std::isnan(v) && !(v >= p.low && v <= p.high)) {
                v = qQNaN();
                ++dropped[p.column];
            }
    }
    // Heights in runs: a leap of hundreds of metres between neighbours starts a new run.
    struct Run
    {
        qsizetype from, count;
    };
    QList<Run> runs;
    qsizetype last = -1, heights = 0;
    QList<qsizetype> runOf(r.altitude.size(), -1);
    for (qsizetype i = 0; i < r.altitude.size(); ++i) {
        if (std::isnan(r.altitude[i]))
            continue;
        const bool leap = last < 0
            || std::abs(r.altitude[i] - r.altitude[last])
                > leapMetres + leapRate * (r.time[i] - r.time[last]);
        if (leap)
            runs.append({i, 0});
        ++runs.last().count;
        runOf[i] = runs.size() - 1;
        last = i;
        ++heights;
    }
    for (qsizetype i = 0; i < r.altitude.size(); ++i)
        if (runOf[i] >= 0 && runs.size() > 1 && runs[runOf[i]].count * 10 < heights) {
            r.altitude[i] = qQNaN();
            ++dropped[3];
        }
    return dropped;
}

RideFigures of(const Recording &raw)
{
    RideFigures f;
    f.rules = rulesVersion;
    f.start = raw.start;
    const qsizetype n = raw.size();
    if (n == 0)
        return f;
    Recording r = raw;
    f.dropped = screen(r);
    f.elapsedSeconds = r.time.last() - r.time.first();
    f.inPlace = ridesInPlace(r);
    if (f.inPlace)
        r.lat.clear(), r.lon.clear(); // drift, no way
    const Way way(r);
    f.metres = way.total();

    // Whether the samples tell how far the rider went (a home trainer's watch writes 0 m).
    const bool knowsWay = f.metres > 0;
    // A speed that never reached a walk is no speed (a watch on the home trainer writes 0).
    const bool knowsSpeed
        = std::any_of(r.speed.cbegin(), r.speed.cend(), [](double v) { return v >= standingSpeed; });
    Mean hr, power, cadence, speed;
    QMap<int, double> atBpm;
    double bySpeed = 0; // metres by the device's speed, for a ride in place without distance
    // Every interval of riding time counts with its values (README: riding time): those of
    // a short stop too, once the rider moves on.
    const auto count = [&](qsizetype i, double dt) {
        f.movingSeconds += dt;
        if (valid(r.heartRate, i)) {
            hr.interval(r.heartRate[i], dt);
            atBpm[int(std::lround(r.heartRate[i]))] += dt;
        }
        power.interval(valid(r.power, i) ? r.power[i] : qQNaN(), dt);
        if (valid(r.cadence, i) && r.cadence[i] > 0)
            cadence.interval(r.cadence[i], dt);
        if (valid(r.speed, i))
            bySpeed += r.speed[i] * dt;
    };
    QList<std::pair<qsizetype, double>> stop; // the intervals of the stop under way
    double standing = 0; // its seconds
    for (qsizetype i = 0; i < n; ++i) {
        hr.sample(valid(r.heartRate, i) ? r.heartRate[i] : qQNaN());
        power.sample(valid(r.power, i) ? r.power[i] : qQNaN());
        cadence.sample(valid(r.cadence, i) ? r.cadence[i] : qQNaN());
        speed.sample(valid(r.speed, i) ? r.speed[i] : qQNaN());
        if (i == 0)
            continue;
        const double dt = r.time[i] - r.time[i - 1];
        if (!(dt > 0))
            continue;
        // Whether the rider moved in this interval (README: riding time).
        const double metres = knowsWay ? way.between(i - 1, i) : qQNaN();
        bool moving;
        if (!std::isnan(metres))
            moving = metres / dt >= standingSpeed;
        else if (knowsSpeed && valid(r.speed, i))
            moving = r.speed[i] >= standingSpeed;
        else // indoors, or a sample without a position amid a track: the gap, or the timer ran
            moving = dt <= longestGap || inTimer(r, r.time[i - 1], r.time[i]);
        if (!moving) {
            standing += dt;
            stop.append({i, dt});
            continue;
        }
        if (standing < shortStop) // a short stop counts as riding, as on the device
            for (const auto &[j, seconds] : std::as_const(stop))
                count(j, seconds);
        standing = 0;
        stop.clear();
        count(i, dt);
    }
    if (f.inPlace && !knowsWay && knowsSpeed)
        f.metres = bySpeed;
    if (f.movingSeconds > 0)
        f.averageSpeed = f.metres / f.movingSeconds;
    else if (f.metres == 0)
        f.averageSpeed = 0;
    f.maxSpeed = speed.max;
    if (std::isnan(f.maxSpeed) && knowsWay && !f.inPlace)
        f.maxSpeed = fastestAlongTheWay(r, way);
    f.averageHeartRate = hr.average();
    f.maxHeartRate = hr.max;
    f.averagePower = power.average();
    f.maxPower = power.max;
    if (power.enough())
        f.workKilojoules = power.sum / 1000.0;
    f.averageCadence = cadence.average();
    if (hr.enough()) {
        f.heartRateLowest = atBpm.firstKey();
        f.heartRateSeconds.fill(0, atBpm.lastKey() - atBpm.firstKey() + 1);
        for (auto it = atBpm.cbegin(); it != atBpm.cend(); ++it)
            f.heartRateSeconds[it.key() - f.heartRateLowest] = it.value();
    }
    if (f.inPlace)
        return f; // heights of a ride in place drift: no ascent

    // Ascent and descent with a hysteresis: a climb (or a descent) begins once the height
    // has risen (fallen) by the hysteresis, and ends at its highest (lowest) point once the
    // height has turned back by the hysteresis; it counts from its start to that point.
    double from = qQNaN(), extreme = qQNaN(), low = qQNaN(), high = qQNaN();
    int direction = 0; // +1 climbing, -1 descending, 0 not yet known
    for (const double h : std::as_const(r.altitude)) {
        if (std::isnan(h))
            continue;
        if (direction == 0) {
            low = std::isnan(low) ? h : std::min(low, h);
            high = std::isnan(high) ? h : std::max(high, h);
            if (h - low >= hysteresis) {
                direction = 1;
                from = low;
                extreme = h;
            } else if (high - h >= hysteresis) {
                direction = -1;
                from = high;
                extreme = h;
            }
        } else if ((h - extreme) * direction > 0) {
            extreme = h;
        } else if ((extreme - h) * direction >= hysteresis) {
            (direction > 0 ? f.ascent : f.descent) += std::abs(extreme - from);
            from = extreme;
            extreme = h;
            direction = -direction;
        }
    }
    if (direction != 0)
        (direction > 0 ? f.ascent : f.descent) += std::abs(extreme - from);
    return f;
}

namespace {

QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

double numberOf(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : qQNaN();
}

} // namespace

void complete(Activity &a)
{
    a.figures = of(a.recording);
    // A device that writes 0 m over a ride that climbed did not sum its ascent.
    if (a.ascentWritten > 0 || a.figures.ascent == 0)
        a.figures.deviceAscent = a.ascentWritten;
    screen(a.recording); // what the figures left out stays out of the profile too
    if (!a.start.isValid())
        a.start = a.figures.start;
    if (!a.metresWritten)
        a.metres = a.figures.metres;
    if (!a.secondsWritten)
        a.seconds = a.figures.movingSeconds;
    if (!a.maxHeartRateWritten && !std::isnan(a.figures.maxHeartRate))
        a.maxHeartRate = int(std::lround(a.figures.maxHeartRate));
}

QByteArray toJson(const RideFigures &f)
{
    QJsonObject o;
    o.insert("start"_L1, f.start.isValid() ? QJsonValue(double(f.start.toMSecsSinceEpoch())) : QJsonValue());
    o.insert("elapsed"_L1, number(f.elapsedSeconds));
    o.insert("moving"_L1, number(f.movingSeconds));
    o.insert("metres"_L1, number(f.metres));
    o.insert("ascent"_L1, number(f.ascent));
    o.insert("descent"_L1, number(f.descent));
    o.insert("avgSpeed"_L1, number(f.averageSpeed));
    o.insert("maxSpeed"_L1, number(f.maxSpeed));
    o.insert("avgHr"_L1, number(f.averageHeartRate));
    o.insert("maxHr"_L1, number(f.maxHeartRate));
    o.insert("avgPower"_L1, number(f.averagePower));
    o.insert("maxPower"_L1, number(f.maxPower));
    o.insert("work"_L1, number(f.workKilojoules));
    o.insert("avgCadence"_L1, number(f.averageCadence));
    o.insert("hrLowest"_L1, f.heartRateLowest);
    QJsonArray seconds;
    for (const double s : f.heartRateSeconds)
        seconds.append(s);
    o.insert("hrSeconds"_L1, seconds);
    o.insert("deviceAscent"_L1, number(f.deviceAscent));
    if (f.inPlace)
        o.insert("inPlace"_L1, true);
    QJsonObject dropped;
    for (int c = 0; c < Recording::columnCount; ++c)
        if (f.dropped[c] > 0)
            dropped.insert(QString::number(c), f.dropped[c]);
    if (!dropped.isEmpty())
        o.insert("dropped"_L1, dropped);
    o.insert("rules"_L1, f.rules);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

Result<RideFigures> fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return fail(diary::Failure::Damaged);
    const QJsonObject o = doc.object();
    RideFigures f;
    if (const double start = numberOf(o, "start"_L1); std::isfinite(start))
        f.start = QDateTime::fromMSecsSinceEpoch(qint64(start), QTimeZone::utc());
    const auto zeroIfNone = [](double v) { return std::isnan(v) ? 0.0 : v; };
    f.elapsedSeconds = zeroIfNone(numberOf(o, "elapsed"_L1));
    f.movingSeconds = zeroIfNone(numberOf(o, "moving"_L1));
    f.metres = zeroIfNone(numberOf(o, "metres"_L1));
    f.ascent = zeroIfNone(numberOf(o, "ascent"_L1));
    f.descent = zeroIfNone(numberOf(o, "descent"_L1));
    f.averageSpeed = numberOf(o, "avgSpeed"_L1);
    f.maxSpeed = numberOf(o, "maxSpeed"_L1);
    f.averageHeartRate = numberOf(o, "avgHr"_L1);
    f.maxHeartRate = numberOf(o, "maxHr"_L1);
    f.averagePower = numberOf(o, "avgPower"_L1);
    f.maxPower = numberOf(o, "maxPower"_L1);
    f.workKilojoules = numberOf(o, "work"_L1);
    f.averageCadence = numberOf(o, "avgCadence"_L1);
    const double lowest = numberOf(o, "hrLowest"_L1);
    if (!std::isfinite(lowest) || lowest < 0 || lowest > 1000)
        return fail(diary::Failure::Damaged);
    f.heartRateLowest = int(lowest);
    const QJsonArray seconds = o.value("hrSeconds"_L1).toArray();
    if (seconds.size() > 1000)
        return fail(diary::Failure::Damaged);
    for (const auto &s : seconds)
        f.heartRateSeconds.append(s.toDouble());
    f.deviceAscent = numberOf(o, "deviceAscent"_L1);
    f.inPlace = o.value("inPlace"_L1).toBool();
    const QJsonObject dropped = o.value("dropped"_L1).toObject();
    for (auto it = dropped.constBegin(); it != dropped.constEnd(); ++it) {
        bool ok = false;
        const int c = it.key().toInt(&ok);
        if (ok && c > 0 && c < Recording::columnCount)
            f.dropped[c] = std::max(0, it.value().toInt());
    }
    f.rules = o.value("rules"_L1).toInt(1); // figures before the rules had a version: 1
    return f;
}

namespace {
constexpr char binsMagic[4] = {'H', 'R', 'B', '1'};
constexpr qsizetype binsHead = 4 + 8 + 8 + 4 + 4; // magic, moving, average, lowest, count
constexpr int mostBins = 1000;

template <typename T>
void put(QByteArray &out, T value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T>
T take(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return qFromLittleEndian(value);
}
} // namespace

QByteArray toHeartRateBins(const RideFigures &figures)
{
    if (!(figures.averageHeartRate > 0))
        return {};
    QByteArray out;
    out.reserve(binsHead + 8 * figures.heartRateSeconds.size());
    out.append(binsMagic, 4);
    put(out, figures.movingSeconds);
    put(out, figures.averageHeartRate);
    put(out, qint32(figures.heartRateLowest));
    put(out, qint32(figures.heartRateSeconds.size()));
    for (const double s : figures.heartRateSeconds)
        put(out, s);
    return out;
}

Result<HeartRateSummary> fromHeartRateBins(const QByteArray &bins)
{
    if (bins.size() < binsHead || std::memcmp(bins.constData(), binsMagic, 4) != 0)
        return fail(diary::Failure::Damaged);
    const char *p = bins.constData() + 4;
    HeartRateSummary out;
    out.movingSeconds = take<double>(p);
    out.averageHeartRate = take<double>(p + 8);
    const qint32 lowest = take<qint32>(p + 16);
    const qint32 count = take<qint32>(p + 20);
    if (lowest < 0 || lowest > mostBins || count < 0 || count > mostBins
        || bins.size() != binsHead + 8 * qsizetype(count) || !std::isfinite(out.movingSeconds)
        || !(out.averageHeartRate > 0))
        return fail(diary::Failure::Damaged);
    out.lowestBpm = lowest;
    out.secondsAtBpm.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        out.secondsAtBpm.append(take<double>(p + 24 + 8 * qsizetype(i)));
    return out;
}

} // namespace ridefigures
