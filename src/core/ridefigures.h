#pragma once
// The figures of a ride worked out from its samples, one definition for every file format
// (README, "Fahrten importieren"). Pure functions of a Recording.

#include "core/recording.h"

#include <QJsonObject>
#include <QTimeZone>

#include <array>

struct RideFigures
{
    QDateTime start; // UTC
    double elapsedSeconds = 0; // first to last sample
    double movingSeconds = 0; // the intervals in which the rider moved
    double metres = 0;
    double ascent = 0; // metres, with a hysteresis against noise; 0 for a ride in place
    double descent = 0;
    double deviceAscent = qQNaN(); // the file's own total ascent, NaN when it has none
    bool inPlace = false; // a ride on the spot (home trainer): positions and heights are drift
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
    // Values outside their column's plausible range, or heights that leap away from the
    // rest of the ride, dropped from the figures; by Recording::column.
    std::array<int, Recording::columnCount> dropped {};
    int rules = 0; // the version of the rules that worked the figures out (rulesVersion)

    // The clock time of the start where the rider was.
    QTime startClock(const QTimeZone &zone = QTimeZone::systemTimeZone()) const
    {
        return start.toTimeZone(zone).time();
    }
};

namespace ridefigures {

// Raised whenever a rule below changes what figures come out, so that stored figures of an
// older version are worked out again (rideimport::refigure).
// 3: the thinned track of the map of every ride; 4: laps and climbs; 5: best efforts
constexpr int rulesVersion = 5;

constexpr double standingSpeed = 2.0 / 3.6; // m/s: slower than this the rider stood
constexpr double longestGap = 60.0; // s: a longer gap between samples counts only when moved through
constexpr double shortStop = 10.0; // s: a shorter stop counts as riding time, as on a device
constexpr double hysteresis = 2.0; // m: a climb or descent counts once it is this large
constexpr int fewestValues = 2; // fewer values of a column in the riding time give no average
constexpr double placeRadius = 200.0; // m: positions that never leave such a circle
constexpr double placeSeconds = 300.0; // s: ... for this long, did not travel
constexpr double settling = 5.0; // s: positions at either end of a stretch count for no top speed

// What a value of a column may be; outside, it is a fault of the sensor or the file.
struct Plausible
{
    int column; // Recording::column
    double low, high;
};
inline constexpr Plausible plausible[] = {
    {3, -450, 9000}, // altitude, m: the shore of the Dead Sea to the highest passes and peaks
    {5, 0, 40}, // speed, m/s: 144 km/h, beyond the fastest descents
    {6, 25, 250}, // heart rate, /min
    {7, 0, 250}, // cadence, /min
    {8, 0, 3000}, // power, W: beyond a sprinter's peak
    {9, -40, 60}, // temperature, °C
};
// A height that steps more than this from its neighbour (plus leapRate per second between
// them) starts a run of its own; a run under a tenth of the heights is dropped.
constexpr double leapMetres = 100.0;
constexpr double leapRate = 10.0; // m/s

// Drops what is not plausible (set to NaN) and gives the count per column.
std::array<int, Recording::columnCount> screen(Recording &recording);

// The figures of the recording, worked out from its plausible values.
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
