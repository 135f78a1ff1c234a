/*
 * Turns a FIT, GPX or TCX file into a list of activities or the reason why it could not be read.
 * readFile loads the bytes, readBytes chooses the decoder by format, and readXml finds the root
 * element and hands the same walker on to readGpx or readTcx. Those two gather values in a Point
 * until its element closes, add it to the recording of the current Activity, and append that
 * activity when its own element closes. An XML error fails the whole file, even if earlier
 * activities were already complete.
 */
#include "core/trackfile.h"

#include "core/fitdecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>

using namespace Qt::StringLiterals;

namespace trackfile {

namespace {

constexpr double earthRadius = 6371000.0; // metres

// Gives UTC, or a null time when the text is no ISO time: 12:00+02:00 becomes 10:00 UTC, while
// 12:00 without a zone keeps its digits and becomes 12:00 UTC.
QDateTime xmlTime(const QString &text)
{
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (t.isValid() && t.timeSpec() == Qt::LocalTime) // a time without zone is UTC in these files
        t.setTimeSpec(Qt::UTC);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// The free text of a GPX track's <type> as a sport name; a number as a well-known
// service's export writes it (1 a ride, 9 a run).
QString gpxSport(const QString &type)
{
    const QString t = type.trimmed().toLower();
    bool isNumber = false;
    const int number = t.toInt(&isNumber);
    if (isNumber)
        return number == 1 ? u"cycling"_s : number == 9 ? u"running"_s : u"other"_s;
    // Matches parts of words, so "bik" finds both "biking" and "Mountainbike". The order of the
    // tests below decides when several fit: "Radwandern" holds "rad" and "wander" and counts as
    // cycling.
    const auto has = [&t](std::initializer_list<QString> words) {
        for (const QString &w : words)
            if (t.contains(w))
                return true;
        return false;
    };
    if (has({u"bik"_s, u"cycl"_s, u"ride"_s, u"rad"_s, u"velo"_s, u"mtb"_s}))
        return u"cycling"_s;
    if (has({u"run"_s, u"lauf"_s}))
        return u"running"_s;
    if (has({u"swim"_s, u"schwimm"_s}))
        return u"swimming"_s;
    if (has({u"hik"_s, u"wander"_s}))
        return u"hiking"_s;
    if (has({u"walk"_s, u"geh"_s}))
        return u"walking"_s;
    // An empty result means the track names no sport; "other" means it names one that is not known
    // here.
    return t.isEmpty() ? QString() : u"other"_s;
}

// Compares whole words with their case, unlike gpxSport, because the Sport attribute of TCX is a
// fixed set of values and not free text.
QString tcxSport(const QString &sport)
{
    if (sport == u"Biking"_s)
        return u"cycling"_s;
    if (sport == u"Running"_s)
        return u"running"_s;
    return sport.isEmpty() ? QString() : u"other"_s;
}

// Walks the document keeping the path of element names, so that a value is taken only
// where it belongs (a lap's distance, not a track point's).
class XmlWalk
{
public:
    explicit XmlWalk(const QByteArray &xml)
        : m_xml(xml)
    { }

    // The element being handled is itself last on the path, so up = 1 is its parent and up = 2 its
    // grandparent. For Lap/MaximumHeartRateBpm/Value, the Lap is found with up = 2. A path too
    // short for the step gives false.
    bool parent(const QString &name, int up = 1) const
    {
        return m_path.size() > up && m_path[m_path.size() - 1 - up] == name;
    }
    // Counts the current element as well, so the closing tag of a track point is still inside that
    // point.
    bool inside(const QString &name) const { return m_path.contains(name); }

    // Reads the document to its end. `start` sees each element as it opens (already on the
    // path), `end` as it closes, with its text in m_text. False on an XML error.
    template <typename Start, typename End>
    bool walk(Start start, End end)
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                m_path.append(m_xml.name().toString());
                // Text is gathered for the innermost element: a child's opening discards what its
                // parent held so far. This suits the values read here, which stand in elements
                // without children.
                m_text.clear();
                start(m_xml.name());
                break;
            case QXmlStreamReader::Characters:
                // The reader may deliver one text in several pieces, so they are joined.
                m_text += m_xml.text();
                break;
            case QXmlStreamReader::EndElement:
                // Called before the element leaves the path and its text is cleared, since the
                // handler needs both.
                end(m_xml.name());
                m_path.removeLast();
                m_text.clear();
                break;
            default:
                break;
            }
        }
        return !m_xml.hasError();
    }

    QXmlStreamReader m_xml;
    QStringList m_path;
    QString m_text;
};

// One track point or trackpoint as it is read: its values until it closes.
struct Point
{
    QDateTime time;
    // NaN stands for a value the point does not have, so that a measured 0 stays distinct from
    // nothing measured.
    double lat = qQNaN(), lon = qQNaN(), altitude = qQNaN(), distance = qQNaN(), speed = qQNaN();
    double heartRate = qQNaN(), cadence = qQNaN(), power = qQNaN(), temperature = qQNaN();

    // Appends the point to the recording; a point without a time, or one before the last,
    // is left out. False when left out.
    bool addTo(Recording &r) const
    {
        if (!time.isValid())
            return false;
        // The first point with a time sets the zero of the recording; later times are seconds from
        // it.
        if (!r.start.isValid())
            r.start = time;
        const double t = double(r.start.msecsTo(time)) / 1000.0;
        // Keeps the times from running backwards, while equal times are let through. Points at
        // 10:00:00, 10:00:05 and 10:00:03 give 0 and 5, and the third is left out.
        if (!r.time.isEmpty() && t < r.time.last())
            return false;
        r.appendTime(t);
        const auto set = [&r](QList<double> &column, double v) {
            if (!std::isnan(v))
                r.setLast(column, v);
        };
        set(r.lat, lat);
        set(r.lon, lon);
        set(r.altitude, altitude);
        set(r.distance, distance);
        set(r.speed, speed);
        set(r.heartRate, heartRate);
        set(r.cadence, cadence);
        set(r.power, power);
        set(r.temperature, temperature);
        return true;
    }
};

// A number of the document within [low, high], else NaN.
double numberIn(const QString &text, double low, double high)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // A text such as "nan" may parse as a number, but fails both comparisons and so ends as NaN
    // too; an infinity falls outside the bounds.
    return ok && v >= low && v <= high ? v : qQNaN();
}

// A measured value as the file has it; whether it is plausible is the figures' rule
// (ridefigures::plausible), which counts what it drops.
double measured(const QString &text)
{
    return numberIn(text, -1e12, 1e12);
}

// A heart rate of 0 is a strap that reads nothing, not a value.
double heartRate(const QString &text)
{
    const double v = measured(text);
    return v == 0 ? qQNaN() : v;
}

// Makes one activity of each track that has at least one point with a usable time. Route points
// and waypoints add no activity; they are counted to explain an empty result.
FileActivities readGpx(XmlWalk &w)
{
    FileActivities out;
    Activity current;
    Point point;
    // The first <type> directly under a track names its sport; later ones are ignored.
    bool sportSeen = false;
    int untimed = 0, planned = 0;
    // A GPX file has no distance of its own: the way along the timed points, segment by
    // segment (the step from one segment to the next is no way ridden).
    double along = 0, lastLat = qQNaN(), lastLon = qQNaN();
    QXmlStreamReader &x = w.m_xml;
    const auto start = [&](QStringView name) {
        if (name == u"trk"_s) {
            current = Activity();
            sportSeen = false;
            along = 0;
            // NaN means there is no previous point, so the next placed point adds no distance.
            lastLat = lastLon = qQNaN();
        } else if (name == u"trkseg"_s) {
            // Only the last position is forgotten, not the way so far: if a segment ends at 1000
            // m, the next one starts at 1000 m however far away it lies.
            lastLat = lastLon = qQNaN();
        } else if (name == u"trkpt"_s) {
            point = Point();
            bool okLat = false, okLon = false;
            const double lat = x.attributes().value(u"lat"_s).toDouble(&okLat);
            const double lon = x.attributes().value(u"lon"_s).toDouble(&okLon);
            // A position is taken whole or not at all, so a point never has a latitude without a
            // longitude.
            if (okLat && okLon && std::abs(lat) <= 90 && std::abs(lon) <= 180) {
                point.lat = lat;
                point.lon = lon;
            }
        } else if (name == u"rtept"_s || name == u"wpt"_s) {
            ++planned;
        }
    };
    const auto end = [&](QStringView name) {
        // Keeps out elements of the same name elsewhere, such as the <time> of the file's
        // metadata. The closing <trk> itself still passes, as it leaves the path afterwards.
        if (!w.inside(u"trk"_s))
            return;
        if (name == u"trkpt"_s) {
            // The distance is worked out first, but the way and the last position move on only
            // once the point is accepted. If B between A and C has no time, C is measured straight
            // from A. A point with a time but no position is kept without a distance.
            const bool placed = !std::isnan(point.lat) && !std::isnan(point.lon);
            if (placed)
                point.distance
                    = along + (std::isnan(lastLat) ? 0 : haversine(lastLat, lastLon, point.lat, point.lon));
            if (!point.addTo(current.recording)) {
                ++untimed;
            } else if (placed) {
                along = point.distance;
                lastLat = point.lat;
                lastLon = point.lon;
            }
        } else if (name == u"trk"_s) {
            current.recording.pad();
            if (!current.recording.isEmpty()) {
                // Numbered by place in the result, so tracks left out for want of timed points
                // leave no gap.
                current.session = int(out->size());
                ridefigures::complete(current);
                out->append(current);
            }
        } else if (name == u"time"_s && w.parent(u"trkpt"_s)) {
            point.time = xmlTime(w.m_text);
        } else if (name == u"ele"_s && w.parent(u"trkpt"_s)) {
            point.altitude = measured(w.m_text);
        } else if (w.inside(u"trkpt"_s)) {
            // Sensor values sit in extensions that nest differently from device to device, so any
            // depth within the point will do. Names arrive without their namespace prefix:
            // "gpxtpx:hr" is "hr" here.
            if (name == u"hr"_s) {
                point.heartRate = heartRate(w.m_text);
            } else if (name == u"cad"_s) {
                point.cadence = measured(w.m_text);
            } else if (name == u"power"_s || name == u"PowerInWatts"_s) {
                point.power = measured(w.m_text);
            } else if (name == u"atemp"_s || name == u"temp"_s) {
                point.temperature = measured(w.m_text);
            }
        } else if (name == u"type"_s && w.parent(u"trk"_s) && !sportSeen) {
            current.sport = gpxSport(w.m_text);
            sportSeen = true;
        }
    };
    if (!w.walk(start, end))
        return unreadable(ReadFailure::Kind::BadXml, u"GPX"_s, x.lineNumber());
    // Tells a file that has points, but none usable as a recording, from one that has no points at
    // all.
    if (out->isEmpty())
        return unreadable(
            untimed || planned ? ReadFailure::Kind::PlannedRoute : ReadFailure::Kind::NoTrackPoints);
    return out;
}

// Makes one activity of each <Activity> with at least one lap and a valid start, even if it has no
// track points. Its time and distance are the sums of what its laps state, not figures worked out
// from the points.
FileActivities readTcx(XmlWalk &w)
{
    FileActivities out;
    Activity current;
    Point point;
    int laps = 0;
    QXmlStreamReader &x = w.m_xml;
    // Text that is unreadable, negative or infinite counts as 0, so one bad lap value cannot spoil
    // a sum.
    const auto number = [&w] {
        bool ok = false;
        const double v = w.m_text.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) && v >= 0 ? v : 0.0;
    };
    // A sum the file wrote for the lap read last.
    const auto lapSum = [&current](double DeviceLap::*field, double v) {
        if (!current.laps.isEmpty())
            current.laps.last().*field = v;
    };
    const auto start = [&](QStringView name) {
        if (name == u"Activity"_s) {
            current = Activity();
            current.sport = tcxSport(x.attributes().value(u"Sport"_s).toString());
            current.metresWritten = current.secondsWritten = true;
            laps = 0;
        } else if (name == u"Lap"_s) {
            ++laps;
            const QDateTime t = xmlTime(x.attributes().value(u"StartTime"_s).toString());
            // The earliest lap start is used, unless the activity's <Id> gives a time. That one
            // replaces the start when it closes, and laps read after it can only move it earlier.
            if (t.isValid() && (!current.start.isValid() || t < current.start))
                current.start = t;
            current.laps.append(DeviceLap());
            current.laps.last().start = t;
        } else if (name == u"Trackpoint"_s) {
            point = Point();
        }
    };
    const auto end = [&](QStringView name) {
        // Taken first, so that values of the same name in a point never reach the lap branches
        // below: a point's DistanceMeters is the running distance and must not be added to the lap
        // totals.
        if (w.inside(u"Trackpoint"_s)) {
            if (name == u"Trackpoint"_s)
                point.addTo(current.recording);
            else if (name == u"Time"_s && w.parent(u"Trackpoint"_s))
                point.time = xmlTime(w.m_text);
            else if (name == u"LatitudeDegrees"_s)
                point.lat = numberIn(w.m_text, -90, 90);
            else if (name == u"LongitudeDegrees"_s)
                point.lon = numberIn(w.m_text, -180, 180);
            else if (name == u"AltitudeMeters"_s)
                point.altitude = measured(w.m_text);
            else if (name == u"DistanceMeters"_s && w.parent(u"Trackpoint"_s))
                point.distance = numberIn(w.m_text, 0, 1e8);
            else if (name == u"Value"_s && w.parent(u"HeartRateBpm"_s))
                point.heartRate = heartRate(w.m_text);
            else if (name == u"Cadence"_s && w.parent(u"Trackpoint"_s))
                point.cadence = measured(w.m_text);
            else if (name == u"Speed"_s)
                point.speed = measured(w.m_text);
            else if (name == u"Watts"_s)
                point.power = measured(w.m_text);
        } else if (name == u"Id"_s && w.parent(u"Activity"_s)) {
            if (const QDateTime t = xmlTime(w.m_text); t.isValid())
                current.start = t;
        } else if (name == u"TotalTimeSeconds"_s && w.parent(u"Lap"_s)) {
            // The total adds up over the laps while each lap keeps its own value: laps of 600 and
            // 900 seconds give 1500.
            current.seconds += number();
            lapSum(&DeviceLap::timerSeconds, number());
        } else if (name == u"DistanceMeters"_s && w.parent(u"Lap"_s)) {
            current.metres += number();
            lapSum(&DeviceLap::metres, number());
        } else if (name == u"Value"_s && w.parent(u"MaximumHeartRateBpm"_s) && w.parent(u"Lap"_s, 2)) {
            // The activity keeps the highest of its laps: 150, 171 and 165 give 171. The cap is
            // applied before the conversion, because a double too large for an int has no defined
            // result there.
            current.maxHeartRate = std::max(current.maxHeartRate, int(std::min(number(), 299.0)));
            current.maxHeartRateWritten = true;
            lapSum(&DeviceLap::maxHeartRate, std::min(number(), 299.0));
        } else if (name == u"Value"_s && w.parent(u"AverageHeartRateBpm"_s) && w.parent(u"Lap"_s, 2)) {
            lapSum(&DeviceLap::averageHeartRate, std::min(number(), 299.0));
        } else if (name == u"MaximumSpeed"_s && w.parent(u"Lap"_s)) {
            lapSum(&DeviceLap::maxSpeed, number());
        } else if (name == u"Cadence"_s && w.parent(u"Lap"_s)) {
            lapSum(&DeviceLap::averageCadence, number());
        } else if (name == u"TriggerMethod"_s && w.parent(u"Lap"_s) && !current.laps.isEmpty()) {
            // Words not listed here, such as "HeartRate", become Other.
            const QString how = w.m_text.trimmed();
            current.laps.last().trigger = how == u"Manual"_s ? LapTrigger::Manual
                : how == u"Distance"_s                       ? LapTrigger::Distance
                : how == u"Time"_s                           ? LapTrigger::Time
                : how == u"Location"_s                       ? LapTrigger::Position
                                                             : LapTrigger::Other;
        } else if (name == u"Activity"_s && laps > 0 && current.start.isValid()) {
            current.session = int(out->size());
            current.recording.pad();
            ridefigures::complete(current);
            out->append(current);
        }
    };
    if (!w.walk(start, end))
        return unreadable(ReadFailure::Kind::BadXml, u"TCX"_s, x.lineNumber());
    if (out->isEmpty())
        return unreadable(ReadFailure::Kind::NoTimedLap);
    return out;
}

} // namespace

// Great-circle distance in metres between two positions in degrees; one degree of latitude comes
// to about 111195 m. The caller must keep NaN out, as readGpx does by testing for a last position
// first.
double haversine(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double rad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root slightly above 1 for points on opposite sides of the globe, where
    // asin would give NaN.
    return 2 * earthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

// The root element decides which reader runs, while `kind` goes into the failure messages. TCX
// content passed as GPX is therefore still read as TCX.
FileActivities readXml(const QByteArray &xml, QStringView kind)
{
    if (xml.trimmed().isEmpty())
        return unreadable(ReadFailure::Kind::Empty);
    XmlWalk w(xml);
    // Skips the XML declaration, comments and whatever else stands before the root element.
    while (!w.m_xml.atEnd() && w.m_xml.readNext() != QXmlStreamReader::StartElement) { }
    if (w.m_xml.hasError() || !w.m_xml.isStartElement())
        return unreadable(ReadFailure::Kind::NotXml, kind.toString());
    const QStringView root = w.m_xml.name();
    const bool gpx = root == u"gpx"_s;
    if (!gpx && root != u"TrainingCenterDatabase"_s)
        return unreadable(ReadFailure::Kind::NeitherGpxNorTcx, kind.toString());
    // The loop above has already consumed the root's opening tag, so walk will not see it. It is
    // put on the path by hand, as walk takes it off again at the closing tag.
    w.m_path.append(root.toString());
    return gpx ? readGpx(w) : readTcx(w);
}

FileActivities readBytes(const QByteArray &bytes, QStringView format)
{
    const QString kind = format.toString().toUpper();
    if (kind == u"FIT"_s)
        return fit::decode(bytes);
    if (kind == u"GPX"_s || kind == u"TCX"_s)
        return readXml(bytes, kind);
    return unreadable(ReadFailure::Kind::UnknownFormat);
}

FileActivities readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(ReadFailure::Kind::CannotOpen);
    // Checked before reading, so that an oversized file is never loaded into memory. The failure
    // carries the limit in units of 1024 * 1024 bytes.
    if (file.size() > maxFileSize)
        return unreadable(ReadFailure::Kind::TooLarge, {}, maxFileSize / (1024 * 1024));
    const QByteArray bytes = file.readAll();
    // readAll reports no error of its own; a read that broke off shows only in the shorter length.
    if (bytes.size() != file.size())
        return unreadable(ReadFailure::Kind::CannotReadAll);
    const QString suffix = QFileInfo(path).suffix().toLower();
    FileActivities read = readBytes(bytes, suffix);
    if (read) {
        // The file once, for every activity it holds.
        const auto original = std::make_shared<const OriginalFile>(
            OriginalFile {QFileInfo(path).fileName(), suffix.toUpper(), bytes});
        for (Activity &a : *read)
            a.original = original;
    }
    return read;
}

} // namespace trackfile
