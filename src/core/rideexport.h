#pragma once
// A recorded ride written for other programs: GPX 1.1 (heart rate, cadence and temperature in
// Garmin's TrackPointExtension v1, power in its PowerExtension), TCX (laps as laps) and a CSV
// table of the samples for German spreadsheets. Pure functions of a Recording.

#include "core/recording.h"
#include "core/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace rideexport {

enum class Format { Gpx, Tcx, Csv };

// The format a file name asks for by its extension (without regard to case); nullopt for any other.
std::optional<Format> formatOf(QStringView fileName);
QString suffixOf(Format format); // "gpx", "tcx", "csv"

// What the diary knows of the ride as a whole and the samples do not: the distance and
// riding time as they were stored (a device's own summary), NaN where unknown.
struct Summary
{
    QString name; // the track's name, e.g. "Fahrt vom 15.07.2020"
    double metres = qQNaN();
    double seconds = qQNaN();
};

// A lap by its first and last sample (inclusive).
struct Lap
{
    qsizetype first = 0;
    qsizetype last = 0;
};

enum class Fault {
    NoSamples, // the recording is empty
    NoPositions, // GPX: no sample has a position, and a GPX point is one
};

// The file's bytes (UTF-8). TCX writes one lap for the whole ride when `laps` is empty, and
// the summary's distance and time as that lap's; CSV gives the clock time in `zone`.
Expected<QByteArray, Fault> write(Format format, const Recording &recording, const Summary &summary = {},
    const QList<Lap> &laps = {}, const QTimeZone &zone = QTimeZone::systemTimeZone());

Expected<QByteArray, Fault> gpx(const Recording &recording, const Summary &summary = {});
Expected<QByteArray, Fault> tcx(
    const Recording &recording, const Summary &summary = {}, const QList<Lap> &laps = {});
Expected<QByteArray, Fault> csv(
    const Recording &recording, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace rideexport
