/*
 * Finds the highest average held over each duration of a fixed grid, per ride and over many rides.
 * of() lays a recording out in whole seconds with perSecond(), and bestsOf() searches those for
 * the best windows by prefix sums. merge() gathers the curves in a Summary, whose entry k belongs
 * to the k-th duration of fullGrid(); gridIndex(), both merges and the stored summary rely on
 * this. pointsOf() drops the empty entries, and criticalPower() fits a line to such points.
 */
#include "core/besteffort.h"

#include "core/ridefigures.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace besteffort {

namespace {

constexpr int longestSeconds = 7 * 24 * 3600; // a recording beyond a week is cut there
constexpr quint8 curveMark = 1; // the stored form's version
// A stored summary holds no durations, only their order on the grid, so a change to the grid needs
// a new mark too; otherwise old bytes would be read with wrong durations.
constexpr quint8 summaryMark = 2;

// Built once, rising and without duplicates, as the binary searches below require.
const QList<int> &fullGrid()
{
    static const QList<int> all = [] {
        QList<int> g;
        for (int d = 1; d <= everySecondUpTo; ++d)
            g << d;
        for (int d = everySecondUpTo; d < longestSeconds;) {
            d += std::max(1, int(std::floor(d * gridStep)));
            g << d;
        }
        // Every whole minute up to an hour and the hours lie on the grid, as a rider names
        // durations; the steps only get smaller.
        QList<int> anchors;
        for (int minute = 3; minute <= 60; ++minute)
            anchors << minute * 60;
        for (int hour = 2; hour <= 24; ++hour)
            anchors << hour * 3600;
        for (const int anchor : anchors)
            if (const auto at = std::lower_bound(g.cbegin(), g.cend(), anchor);
                at == g.cend() || *at != anchor)
                g.insert(at, anchor);
        return g;
    }();
    return all;
}

int columnOf(Series series)
{
    switch (series) {
    case Series::Power:
        return 8;
    case Series::HeartRate:
        return 6;
    case Series::Speed:
        return 5;
    }
    return 8;
}

std::pair<double, double> rangeOf(Series series)
{
    if (series == Series::Power)
        return {0.0, spikeWatts};
    for (const ridefigures::Plausible &p : ridefigures::plausible)
        if (p.column == columnOf(series))
            return {p.low, p.high};
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
}

// The best window of `d` seconds within [begin, end) of the prefix sums; keeps `best`/`at`
// where none is better. The windows go in blocks: the largest sum of each block, two pairs
// of windows at a time, and the first block holding the largest; then its first start there
// (the same differences, so found exactly).
void bestWindow(const double *prefix, int begin, int end, int d, double &best, int &at)
{
    using Pair = double __attribute__((vector_size(16)));
    constexpr int block = 64;
    // The doubles need not lie on a 16-byte boundary, which reading them directly as a Pair would
    // require.
    const auto load = [](const double *from) {
        Pair v;
        std::memcpy(&v, from, sizeof v);
        return v;
    };
    const double lowest = -std::numeric_limits<double>::infinity();
    const int last = end - d; // the last start
    double top = lowest;
    int topBlock = -1;
    for (int b = begin; b <= last; b += block) {
        const int stop = std::min(b + block - 1, last);
        Pair m0 = {lowest, lowest}, m1 = m0;
        int i = b;
        for (; i + 3 <= stop; i += 4) {
            const Pair s0 = load(prefix + i + d) - load(prefix + i);
            const Pair s1 = load(prefix + i + 2 + d) - load(prefix + i + 2);
            m0 = s0 > m0 ? s0 : m0;
            m1 = s1 > m1 ? s1 : m1;
        }
        double m = std::max(std::max(m0[0], m0[1]), std::max(m1[0], m1[1]));
        for (; i <= stop; ++i)
            m = std::max(m, prefix[i + d] - prefix[i]);
        if (m > top) {
            top = m;
            topBlock = b;
        }
    }
    // best is a sum here, carried by the caller from stretch to stretch; on a tie the earlier
    // stretch stays.
    if (topBlock < 0 || !(top > best))
        return;
    for (int j = topBlock; j <= last; ++j)
        if (prefix[j + d] - prefix[j] == top) {
            best = top;
            at = j;
            return;
        }
}

} // namespace

QList<int> grid(int longest)
{
    const QList<int> &all = fullGrid();
    return all.first(std::upper_bound(all.cbegin(), all.cend(), longest) - all.cbegin());
}

int gridIndex(int seconds)
{
    if (seconds < 1)
        return -1;
    // The grid begins with every second from 1, so duration d lies at index d - 1; longer ones are
    // searched, and one off the grid gives -1.
    if (seconds <= everySecondUpTo)
        return seconds - 1;
    const QList<int> &all = fullGrid();
    const auto it = std::lower_bound(all.cbegin(), all.cend(), seconds);
    return it != all.cend() && *it == seconds ? int(it - all.cbegin()) : -1;
}

PerSecond perSecond(const Recording &recording, Series series)
{
    PerSecond out;
    const QList<double> &column = recording.column(columnOf(series));
    if (recording.isEmpty() || column.size() != recording.size())
        return out;
    out.first = int(std::lround(recording.time.first()));
    const qint64 last = std::lround(recording.time.last());
    const int n = int(std::clamp<qint64>(last - out.first + 1, 0, longestSeconds));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    out.values = QList<double>(n, nan);
    const auto [low, high] = rangeOf(series);
    // The last accepted sample; with samples at seconds 10 and 13, seconds 11 and 12 take the
    // value of 10 if the gap is within longestFill.
    int prevSlot = -1;
    double prevTime = 0, prevValue = 0;
    for (qsizetype i = 0; i < recording.size(); ++i) {
        const double v = column[i];
        if (!std::isfinite(v))
            continue;
        if (v < low || v > high) {
            if (series != Series::Speed)
                ++out.spikes;
            continue;
        }
        const double t = recording.time[i];
        const qint64 slot = std::lround(t) - out.first;
        if (slot < 0 || slot >= n)
            continue;
        // Smart recording: the value stood until the next sample.
        // Several samples a second: the last of them holds it.
        if (prevSlot >= 0 && slot > prevSlot + 1 && t - prevTime <= longestFill)
            std::fill(out.values.begin() + prevSlot + 1, out.values.begin() + slot, prevValue);
        out.values[slot] = v;
        prevSlot = int(slot);
        prevTime = t;
        prevValue = v;
    }
    // Must come before the zeros below: an empty list says the ride has no usable values, where
    // zeros would pass as a ride without effort.
    if (prevSlot < 0)
        return PerSecond {out.first, {}, out.spikes};
    if (series == Series::Power) // no power recorded: the rider did no work
        std::replace_if(
            out.values.begin(), out.values.end(), [](double v) { return std::isnan(v); }, 0.0);
    return out;
}

// A window's sum is the difference of two prefix sums. Values 200, 300, 100 give 0, 200, 500, 600;
// for 2 seconds the starts 0 and 1 give 500 and 400, so the best average is 250 at start 0. Power
// from perSecond() has no NaN left and forms one stretch; the other series break at their gaps.
Curve bestsOf(const PerSecond &series)
{
    const qsizetype n = series.values.size();
    // Prefix sums; the unbroken stretches between NaNs.
    std::vector<double> prefix(size_t(n) + 1, 0.0);
    QList<std::pair<int, int>> stretches;
    int longest = 0;
    // Runs one step past the end to close a stretch that lasts to the last second.
    for (int i = 0, begin = -1; i <= n; ++i) {
        const bool ok = i < n && !std::isnan(series.values[i]);
        // A NaN counts as 0 here, or it would spoil the sums after it; windows stay within a
        // stretch and do not meet it.
        if (i < n)
            prefix[size_t(i) + 1] = prefix[size_t(i)] + (ok ? series.values[i] : 0.0);
        if (ok && begin < 0)
            begin = i;
        if (!ok && begin >= 0) {
            stretches.append({begin, i});
            longest = std::max(longest, i - begin);
            begin = -1;
        }
    }
    QList<int> durations = grid(longest);
    // The longest stretch gets an entry of its own, so its average is kept even when its length is
    // off the grid; merge() passes over such a duration.
    if (longest > 0 && (durations.isEmpty() || durations.last() != longest))
        durations << longest;
    Curve curve;
    curve.reserve(durations.size());
    for (const int d : durations) {
        double best = -std::numeric_limits<double>::infinity();
        int at = -1;
        for (const auto &[begin, end] : std::as_const(stretches))
            if (end - begin >= d)
                bestWindow(prefix.data(), begin, end, d, best, at);
        if (at < 0)
            break;
        curve << Best {d, series.first + at, best / d};
    }
    return curve;
}

RideBests of(const Recording &recording)
{
    RideBests out;
    for (int s = 0; s < seriesCount; ++s) {
        const PerSecond values = perSecond(recording, Series(s));
        out.spikes += values.spikes;
        out.curves[size_t(s)] = bestsOf(values);
    }
    return out;
}

// One byte of mark, four of count, then 12 bytes a best, since single precision stores each value
// in 4 bytes: 10 bests take 125 bytes. decode() has to set the same precision.
QByteArray encode(const Curve &curve)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << curveMark << qint32(curve.size());
    for (const Best &b : curve)
        out << qint32(b.seconds) << qint32(b.start) << b.value;
    return bytes;
}

Result<Curve> decode(const QByteArray &stored)
{
    QDataStream in(stored);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    quint8 mark = 0;
    qint32 count = 0;
    in >> mark >> count;
    // Checked before the list is made, so a damaged count cannot ask for more entries than the
    // bytes could hold.
    if (in.status() != QDataStream::Ok || mark != curveMark || count < 0 || count > stored.size() / 12)
        return fail(diary::Failure::Damaged);
    Curve curve(count);
    for (Best &b : curve) {
        qint32 seconds = 0, start = 0;
        in >> seconds >> start >> b.value;
        b.seconds = seconds;
        b.start = start;
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return fail(diary::Failure::Damaged);
    return curve;
}

void merge(Summary &into, const Curve &curve, qint64 ride, double scale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Best &b : curve) {
        const int k = gridIndex(b.seconds);
        if (k < 0)
            continue;
        // Places in between are filled with NaN points, so that an index keeps naming the same
        // grid duration.
        if (k >= into.size()) {
            const qsizetype from = into.size();
            into.resize(k + 1);
            for (qsizetype j = from; j <= k; ++j)
                into[j] = Point {fullGrid().at(j), 0, nan, 0};
        }
        const double v = b.value * scale;
        // On a tie the ride merged first stays.
        if (std::isnan(into[k].value) || v > into[k].value)
            into[k] = Point {b.seconds, b.start, v, ride};
    }
}

void merge(Summary &into, const Summary &other)
{
    if (other.size() > into.size()) {
        const qsizetype from = into.size();
        into.resize(other.size());
        for (qsizetype j = from; j < other.size(); ++j)
            into[j] = Point {other[j].seconds, 0, std::numeric_limits<double>::quiet_NaN(), 0};
    }
    for (qsizetype k = 0; k < other.size(); ++k)
        if (!std::isnan(other[k].value) && (std::isnan(into[k].value) || other[k].value > into[k].value))
            into[k] = other[k];
}

QList<Point> pointsOf(const Summary &summary)
{
    QList<Point> out;
    for (const Point &p : summary)
        if (!std::isnan(p.value))
            out << p;
    return out;
}

QByteArray encode(const Summary &summary)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << summaryMark << qint32(summary.size());
    // 20 bytes a point: start 4, value 8, ride 8; the duration follows from the place.
    for (const Point &p : summary)
        out << qint32(p.start) << p.value << qint64(p.ride);
    return bytes;
}

Result<Summary> decodeSummary(const QByteArray &stored)
{
    QDataStream in(stored);
    quint8 mark = 0;
    qint32 count = 0;
    in >> mark >> count;
    // The grid's size limits the count as well, since each entry takes its duration from
    // fullGrid().at(k).
    if (in.status() != QDataStream::Ok || mark != summaryMark || count < 0 || count > stored.size() / 20
        || count > fullGrid().size())
        return fail(diary::Failure::Damaged);
    Summary summary(count);
    for (qsizetype k = 0; k < count; ++k) {
        qint32 start = 0;
        qint64 ride = 0;
        double value = 0;
        in >> start >> value >> ride;
        summary[k] = Point {fullGrid().at(k), start, value, ride};
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return fail(diary::Failure::Damaged);
    return summary;
}

// Fits a straight line to work (watts times seconds) over time; the slope is the critical power in
// watts, the offset at time 0 the work in joules available above it. Points of 300 W for 180 s and
// 250 W for 720 s give 54000 and 180000 J, so the slope is 126000 / 540 = 233.3 W and the offset
// 12000 J.
std::optional<CriticalPower> criticalPower(const QList<Point> &points)
{
    double n = 0, st = 0, sw = 0, stt = 0, stw = 0;
    bool shortOne = false, longOne = false;
    for (const Point &p : points) {
        if (p.seconds < cpShortest || p.seconds > cpLongest || !std::isfinite(p.value))
            continue;
        shortOne = shortOne || p.seconds == cpShortest;
        longOne = longOne || p.seconds >= cpLongEnough;
        const double t = p.seconds, w = p.value * t;
        n += 1;
        st += t;
        sw += w;
        stt += t * t;
        stw += t * w;
    }
    const double denominator = n * stt - st * st;
    // Without a point at cpShortest and one of at least cpLongEnough the line would rest on too
    // narrow a span; points of a single duration make the denominator 0.
    if (!shortOne || !longOne || n < 2 || denominator <= 0)
        return std::nullopt;
    const double slope = (n * stw - st * sw) / denominator;
    return CriticalPower {slope, (sw - slope * st) / n};
}

} // namespace besteffort
