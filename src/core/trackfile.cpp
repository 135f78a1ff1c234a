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

QDateTime xmlTime(const QString &text)
{
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (t.isValid() && t.timeSpec() == Qt::LocalTime) // a time without zone is UTC in these files
        t.setTimeSpec(Qt::UTC);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// The free text of a GPX track's <type> as a sport name.
QString gpxSport(const QString &type)
{
    const QString t = type.trimmed().toLower();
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
    return t.isEmpty() ? QString() : u"other"_s;
}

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

    bool parent(const QString &name, int up = 1) const
    {
        return m_path.size() > up && m_path[m_path.size() - 1 - up] == name;
    }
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
                m_text.clear();
                start(m_xml.name());
                break;
            case QXmlStreamReader::Characters:
                m_text += m_xml.text();
                break;
            case QXmlStreamReader::EndElement:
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

struct Gpx
{
    QString sport;
    bool sportSeen = false;
    QList<TimedDistance> segment;
    double segmentMetres = 0;
    bool havePosition = false;
    double lastLat = 0, lastLon = 0;
    double lat = qQNaN(), lon = qQNaN();
    QDateTime time;
    Activity total;
    int points = 0;

    void endPoint()
    {
        ++points;
        if (!qIsNaN(lat) && !qIsNaN(lon)) {
            if (havePosition)
                segmentMetres += haversine(lastLat, lastLon, lat, lon);
            lastLat = lat;
            lastLon = lon;
            havePosition = true;
        }
        if (time.isValid()) {
            segment.append({time.toMSecsSinceEpoch(), segmentMetres});
            if (!total.start.isValid() || time < total.start)
                total.start = time;
        }
        lat = lon = qQNaN();
        time = QDateTime();
    }

    void endSegment()
    {
        total.metres += segmentMetres;
        total.seconds += movingSeconds(segment);
        segment.clear();
        segmentMetres = 0;
        havePosition = false;
    }
};

FileActivities readGpx(XmlWalk &w)
{
    Gpx g;
    QXmlStreamReader &x = w.m_xml;
    const auto start = [&](QStringView name) {
        if (name == u"trkpt"_s) {
            bool okLat = false, okLon = false;
            const double lat = x.attributes().value(u"lat"_s).toDouble(&okLat);
            const double lon = x.attributes().value(u"lon"_s).toDouble(&okLon);
            if (okLat && okLon && std::abs(lat) <= 90 && std::abs(lon) <= 180) {
                g.lat = lat;
                g.lon = lon;
            }
        }
    };
    const auto end = [&](QStringView name) {
        if (name == u"trkpt"_s) {
            g.endPoint();
        } else if (name == u"trkseg"_s || name == u"trk"_s) {
            g.endSegment();
        } else if (name == u"time"_s && w.parent(u"trkpt"_s)) {
            g.time = xmlTime(w.m_text);
        } else if (name == u"hr"_s && w.inside(u"trkpt"_s)) {
            bool ok = false;
            const int hr = w.m_text.trimmed().toInt(&ok);
            if (ok && hr > 0 && hr < 300)
                g.total.maxHeartRate = std::max(g.total.maxHeartRate, hr);
        } else if (name == u"type"_s && w.parent(u"trk"_s) && !g.sportSeen) {
            g.sport = gpxSport(w.m_text);
            g.sportSeen = true;
        }
    };
    if (!w.walk(start, end))
        return {{}, u"keine gültige GPX-Datei (XML-Fehler in Zeile %1)"_s.arg(x.lineNumber())};
    if (!g.total.start.isValid())
        return {
            {}, g.points ? u"keine Zeitangaben in den Trackpunkten"_s : u"keine Trackpunkte in der Datei"_s};
    g.total.sport = g.sport;
    return {{g.total}, {}};
}

FileActivities readTcx(XmlWalk &w)
{
    FileActivities out;
    Activity current;
    int laps = 0;
    QXmlStreamReader &x = w.m_xml;
    const auto number = [&w] {
        bool ok = false;
        const double v = w.m_text.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) && v >= 0 ? v : 0.0;
    };
    const auto start = [&](QStringView name) {
        if (name == u"Activity"_s) {
            current = Activity();
            current.sport = tcxSport(x.attributes().value(u"Sport"_s).toString());
            laps = 0;
        } else if (name == u"Lap"_s) {
            ++laps;
            const QDateTime t = xmlTime(x.attributes().value(u"StartTime"_s).toString());
            if (t.isValid() && (!current.start.isValid() || t < current.start))
                current.start = t;
        }
    };
    const auto end = [&](QStringView name) {
        if (name == u"Id"_s && w.parent(u"Activity"_s)) {
            if (const QDateTime t = xmlTime(w.m_text); t.isValid())
                current.start = t;
        } else if (name == u"TotalTimeSeconds"_s && w.parent(u"Lap"_s)) {
            current.seconds += number();
        } else if (name == u"DistanceMeters"_s && w.parent(u"Lap"_s)) {
            current.metres += number();
        } else if (name == u"Value"_s && w.parent(u"MaximumHeartRateBpm"_s) && w.parent(u"Lap"_s, 2)) {
            current.maxHeartRate = std::max(current.maxHeartRate, int(std::min(number(), 299.0)));
        } else if (name == u"Activity"_s && laps > 0 && current.start.isValid()) {
            out.activities.append(current);
        }
    };
    if (!w.walk(start, end))
        return {{}, u"keine gültige TCX-Datei (XML-Fehler in Zeile %1)"_s.arg(x.lineNumber())};
    if (out.activities.isEmpty())
        out.error = u"keine Runde mit Startzeit in der Datei"_s;
    return out;
}

} // namespace

double haversine(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double rad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * earthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

FileActivities readXml(const QByteArray &xml, QStringView kind)
{
    if (xml.trimmed().isEmpty())
        return {{}, u"Datei ist leer"_s};
    XmlWalk w(xml);
    while (!w.m_xml.atEnd() && w.m_xml.readNext() != QXmlStreamReader::StartElement) { }
    if (w.m_xml.hasError() || !w.m_xml.isStartElement())
        return {{}, u"keine %1-Datei (kein gültiges XML)"_s.arg(kind)};
    const QStringView root = w.m_xml.name();
    const bool gpx = root == u"gpx"_s;
    if (!gpx && root != u"TrainingCenterDatabase"_s)
        return {{}, u"keine %1-Datei (weder GPX noch TCX)"_s.arg(kind)};
    w.m_path.append(root.toString());
    return gpx ? readGpx(w) : readTcx(w);
}

FileActivities readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, u"Datei lässt sich nicht öffnen"_s};
    if (file.size() > maxFileSize)
        return {{}, u"Datei ist zu groß (über %1 MB)"_s.arg(maxFileSize / (1024 * 1024))};
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return {{}, u"Datei lässt sich nicht ganz lesen"_s};
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"fit"_s)
        return fit::decode(bytes);
    if (suffix == u"gpx"_s || suffix == u"tcx"_s)
        return readXml(bytes, suffix.toUpper());
    return {{}, u"unbekanntes Dateiformat (erwartet: .fit, .gpx, .tcx)"_s};
}

} // namespace trackfile
