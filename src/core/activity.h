#pragma once
// One activity as a device file records it, before it becomes a ride of the diary.

#include "core/recording.h"
#include "core/ridefigures.h"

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

    // Which of the figures above the file's own summary wrote (a FIT session, a TCX lap);
    // the others are worked out from the samples.
    bool metresWritten = false;
    bool secondsWritten = false;
    bool maxHeartRateWritten = false;
    double ascentWritten = qQNaN(); // the summary's total ascent in metres, NaN when none

    Recording recording; // the samples of this activity; empty when the file has none
    RideFigures figures; // worked out from the samples by the reader (ridefigures::complete)
    SharedOriginal original; // the file read, shared by all activities of one file
};

namespace ridefigures {
// Works out the figures of the activity's samples; the start, distance, riding time and
// highest pulse that the file's summary did not write are taken from them.
void complete(Activity &activity);
} // namespace ridefigures

// What one file gave: its activities, or why it cannot be read (German).
struct FileActivities
{
    QList<Activity> activities;
    QString error;
    bool plannedRoute = false; // a route or track without times: nothing was ridden yet
    bool ok() const { return error.isEmpty(); }
};
