/*
 * Reads a GPX file in one pass, gathering track and route points in separate lists, and picks one
 * of them at the end.
 */
#include "core/plannedroute.h"

#include <QXmlStreamReader>

#include <cmath>

using namespace Qt::StringLiterals;

namespace plannedroute {

QList<QPointF> pointsOf(const QByteArray &gpx)
{
    QList<QPointF> track, route;
    QXmlStreamReader x(gpx);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = x.name();
        if (name != u"trkpt"_s && name != u"rtept"_s)
            continue;
        bool okLat = false, okLon = false;
        const double lat = x.attributes().value(u"lat"_s).toDouble(&okLat);
        const double lon = x.attributes().value(u"lon"_s).toDouble(&okLon);
        if (okLat && okLon && std::abs(lat) <= 90 && std::abs(lon) <= 180)
            (name == u"trkpt"_s ? track : route).append(QPointF(lat, lon));
    }
    // A file broken off midway gives nothing, not the points read so far.
    if (x.hasError())
        return {};
    // A single track point makes no way, so the route points are taken then.
    return track.size() >= 2 ? track : route;
}

} // namespace plannedroute
