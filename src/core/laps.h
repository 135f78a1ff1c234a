#pragma once
// The laps of a ride: what the device marked (a button pressed, each 5 km, each 10 minutes),
// each a span of the ride's samples with its figures worked out by the same definitions as
// the whole ride's (ridefigures::of), the device's own sums kept beside them.

#include "core/recording.h"
#include "core/ridefigures.h"

#include <QDateTime>
#include <QList>

// How the device came to end a lap (the FIT lap trigger).
enum class LapTrigger {
    Unknown, // the file does not say (TCX, a FIT lap without the field)
    Manual, // the rider pressed the button
    Time, // each so many minutes
    Distance, // each so many km
    Position, // at a place
    SessionEnd, // the end of the ride
    Other,
};

// One lap as the file wrote it. NaN where the file left a sum out.
struct DeviceLap
{
    QDateTime start; // UTC
    double elapsedSeconds = qQNaN();
    double timerSeconds = qQNaN();
    double metres = qQNaN();
    LapTrigger trigger = LapTrigger::Unknown;
    // What the device summed for the lap.
    double averageSpeed = qQNaN(); // m/s
    double maxSpeed = qQNaN();
    double averageHeartRate = qQNaN();
    double maxHeartRate = qQNaN();
    double averagePower = qQNaN();
    double maxPower = qQNaN();
    double averageCadence = qQNaN();
    double ascent = qQNaN(); // metres

    bool operator==(const DeviceLap &) const = default;
};

// One lap of the ride: its samples from..to-1 (from == to for a lap without samples, such as
// a double press), its figures, and what the device wrote of it.
struct Lap
{
    int number = 0; // 1, 2, ...
    qsizetype from = 0, to = 0;
    double startSeconds = 0; // seconds since the recording's start
    RideFigures figures; // worked out from its samples; empty for a lap without samples
    DeviceLap device; // what the file wrote; start only, for the one lap of a file without laps
    bool written = true; // false: the file has no laps, this one is the whole ride

    bool isEmpty() const { return from >= to; }
};

namespace laps {

// The laps of the recording: each device lap runs from its start to the next lap's start (the
// last to the end of the recording), laps ordered by their start. A file without laps gives
// one, the whole ride (written false). An empty recording gives none.
QList<Lap> of(const Recording &recording, const QList<DeviceLap> &device);

// The stored form of the device's lap (JSON, stable keys) and back; Damaged for anything else.
QByteArray toJson(const DeviceLap &lap);
Result<DeviceLap> fromJson(const QByteArray &json);

} // namespace laps
