/*
 * Thins a track by Douglas–Peucker and turns the result into bytes and back. The distances are
 * measured on a flat copy in metres, but the points returned are the original degrees, picked by
 * index. Packing takes eight bytes a point; unpacking reverses it and rejects bytes that cannot be
 * such points.
 */
#include "core/trackthin.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace trackthin {

QList<QPointF> thin(const QList<double> &lat, const QList<double> &lon, double metres)
{
    QList<QPointF> all; // x: latitude, y: longitude
    const qsizetype n = std::min(lat.size(), lon.size());
    for (qsizetype i = 0; i < n; ++i)
        if (!std::isnan(lat[i]) && !std::isnan(lon[i]))
            all.append(QPointF(lat[i], lon[i]));
    // Two points or fewer leave nothing to drop, and the code below needs a first point.
    if (all.size() < 3)
        return all;
    // Local metres about the first point: plenty for one ride.
    const double perDegree = 6371000.0 * std::numbers::pi / 180.0;
    // A degree of longitude shrinks with the latitude: at 60° it is half as long as at the
    // equator.
    const double cosLat = std::cos(all.first().x() * std::numbers::pi / 180.0);
    QList<QPointF> m;
    m.reserve(all.size());
    for (const QPointF &p : std::as_const(all))
        m.append(
            QPointF((p.y() - all.first().y()) * perDegree * cosLat, (p.x() - all.first().x()) * perDegree));
    QList<bool> keep(all.size(), false);
    keep.first() = keep.last() = true;
    // Open spans wait in a list instead of in recursive calls, so a long track cannot exhaust the
    // call stack.
    QList<std::pair<qsizetype, qsizetype>> spans {{0, all.size() - 1}};
    const double tolerance2 = metres * metres;
    while (!spans.isEmpty()) {
        const auto [a, b] = spans.takeLast();
        const QPointF d = m[b] - m[a];
        const double length2 = d.x() * d.x() + d.y() * d.y();
        double worst = -1;
        qsizetype at = -1;
        for (qsizetype i = a + 1; i < b; ++i) {
            const QPointF v = m[i] - m[a];
            double dist2;
            // Ends on the same spot, as in a round trip, give no line and would divide by zero:
            // the distance to that spot counts.
            if (length2 <= 0) {
                dist2 = v.x() * v.x() + v.y() * v.y();
            } else {
                // Squared distance to the line through both ends: d = (100, 0) and v = (50, 12)
                // give cross = -1200 and 1440000 / 10000 = 144, above the 100 of a 10 m tolerance.
                const double cross = v.x() * d.y() - v.y() * d.x();
                dist2 = cross * cross / length2;
            }
            if (dist2 > worst) {
                worst = dist2;
                at = i;
            }
        }
        if (at >= 0 && worst > tolerance2) {
            keep[at] = true;
            spans.append({a, at});
            spans.append({at, b});
        }
    }
    QList<QPointF> kept;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (keep[i])
            kept.append(all[i]);
    return kept;
}

QByteArray pack(const QList<QPointF> &points)
{
    QByteArray bytes(points.size() * 8, Qt::Uninitialized);
    char *out = bytes.data();
    for (const QPointF &p : points) {
        for (const double v : {p.x(), p.y()}) {
            const float f = float(v);
            quint32 word;
            std::memcpy(&word, &f, 4);
            qToLittleEndian(word, out);
            out += 4;
        }
    }
    return bytes;
}

QList<QPointF> unpack(const QByteArray &bytes)
{
    QList<QPointF> points;
    if (bytes.size() % 8 != 0)
        return points;
    points.reserve(bytes.size() / 8);
    const char *in = bytes.constData();
    for (qsizetype i = 0; i < bytes.size() / 8; ++i) {
        float v[2];
        for (float &f : v) {
            const quint32 word = qFromLittleEndian<quint32>(in);
            std::memcpy(&f, &word, 4);
            in += 4;
        }
        // A NaN would pass both comparisons, hence the finite test. One bad pair discards the
        // whole track.
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || std::abs(v[0]) > 90 || std::abs(v[1]) > 540)
            return {};
        points.append(QPointF(v[0], v[1]));
    }
    return points;
}

} // namespace trackthin
