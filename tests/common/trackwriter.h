/*
 * Builds the whole document as text in one pass over the samples. gpx() and tcx() share the same
 * helpers, so in both a missing value leaves its element out instead of becoming a zero or nan.
 * GPX drops samples without a position and gets no distance or speed here, while TCX keeps each
 * sample but gets no temperature. Values are rounded on the way, so reading a file back can give
 * slightly different numbers.
 */
#pragma once
// Writes a recording as GPX 1.1 (with the TrackPointExtension's heart rate, cadence and
// temperature, and power) or as TCX (with the ActivityExtension's speed and power), for the tests and the
// bench: the same ride in another format.

#include "core/recording.h"

#include <QByteArray>
#include <cmath>

namespace trackwriter {

// QByteArray::number ignores the locale and 'f' avoids exponents, so 0.00001 with 7 decimals
// becomes 0.0000100.
inline QByteArray number(double v, int decimals)
{
    return QByteArray::number(v, 'f', decimals);
}

// A column may be empty or shorter than the recording, hence the range check before the NaN test.
inline bool has(const QList<double> &column, qsizetype i)
{
    return i < column.size() && !std::isnan(column[i]);
}

inline QByteArray timeOf(const Recording &r, qsizetype i)
{
    // Rounding to milliseconds keeps 1.9999999 s from falling back to second 1. ISODate then drops
    // the fraction: 12.4 s after a full second is written as second 12.
    return r.start.addMSecs(qint64(std::llround(r.time[i] * 1000))).toString(Qt::ISODate).toUtf8();
}

inline QByteArray gpx(const Recording &r, const QByteArray &type = "cycling")
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<gpx version=\"1.1\" creator=\"tests\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
                     "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n"
                     "<trk><type>"
        + type + "</type><trkseg>\n";
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (!has(r.lat, i) || !has(r.lon, i))
            continue; // a GPX point is a position
        out += "<trkpt lat=\"" + number(r.lat[i], 7) + "\" lon=\"" + number(r.lon[i], 7) + "\">";
        if (has(r.altitude, i))
            out += "<ele>" + number(r.altitude[i], 1) + "</ele>";
        out += "<time>" + timeOf(r, i) + "</time>";
        if (has(r.heartRate, i) || has(r.cadence, i) || has(r.temperature, i) || has(r.power, i)) {
            out += "<extensions>";
            if (has(r.power, i))
                out += "<power>" + number(r.power[i], 0) + "</power>";
            // This wrapper is written even when power is the only value, and is then empty; power
            // itself stands outside it.
            out += "<gpxtpx:TrackPointExtension>";
            if (has(r.temperature, i))
                out += "<gpxtpx:atemp>" + number(r.temperature[i], 1) + "</gpxtpx:atemp>";
            if (has(r.heartRate, i))
                out += "<gpxtpx:hr>" + number(r.heartRate[i], 0) + "</gpxtpx:hr>";
            if (has(r.cadence, i))
                out += "<gpxtpx:cad>" + number(r.cadence[i], 0) + "</gpxtpx:cad>";
            out += "</gpxtpx:TrackPointExtension></extensions>";
        }
        out += "</trkpt>\n";
    }
    return out + "</trkseg></trk>\n</gpx>\n";
}

// One lap with the given summary (as the device's own would be written).
inline QByteArray tcx(const Recording &r, double lapSeconds, double lapMetres)
{
    // The lap starts at the first sample's time, so r needs at least one sample. The lap's figures
    // are the caller's and are not checked against r.
    const QByteArray start = timeOf(r, 0);
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<TrainingCenterDatabase "
                     "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n"
                     "<Activities><Activity Sport=\"Biking\"><Id>"
        + start + "</Id><Lap StartTime=\"" + start + "\"><TotalTimeSeconds>" + number(lapSeconds, 1)
        + "</TotalTimeSeconds><DistanceMeters>" + number(lapMetres, 1) + "</DistanceMeters><Track>\n";
    for (qsizetype i = 0; i < r.size(); ++i) {
        // The schema fixes the order of the elements in a Trackpoint, so a new one has to go in
        // its proper place.
        out += "<Trackpoint><Time>" + timeOf(r, i) + "</Time>";
        if (has(r.lat, i) && has(r.lon, i))
            out += "<Position><LatitudeDegrees>" + number(r.lat[i], 7)
                + "</LatitudeDegrees><LongitudeDegrees>" + number(r.lon[i], 7)
                + "</LongitudeDegrees></Position>";
        if (has(r.altitude, i))
            out += "<AltitudeMeters>" + number(r.altitude[i], 1) + "</AltitudeMeters>";
        if (has(r.distance, i))
            out += "<DistanceMeters>" + number(r.distance[i], 2) + "</DistanceMeters>";
        if (has(r.heartRate, i))
            out += "<HeartRateBpm><Value>" + number(r.heartRate[i], 0) + "</Value></HeartRateBpm>";
        if (has(r.cadence, i))
            out += "<Cadence>" + number(r.cadence[i], 0) + "</Cadence>";
        if (has(r.speed, i) || has(r.power, i)) {
            // TPX sets its own default namespace, which Speed and Watts inherit.
            out += "<Extensions><TPX xmlns=\"http://www.garmin.com/xmlschemas/ActivityExtension/v2\">";
            if (has(r.speed, i))
                out += "<Speed>" + number(r.speed[i], 3) + "</Speed>";
            if (has(r.power, i))
                out += "<Watts>" + number(r.power[i], 0) + "</Watts>";
            out += "</TPX></Extensions>";
        }
        out += "</Trackpoint>\n";
    }
    return out + "</Track></Lap></Activity></Activities>\n</TrainingCenterDatabase>\n";
}

} // namespace trackwriter
