/*
 * Divides a recording into the laps the device wrote, and stores device laps as JSON. The split
 * gives each sample to exactly one lap, with figures worked out from that stretch alone. Writing
 * and reading JSON walk the same key table, so the two directions stay in step.
 */
#include "core/laps.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace laps {

QList<Lap> of(const Recording &recording, const QList<DeviceLap> &device)
{
    QList<Lap> out;
    const qsizetype n = recording.size();
    if (n == 0)
        return out;
    QList<DeviceLap> written;
    for (const DeviceLap &d : device)
        if (d.start.isValid())
            written.append(d);
    // The boundaries below need ascending starts; a stable sort keeps laps with equal starts in
    // the device's order.
    std::stable_sort(written.begin(), written.end(),
        [](const DeviceLap &a, const DeviceLap &b) { return a.start < b.start; });
    // Without a usable start the whole recording becomes one lap, marked as not written by the
    // device.
    if (written.isEmpty()) {
        Lap whole;
        whole.number = 1;
        whole.to = n;
        whole.written = false;
        whole.device.start = recording.start;
        whole.figures = ridefigures::of(recording);
        out.append(whole);
        return out;
    }
    // The first sample at or after each lap's start; the first lap takes any samples before it.
    QList<qsizetype> first;
    for (const DeviceLap &d : std::as_const(written)) {
        // Seconds from the start of the recording. With samples at 0, 10, 20 and 30 s, a lap
        // starting at 15 s begins at index 2. The binary search needs ascending times.
        const double t = double(recording.start.msecsTo(d.start)) / 1000.0;
        first.append(
            std::lower_bound(recording.time.cbegin(), recording.time.cend(), t) - recording.time.cbegin());
    }
    first[0] = 0;
    for (qsizetype i = 0; i < written.size(); ++i) {
        Lap lap;
        lap.number = int(i) + 1;
        lap.device = written[i];
        lap.from = first[i];
        // The end is exclusive, so a lap stops where the next begins; stretch takes an inclusive
        // last index, hence the -1 below.
        lap.to = i + 1 < first.size() ? first[i + 1] : n;
        lap.startSeconds = double(recording.start.msecsTo(written[i].start)) / 1000.0;
        // A lap without samples, such as one starting after the last, keeps its number and the
        // device's values but has only a start in its figures.
        if (lap.from < lap.to)
            lap.figures = ridefigures::of(recording.stretch(lap.from, lap.to - 1));
        else
            lap.figures.start = written[i].start;
        out.append(lap);
    }
    return out;
}

namespace {

struct Key
{
    QLatin1StringView name;
    double DeviceLap::*field;
};
// These names are the stored keys: after a rename, laps written earlier would lose that value on
// reading.
constexpr Key keys[] = {
    {"elapsed"_L1, &DeviceLap::elapsedSeconds},
    {"timer"_L1, &DeviceLap::timerSeconds},
    {"metres"_L1, &DeviceLap::metres},
    {"avgSpeed"_L1, &DeviceLap::averageSpeed},
    {"maxSpeed"_L1, &DeviceLap::maxSpeed},
    {"avgHr"_L1, &DeviceLap::averageHeartRate},
    {"maxHr"_L1, &DeviceLap::maxHeartRate},
    {"avgPower"_L1, &DeviceLap::averagePower},
    {"maxPower"_L1, &DeviceLap::maxPower},
    {"avgCadence"_L1, &DeviceLap::averageCadence},
    {"ascent"_L1, &DeviceLap::ascent},
};

} // namespace

QByteArray toJson(const DeviceLap &lap)
{
    QJsonObject o;
    if (lap.start.isValid())
        o.insert("start"_L1, double(lap.start.toMSecsSinceEpoch()));
    o.insert("trigger"_L1, int(lap.trigger));
    // JSON has no NaN or infinity, so such values are left out, and reading then leaves the field
    // at its default.
    for (const Key &k : keys)
        if (std::isfinite(lap.*k.field))
            o.insert(k.name, lap.*k.field);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

Result<DeviceLap> fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return fail(diary::Failure::Damaged);
    const QJsonObject o = doc.object();
    DeviceLap lap;
    if (const QJsonValue start = o.value("start"_L1); start.isDouble())
        lap.start = QDateTime::fromMSecsSinceEpoch(qint64(start.toDouble()), QTimeZone::utc());
    const int trigger = o.value("trigger"_L1).toInt(0);
    // The range is checked before the cast, so that no number outside the enumeration becomes a
    // trigger. A missing trigger reads as 0.
    if (trigger < 0 || trigger > int(LapTrigger::Other))
        return fail(diary::Failure::Damaged);
    lap.trigger = LapTrigger(trigger);
    for (const Key &k : keys)
        if (const QJsonValue v = o.value(k.name); v.isDouble())
            lap.*k.field = v.toDouble();
    return lap;
}

} // namespace laps
