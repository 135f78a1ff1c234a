#pragma once
// Best efforts: the best average of power, heart rate and speed over every duration of a
// ride, each with the second it starts at, and the curve of many rides put together (README,
// "Bestleistungen"). Pure functions of a Recording.

#include "core/recording.h"
#include "core/result.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

namespace besteffort {

enum class Series : int { Power = 0, HeartRate = 1, Speed = 2 };
constexpr int seriesCount = 3;

constexpr double spikeWatts = 2500.0; // a power sample above this is a fault of the meter
constexpr double longestFill = 10.0; // s: a gap up to this is the device's smart recording
constexpr int everySecondUpTo = 120; // s: every duration up to this, then the grid below
constexpr double gridStep = 0.02; // ... never coarser than this share of the duration

// One best: the average over `seconds` seconds from second `start` of the recording.
struct Best
{
    int seconds = 0;
    int start = 0;
    double value = 0; // W, /min or m/s
};
// Rising durations: every grid duration the series allows (the grid's start without a gap),
// then the whole stretch where that is not on the grid.
using Curve = QList<Best>;

struct RideBests
{
    std::array<Curve, seriesCount> curves;
    int spikes = 0; // samples left out as faults of the sensor (power and heart rate)
};

// The durations that curves are kept at, rising from 1 s, up to `longest` seconds.
QList<int> grid(int longest);
// The place of `seconds` on the grid; -1 when it is not on it.
int gridIndex(int seconds);

// The series of the recording, one value per second from second `first`: short gaps held at
// the value before, longer ones NaN (power: 0); spikes NaN where the gap they leave is long.
struct PerSecond
{
    int first = 0; // the recording's second of values[0]
    QList<double> values;
    int spikes = 0;
};
// Empty values when the recording has no such column.
PerSecond perSecond(const Recording &recording, Series series);

// The bests of one series per second; a NaN breaks every window over it.
Curve bestsOf(const PerSecond &series);
// All three series of a ride.
RideBests of(const Recording &recording);

// The stored form of a curve, and back (Damaged for anything else).
QByteArray encode(const Curve &curve);
Result<Curve> decode(const QByteArray &stored);

// The curve of many rides: per grid duration the best of all, with the ride it came from.
struct Point
{
    int seconds = 0;
    int start = 0;
    double value = 0;
    qint64 ride = 0;
};
using Summary = QList<Point>; // indexed by grid place; value NaN where no ride reaches it

// Takes `curve` of `ride` into `into` (its values times `scale`, as for watts per kg); a
// better value wins, an equal one keeps the earlier ride.
void merge(Summary &into, const Curve &curve, qint64 ride, double scale = 1.0);
void merge(Summary &into, const Summary &other);
// The points that hold a value, rising.
QList<Point> pointsOf(const Summary &summary);

QByteArray encode(const Summary &summary);
Result<Summary> decodeSummary(const QByteArray &stored);

// The two-parameter model of critical power: the work of each best from 3 to 20 minutes
// against its duration, a straight line work = cp * t + wPrime.
constexpr int cpShortest = 180;
constexpr int cpLongest = 1200;
constexpr int cpLongEnough = 720; // a best of at least this is needed beside one of cpShortest
struct CriticalPower
{
    double watts = 0;
    double wPrimeJoules = 0;
};
// nullopt when the points hold no best of 3 minutes or none of 12 minutes or more.
std::optional<CriticalPower> criticalPower(const QList<Point> &points);

} // namespace besteffort
