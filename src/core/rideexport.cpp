/*
 * Writes a recorded ride as GPX, TCX or CSV bytes in memory; formatOf picks the format from a file
 * name and write hands the recording to the matching writer. A recording holds its measurements in
 * parallel lists joined by the sample index, and a value counts as missing when its list is too
 * short or holds NaN. An empty recording is refused by all three writers, and GPX also needs
 * positions. TCX first passes through lapFigures, which fits the laps to the summary's time and
 * distance. The XML formats give times in UTC and numbers with a full stop, while CSV uses the
 * caller's time zone and German numbers.
 */
#include "core/rideexport.h"

#include "core/regional.h"
#include "core/ridefigures.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace rideexport {

namespace {

// The length is tested first, as a list may be empty or shorter than the recording and must not be
// read past its end.
bool has(const QList<double> &column, qsizetype i)
{
    return i < column.size() && !std::isnan(column[i]);
}

// False for an empty list and for one of nothing but NaN, so both count as not recorded.
bool hasAny(const QList<double> &column)
{
    return std::any_of(column.cbegin(), column.cend(), [](double v) { return !std::isnan(v); });
}

// A number as XML wants it: a full stop, the given decimals.
QByteArray xmlNumber(double v, int decimals)
{
    return QByteArray::number(v, 'f', decimals);
}

// A whole number within [low, high], as the schemas' byte and short types take it; nullopt outside.
std::optional<QByteArray> wholeIn(double v, int low, int high)
{
    // Must come before the rounding, because std::lround has no defined result for NaN.
    if (std::isnan(v))
        return std::nullopt;
    // Rounds before testing the limits: with 1 to 255, a value of 255.4 is written as 255, while
    // 0.4 becomes 0 and is left out.
    const long rounded = std::lround(v);
    if (rounded < low || rounded > high)
        return std::nullopt;
    return QByteArray::number(qlonglong(rounded));
}

QByteArray xmlTime(const QDateTime &t)
{
    // Milliseconds appear only when there are some: 08:15:30Z, but 08:15:30.250Z.
    const QDateTime utc = t.toUTC();
    return utc.toString(utc.time().msec() ? Qt::ISODateWithMs : Qt::ISODate).toUtf8();
}

// The sample's time counts seconds from the start, so 2.5 becomes 2500 ms after it. The list is
// read without has, so every sample written must have a time.
QByteArray timeOf(const Recording &r, qsizetype i)
{
    return xmlTime(r.start.addMSecs(qint64(std::llround(r.time[i] * 1000))));
}

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// The value goes in unchanged, so free text has to pass through escaped first; numbers and times
// need no escaping.
QByteArray element(const char *name, const QByteArray &value)
{
    return '<' + QByteArray(name) + '>' + value + "</" + QByteArray(name) + '>';
}

// The figures of one lap, and its share of the summary's distance and time.
struct LapFigures
{
    // The lap's sample indexes after clamping, both ends included.
    Lap lap;
    RideFigures figures;
    // Time and distance start as measured and may then be scaled to the summary; the figures above
    // stay as measured.
    double seconds = 0;
    double metres = 0;
};

// Needs at least one sample, since the laps are clamped to r.size() - 1; tcx turns an empty
// recording away before calling.
QList<LapFigures> lapFigures(const Recording &r, const Summary &summary, QList<Lap> laps)
{
    // Without laps the whole ride becomes a single one.
    if (laps.isEmpty())
        laps = {Lap {0, r.size() - 1}};
    QList<LapFigures> out;
    double seconds = 0, metres = 0;
    for (const Lap &lap : std::as_const(laps)) {
        // Laps reaching outside the recording are cut to it: with 100 samples, 90 to 120 becomes
        // 90 to 99. The end is also kept from falling before the start, so each lap holds at least
        // one sample.
        const qsizetype first = std::clamp<qsizetype>(lap.first, 0, r.size() - 1);
        const qsizetype last = std::clamp<qsizetype>(lap.last, first, r.size() - 1);
        // The whole ride keeps its timer's spans, which a stretch leaves out.
        const bool whole = first == 0 && last == r.size() - 1;
        LapFigures f {Lap {first, last}, ridefigures::of(whole ? r : r.stretch(first, last)), 0, 0};
        f.seconds = f.figures.movingSeconds;
        f.metres = f.figures.metres;
        seconds += f.seconds;
        metres += f.metres;
        out.append(f);
    }
    // The laps sum to what the diary holds of the ride, so that a reader gets its minutes and km.
    const auto share = [&](double LapFigures::*part, double total, double wanted) {
        // A summary without this figure leaves the laps as measured.
        if (std::isnan(wanted))
            return;
        // Laps of 600 s and 1200 s against a summary of 1980 s become 660 s and 1320 s. When
        // nothing was measured there is no proportion to keep, so the laps get equal parts: 30
        // over three laps is 10 each.
        for (LapFigures &f : out)
            f.*part = total > 0 ? f.*part * wanted / total : wanted / double(out.size());
    };
    share(&LapFigures::seconds, seconds, summary.seconds);
    share(&LapFigures::metres, metres, summary.metres);
    return out;
}

// The elements follow the order the TCX schema lays down, so a new one cannot be added just
// anywhere.
QByteArray tcxTrackpoint(const Recording &r, qsizetype i)
{
    QByteArray out = "<Trackpoint>" + element("Time", timeOf(r, i));
    // A position needs both halves; with one missing the point is still written, only without a
    // place.
    if (has(r.lat, i) && has(r.lon, i))
        out += "<Position>" + element("LatitudeDegrees", xmlNumber(r.lat[i], 7))
            + element("LongitudeDegrees", xmlNumber(r.lon[i], 7)) + "</Position>";
    if (has(r.altitude, i))
        out += element("AltitudeMeters", xmlNumber(r.altitude[i], 1));
    if (has(r.distance, i))
        out += element("DistanceMeters", xmlNumber(r.distance[i], 2));
    // A missing value is passed on as NaN, so that missing and out of range both end as nullopt. A
    // pulse of 0 is left out, whereas a cadence or power of 0 is a real reading and is written.
    if (const auto hr = wholeIn(has(r.heartRate, i) ? r.heartRate[i] : qQNaN(), 1, 255))
        out += "<HeartRateBpm>" + element("Value", *hr) + "</HeartRateBpm>";
    if (const auto cad = wholeIn(has(r.cadence, i) ? r.cadence[i] : qQNaN(), 0, 254))
        out += element("Cadence", *cad);
    const bool speed = has(r.speed, i);
    const auto watts = wholeIn(has(r.power, i) ? r.power[i] : qQNaN(), 0, 65535);
    // Opened only if something goes inside. Here watts is tested for being present, not for its
    // value, so 0 W still counts.
    if (speed || watts) {
        out += "<Extensions><ns3:TPX>";
        if (speed)
            out += element("ns3:Speed", xmlNumber(r.speed[i], 3));
        if (watts)
            out += element("ns3:Watts", *watts);
        out += "</ns3:TPX></Extensions>";
    }
    return out + "</Trackpoint>\n";
}

QByteArray tcxLap(const Recording &r, const LapFigures &f)
{
    const RideFigures &fig = f.figures;
    QByteArray out = "<Lap StartTime=\"" + timeOf(r, f.lap.first) + "\">\n";
    // These two are the scaled values, so that the laps of the file add up to the summary apart
    // from rounding.
    out += element("TotalTimeSeconds", xmlNumber(f.seconds, 1));
    out += element("DistanceMeters", xmlNumber(f.metres, 1));
    if (std::isfinite(fig.maxSpeed))
        out += element("MaximumSpeed", xmlNumber(fig.maxSpeed, 3));
    // Cycling's kilojoules of work come close to the kilocalories burnt.
    const double work = std::isfinite(fig.workKilojoules) ? fig.workKilojoules : 0;
    // The schema requires Calories, so it is written even without a usable figure: unknown work or
    // a value beyond the limit gives 0.
    out += element("Calories", wholeIn(work, 0, 65535).value_or("0"));
    // The averages and maxima go in without a check of their own, as wholeIn answers NaN with
    // nullopt.
    if (const auto avg = wholeIn(fig.averageHeartRate, 1, 255))
        out += "<AverageHeartRateBpm>" + element("Value", *avg) + "</AverageHeartRateBpm>";
    if (const auto max = wholeIn(fig.maxHeartRate, 1, 255))
        out += "<MaximumHeartRateBpm>" + element("Value", *max) + "</MaximumHeartRateBpm>";
    out += element("Intensity", "Active");
    if (const auto cad = wholeIn(fig.averageCadence, 0, 254))
        out += element("Cadence", *cad);
    out += element("TriggerMethod", "Manual") + '\n';
    out += "<Track>\n";
    // The last index belongs to the lap, hence the <= in the loop.
    for (qsizetype i = f.lap.first; i <= f.lap.last; ++i)
        out += tcxTrackpoint(r, i);
    out += "</Track>\n";
    QByteArray lx;
    // Guards the division and uses the scaled values, so the speed agrees with the lap's written
    // time and distance: 9000 m in 1800 s give 5.000.
    if (f.seconds > 0)
        lx += element("ns3:AvgSpeed", xmlNumber(f.metres / f.seconds, 3));
    if (const auto avg = wholeIn(fig.averagePower, 0, 65535))
        lx += element("ns3:AvgWatts", *avg);
    if (const auto max = wholeIn(fig.maxPower, 0, 65535))
        lx += element("ns3:MaxWatts", *max);
    if (!lx.isEmpty())
        out += "<Extensions><ns3:LX>" + lx + "</ns3:LX></Extensions>\n";
    return out + "</Lap>\n";
}

// A number for the table: rounded to `decimals`, German decimal comma, no trailing zeros.
QString tableNumber(double v, int decimals)
{
    // 27.348 at one decimal becomes 273.48, then 273, then 27.3. A small negative such as -0.04
    // rounds to minus zero, which equals 0 and is replaced below.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(v * scale) / scale;
    return regional::generalNumber(rounded == 0 ? 0.0 : rounded); // never "-0"
}

} // namespace

std::optional<Format> formatOf(QStringView fileName)
{
    // Only the part after the last dot counts, in any case: "ride.2.TCX" gives "tcx". A name
    // ending in a dot has an empty suffix and matches no format.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const QString suffix = fileName.mid(dot + 1).toString().toLower();
    // Comparing with suffixOf keeps reading and naming in step, but a new format must also be
    // added to this list to be recognised.
    for (const Format f : {Format::Gpx, Format::Tcx, Format::Csv})
        if (suffix == suffixOf(f))
            return f;
    return std::nullopt;
}

QString suffixOf(Format format)
{
    switch (format) {
    case Format::Gpx:
        return u"gpx"_s;
    case Format::Tcx:
        return u"tcx"_s;
    case Format::Csv:
        break;
    }
    return u"csv"_s;
}

Expected<QByteArray, Fault> gpx(const Recording &r, const Summary &summary)
{
    if (r.isEmpty())
        return Unexpected(Fault::NoSamples);
    // Without this check the loop below would skip every sample and leave an empty track.
    if (!hasAny(r.lat) || !hasAny(r.lon))
        return Unexpected(Fault::NoPositions);
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<gpx version=\"1.1\" creator=\"Spurwerk\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
                     "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\" "
                     "xmlns:gpxpx=\"http://www.garmin.com/xmlschemas/PowerExtension/v1\">\n";
    // Used twice, for the file and for the track; without a name the element is left out of both.
    const QByteArray name = summary.name.isEmpty() ? QByteArray() : element("name", escaped(summary.name));
    out += "<metadata>" + name + element("time", xmlTime(r.start)) + "</metadata>\n";
    out += "<trk>" + name + element("type", "cycling") + "<trkseg>\n";
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (!has(r.lat, i) || !has(r.lon, i))
            continue; // a GPX point is a position
        // Seven decimals of a degree resolve about a centimetre of latitude.
        out += "<trkpt lat=\"" + xmlNumber(r.lat[i], 7) + "\" lon=\"" + xmlNumber(r.lon[i], 7) + "\">";
        if (has(r.altitude, i))
            out += element("ele", xmlNumber(r.altitude[i], 1));
        out += element("time", timeOf(r, i));
        const auto hr = wholeIn(has(r.heartRate, i) ? r.heartRate[i] : qQNaN(), 1, 255);
        const auto cad = wholeIn(has(r.cadence, i) ? r.cadence[i] : qQNaN(), 0, 254);
        const auto watts = wholeIn(has(r.power, i) ? r.power[i] : qQNaN(), 0, 65535);
        const bool temp = has(r.temperature, i);
        // The outer element holds power and the track point extension side by side, and each is
        // opened only when it has content.
        if (hr || cad || watts || temp) {
            out += "<extensions>";
            if (watts)
                out += element("gpxpx:PowerInWatts", *watts);
            if (hr || cad || temp) {
                out += "<gpxtpx:TrackPointExtension>";
                // The extension's schema wants temperature, heart rate and cadence in this order.
                if (temp)
                    out += element("gpxtpx:atemp", xmlNumber(r.temperature[i], 1));
                if (hr)
                    out += element("gpxtpx:hr", *hr);
                if (cad)
                    out += element("gpxtpx:cad", *cad);
                out += "</gpxtpx:TrackPointExtension>";
            }
            out += "</extensions>";
        }
        out += "</trkpt>\n";
    }
    return out + "</trkseg></trk>\n</gpx>\n";
}

// Unlike GPX this needs no positions, so a ride recorded indoors can be written too.
Expected<QByteArray, Fault> tcx(const Recording &r, const Summary &summary, const QList<Lap> &laps)
{
    if (r.isEmpty())
        return Unexpected(Fault::NoSamples);
    QByteArray out
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\" "
          "xmlns:ns3=\"http://www.garmin.com/xmlschemas/ActivityExtension/v2\">\n"
          "<Activities>\n<Activity Sport=\"Biking\">\n";
    out += element("Id", xmlTime(r.start)) + '\n';
    for (const LapFigures &f : lapFigures(r, summary, laps))
        out += tcxLap(r, f);
    // The ride's name goes into Notes, which the schema places after the laps.
    if (!summary.name.isEmpty())
        out += element("Notes", escaped(summary.name)) + '\n';
    return out + "</Activity>\n</Activities>\n</TrainingCenterDatabase>\n";
}

Expected<QByteArray, Fault> csv(const Recording &r, const QTimeZone &zone)
{
    if (r.isEmpty())
        return Unexpected(Fault::NoSamples);
    // The columns the recording has, each with its unit and the resolution worth showing.
    struct Column
    {
        // Points into the recording instead of copying the list; the recording outlives these
        // entries, which stay within the call.
        const QList<double> *values;
        QString header;
        double factor;
        int decimals;
    };
    // The order here is the order in the table. The factor turns the stored unit into the
    // header's: 12345 m times 0.001 is 12.345 km, and 10 m/s times 3.6 is 36 km/h.
    const QList<Column> all = {
        {&r.time, u"Zeit (s)"_s, 1, 3},
        {&r.lat, u"Breite (°)"_s, 1, 7},
        {&r.lon, u"Länge (°)"_s, 1, 7},
        {&r.altitude, u"Höhe (m)"_s, 1, 1},
        {&r.distance, u"Strecke (km)"_s, 0.001, 3},
        {&r.speed, u"Geschwindigkeit (km/h)"_s, 3.6, 1},
        {&r.heartRate, u"Puls (1/min)"_s, 1, 0},
        {&r.cadence, u"Trittfrequenz (1/min)"_s, 1, 0},
        {&r.power, u"Leistung (W)"_s, 1, 0},
        {&r.temperature, u"Temperatur (°C)"_s, 1, 1},
    };
    QList<Column> columns;
    for (const Column &c : all)
        if (hasAny(*c.values))
            columns.append(c);
    // Fields are parted by semicolons because the comma is the decimal mark.
    QString text = u"Datum;Uhrzeit"_s;
    for (const Column &c : std::as_const(columns))
        text += u';' + c.header;
    text += u"\r\n"_s;
    for (qsizetype i = 0; i < r.size(); ++i) {
        // The offset is added before the change of zone, so a ride across a clock change shows the
        // right local time on both sides.
        const QDateTime at = r.start.addMSecs(qint64(std::llround(r.time[i] * 1000))).toTimeZone(zone);
        text += at.toString(u"dd.MM.yyyy;HH:mm:ss"_s);
        for (const Column &c : std::as_const(columns)) {
            // Written even when the value is missing, so that later cells stay under their own
            // headers.
            text += u';';
            if (has(*c.values, i))
                text += tableNumber(c.values->at(i) * c.factor, c.decimals);
        }
        text += u"\r\n"_s;
    }
    // The mark of UTF-8 at the start, by which spreadsheets read "Höhe" and "°" as they are.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Each writer gets only what it uses: laps matter to TCX alone, the zone to CSV alone, and CSV
// takes nothing from the summary.
Expected<QByteArray, Fault> write(Format format, const Recording &recording, const Summary &summary,
    const QList<Lap> &laps, const QTimeZone &zone)
{
    switch (format) {
    case Format::Gpx:
        return gpx(recording, summary);
    case Format::Tcx:
        return tcx(recording, summary, laps);
    case Format::Csv:
        break;
    }
    return csv(recording, zone);
}

} // namespace rideexport
