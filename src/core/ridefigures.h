#pragma once
// The figures of a ride worked out from its samples, one definition for every file format
// (README, "Fahrten importieren"). Pure functions of a Recording.

#include "core/recording.h"

#include <QJsonObject>
#include <QTimeZone>

struct RideFigures
{
    QDateTime start; // UTC
    double elapsedSeconds = 0; // first to last sample
    double movingSeconds = 0; // the intervals in which the rider moved
    double metres = 0;
    double ascent = 0; // metres, with a hysteresis against noise
    double descent = 0;
    // NaN where the recording has no such column.
    double averageSpeed = qQNaN(); // m/s over the moving time
    double maxSpeed = qQNaN(); // m/s
    double averageHeartRate = qQNaN(); // over the moving time
    double maxHeartRate = qQNaN();
    double averagePower = qQNaN(); // over the moving time
    double maxPower = qQNaN();
    double workKilojoules = qQNaN(); // power summed over the moving time
    double averageCadence = qQNaN(); // over the moving time with the cranks turning
    // Moving seconds spent at each whole bpm, from heartRateLowest upwards.
    int heartRateLowest = 0;
    QList<double> heartRateSeconds;

    // The clock time of the start where the rider was.
    QTime startClock(const QTimeZone &zone = QTimeZone::systemTimeZone()) const
    {
        return start.toTimeZone(zone).time();
    }
};

namespace ridefigures {

constexpr double standingSpeed = 2.0 / 3.6; // m/s: slower than this the rider stood
constexpr double longestGap = 60.0; // s: a longer gap between samples counts only when moved through
constexpr double shortStop = 10.0; // s: a shorter stop counts as riding time, as on a device
constexpr double hysteresis = 1.0; // m: a climb or descent counts once it is this large

RideFigures of(const Recording &recording);

// The stored form (JSON, stable keys) and back; Damaged for anything else.
QByteArray toJson(const RideFigures &figures);
Result<RideFigures> fromJson(const QByteArray &json);

} // namespace ridefigures

// What the form chart needs of a ride, read without its samples.
struct HeartRateSummary
{
    qint64 rideId = 0; // rowid of "Rad Training"
    double movingSeconds = 0;
    double averageHeartRate = qQNaN(); // NaN: the ride has no heart rate
    int lowestBpm = 0; // secondsAtBpm[i] are the moving seconds at lowestBpm + i
    QList<double> secondsAtBpm;
};

namespace ridefigures {
// The heart-rate summary of the figures in a small binary form, stored beside them, so that
// the training load of every ride is read without parsing the figures; empty for a ride
// without heart rate. Damaged for anything that is not such a form.
QByteArray toHeartRateBins(const RideFigures &figures);
Result<HeartRateSummary> fromHeartRateBins(const QByteArray &bins);
} // namespace ridefigures
