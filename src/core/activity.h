#pragma once
// One activity as a device file records it, before it becomes a ride of the diary.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

struct Activity
{
    QDateTime start; // UTC
    double metres = 0; // distance
    double seconds = 0; // riding time (timer time, without stops)
    int maxHeartRate = 0; // beats per minute; 0 when the file has none
    QString sport; // "cycling", "running", ...; empty when the file does not say
};

// A point of a track: its time and the distance covered since the start of its segment
// (NaN when the file does not say).
struct TimedDistance
{
    qint64 msecs;
    double metres;
};

// Below this speed (2 km/h) the rider stood: the time does not count as riding time.
constexpr double standingSpeed = 2.0 / 3.6; // metres per second

// Riding time of a track segment in seconds: the intervals between neighbouring points,
// leaving out those in which the rider moved slower than standingSpeed. An interval whose
// distance is not known counts.
double movingSeconds(const QList<TimedDistance> &points);

// What one file gave: its activities, or why it cannot be read (German).
struct FileActivities
{
    QList<Activity> activities;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
