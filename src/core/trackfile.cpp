#include "core/trackfile.h"

#include "core/fitdecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>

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
    const auto has = [&t](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (t.contains(QLatin1String(w)))
                return true;
        return false;
    };
    if (has({"bik", "cycl", "ride", "rad", "velo", "mtb"}))
        return QStringLiteral("cycling");
    if (has({"run", "lauf"}))
        return QStringLiteral("running");
    if (has({"swim", "schwimm"}))
        return QStringLiteral("swimming");
    if (has({"hik", "wander"}))
        return QStringLiteral("hiking");
    if (has({"walk", "geh"}))
        return QStringLiteral("walking");
    return t.isEmpty() ? QString() : QStringLiteral("other");
}

QString tcxSport(const QString &sport)
{
    if (sport == QLatin1String("Biking"))
        return QStringLiteral("cycling");
    if (sport == QLatin1String("Running"))
        return QStringLiteral("running");
    return sport.isEmpty() ? QString() : QStringLiteral("other");
}

// Walks the document keeping the path of element names, so that a value is taken only
// where it belongs (a lap's distance, not a track point's).
class XmlWalk
{
public:
    explicit XmlWalk(const QByteArray &xml)
        : m_xml(xml)
    { }

    bool parent(const char *name, int up = 1) const
    {
        return m_path.size() > up && m_path[m_path.size() - 1 - up] == QLatin1String(name);
    }
    bool inside(const char *name) const
    {
        for (const QString &n : m_path)
            if (n == QLatin1String(name))
                return true;
        return false;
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
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            w.m_path.append(x.name().toString());
            w.m_text.clear();
            if (x.name() == QLatin1String("trkpt")) {
                bool okLat = false, okLon = false;
                const double lat = x.attributes().value(QLatin1String("lat")).toDouble(&okLat);
                const double lon = x.attributes().value(QLatin1String("lon")).toDouble(&okLon);
                if (okLat && okLon && std::abs(lat) <= 90 && std::abs(lon) <= 180) {
                    g.lat = lat;
                    g.lon = lon;
                }
            }
            break;
        case QXmlStreamReader::Characters:
            w.m_text += x.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QStringView name = x.name();
            if (name == QLatin1String("trkpt")) {
                g.endPoint();
            } else if (name == QLatin1String("trkseg") || name == QLatin1String("trk")) {
                g.endSegment();
            } else if (name == QLatin1String("time") && w.parent("trkpt")) {
                g.time = xmlTime(w.m_text);
            } else if (name == QLatin1String("hr") && w.inside("trkpt")) {
                bool ok = false;
                const int hr = w.m_text.trimmed().toInt(&ok);
                if (ok && hr > 0 && hr < 300)
                    g.total.maxHeartRate = std::max(g.total.maxHeartRate, hr);
            } else if (name == QLatin1String("type") && w.parent("trk") && !g.sportSeen) {
                g.sport = gpxSport(w.m_text);
                g.sportSeen = true;
            }
            w.m_path.removeLast();
            w.m_text.clear();
            break;
        }
        default:
            break;
        }
    }
    if (x.hasError())
        return {{}, QStringLiteral("keine gültige GPX-Datei (XML-Fehler in Zeile %1)").arg(x.lineNumber())};
    if (!g.total.start.isValid())
        return {{},
            g.points ? QStringLiteral("keine Zeitangaben in den Trackpunkten")
                     : QStringLiteral("keine Trackpunkte in der Datei")};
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
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            w.m_path.append(x.name().toString());
            w.m_text.clear();
            if (x.name() == QLatin1String("Activity")) {
                current = Activity();
                current.sport = tcxSport(x.attributes().value(QLatin1String("Sport")).toString());
                laps = 0;
            } else if (x.name() == QLatin1String("Lap")) {
                ++laps;
                const QDateTime t = xmlTime(x.attributes().value(QLatin1String("StartTime")).toString());
                if (t.isValid() && (!current.start.isValid() || t < current.start))
                    current.start = t;
            }
            break;
        case QXmlStreamReader::Characters:
            w.m_text += x.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QStringView name = x.name();
            if (name == QLatin1String("Id") && w.parent("Activity")) {
                if (const QDateTime t = xmlTime(w.m_text); t.isValid())
                    current.start = t;
            } else if (name == QLatin1String("TotalTimeSeconds") && w.parent("Lap")) {
                current.seconds += number();
            } else if (name == QLatin1String("DistanceMeters") && w.parent("Lap")) {
                current.metres += number();
            } else if (name == QLatin1String("Value") && w.parent("MaximumHeartRateBpm")
                && w.parent("Lap", 2)) {
                current.maxHeartRate = std::max(current.maxHeartRate, int(std::min(number(), 299.0)));
            } else if (name == QLatin1String("Activity") && laps > 0 && current.start.isValid()) {
                out.activities.append(current);
            }
            w.m_path.removeLast();
            w.m_text.clear();
            break;
        }
        default:
            break;
        }
    }
    if (x.hasError())
        return {{}, QStringLiteral("keine gültige TCX-Datei (XML-Fehler in Zeile %1)").arg(x.lineNumber())};
    if (out.activities.isEmpty())
        out.error = QStringLiteral("keine Runde mit Startzeit in der Datei");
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

FileActivities readXml(const QByteArray &xml, const QString &kind)
{
    if (xml.trimmed().isEmpty())
        return {{}, QStringLiteral("Datei ist leer")};
    XmlWalk w(xml);
    while (!w.m_xml.atEnd() && w.m_xml.readNext() != QXmlStreamReader::StartElement) { }
    if (w.m_xml.hasError() || !w.m_xml.isStartElement())
        return {{}, QStringLiteral("keine %1-Datei (kein gültiges XML)").arg(kind)};
    const QStringView root = w.m_xml.name();
    const bool gpx = root == QLatin1String("gpx");
    if (!gpx && root != QLatin1String("TrainingCenterDatabase"))
        return {{}, QStringLiteral("keine %1-Datei (weder GPX noch TCX)").arg(kind)};
    w.m_path.append(root.toString());
    return gpx ? readGpx(w) : readTcx(w);
}

FileActivities readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Datei lässt sich nicht öffnen")};
    if (file.size() > maxFileSize)
        return {{}, QStringLiteral("Datei ist zu groß (über %1 MB)").arg(maxFileSize / (1024 * 1024))};
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return {{}, QStringLiteral("Datei lässt sich nicht ganz lesen")};
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("fit"))
        return fit::decode(bytes);
    if (suffix == QLatin1String("gpx") || suffix == QLatin1String("tcx"))
        return readXml(bytes, suffix.toUpper());
    return {{}, QStringLiteral("unbekanntes Dateiformat (erwartet: .fit, .gpx, .tcx)")};
}

} // namespace trackfile
