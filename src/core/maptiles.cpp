/*
 * Converts positions to Web Mercator tiles and back, with fractions of the world square as the
 * common form: degrees go through unitOf(), and a column or row is the fraction times 2^z, rounded
 * down. covering() may number columns beyond the world's edges, and wrapped() brings them back to
 * the ones a server knows. keptUntil() stands apart and reads a server's caching headers. Nothing
 * is stored between calls.
 */
#include "core/maptiles.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace maptiles {

QPointF unitOf(double lat, double lon)
{
    lat = std::clamp(lat, -edgeLatitude, edgeLatitude);
    double x = (lon + 180.0) / 360.0;
    // Takes the longitude round the globe: 190° gives 1.028, less 1 is 0.028, the place of -170°.
    // 180° lands on 0, the western edge.
    x -= std::floor(x);
    const double phi = lat * std::numbers::pi / 180.0;
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0;
    return {x, std::clamp(y, 0.0, 1.0)};
}

QPointF latLonOf(const QPointF &unit)
{
    const double lon = unit.x() * 360.0 - 180.0;
    const double lat
        = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * unit.y()))) * 180.0 / std::numbers::pi;
    return {lat, lon};
}

Tile tileOf(double lat, double lon, int z)
{
    const QPointF u = unitOf(lat, lon);
    const int n = 1 << z;
    // A fraction of 1, as y has at the southern edge, would give n, one past the last row; the
    // clamp holds it to n - 1.
    return {z, std::clamp(int(std::floor(u.x() * n)), 0, n - 1),
        std::clamp(int(std::floor(u.y() * n)), 0, n - 1)};
}

QList<Tile> covering(const QRectF &units, int z)
{
    QList<Tile> tiles;
    if (units.isEmpty())
        return tiles;
    const int n = 1 << z;
    // A right edge on a tile border takes no further column: at zoom 2, units 0.25 to 0.5 give x0
    // = 1 and x1 = 2 - 1 = 1.
    const int x0 = int(std::floor(units.left() * n)), x1 = int(std::ceil(units.right() * n)) - 1;
    const int y0 = std::max(0, int(std::floor(units.top() * n)));
    const int y1 = std::min(n - 1, int(std::ceil(units.bottom() * n)) - 1);
    // Never more than a screen's worth, whatever rectangle is asked for.
    if (qint64(x1 - x0 + 1) * qint64(std::max(0, y1 - y0 + 1)) > 4096)
        return tiles;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            tiles.append({z, x, y});
    return tiles;
}

Tile wrapped(const Tile &tile)
{
    const int n = 1 << tile.z;
    // % keeps the sign in C++, hence the second round: at zoom 2, column -1 gives -1, then 3.
    return {tile.z, ((tile.x % n) + n) % n, tile.y};
}

QRectF unitsOf(const Tile &tile)
{
    const double n = double(1 << tile.z);
    return {tile.x / n, tile.y / n, 1.0 / n, 1.0 / n};
}

int tmsRow(int z, int y)
{
    return (1 << z) - 1 - y;
}

double pixelsPerUnit(int z)
{
    return double(tileSize) * double(1 << z);
}

int levelFor(double pixels, int lowest, int highest)
{
    // Written as a negation so that NaN ends here too.
    if (!(pixels > 0))
        return lowest;
    return std::clamp(int(std::lround(std::log2(pixels / tileSize))), lowest, highest);
}

QString addressOf(const QString &urlTemplate, const Tile &tile)
{
    QString address = urlTemplate;
    address.replace(u"{z}"_s, QString::number(tile.z));
    address.replace(u"{x}"_s, QString::number(tile.x));
    address.replace(u"{y}"_s, QString::number(tile.y));
    return address;
}

bool isTemplate(const QString &urlTemplate)
{
    if (!urlTemplate.contains(u"{z}"_s) || !urlTemplate.contains(u"{x}"_s) || !urlTemplate.contains(u"{y}"_s))
        return false;
    const QUrl url(addressOf(urlTemplate, {0, 0, 0}), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s)
        && !url.host().isEmpty();
}

QDateTime keptUntil(const QByteArray &cacheControl, const QByteArray &expires, const QDateTime &now)
{
    bool sawMaxAge = false;
    qint64 maxAge = 0;
    const QList<QByteArray> parts = cacheControl.toLower().split(',');
    for (const QByteArray &raw : parts) {
        const QByteArray part = raw.trimmed();
        // Ends the search wherever it stands, so it also overrules a max-age already read.
        if (part == "no-cache" || part == "no-store")
            return now;
        if (part.startsWith("max-age=")) {
            const QByteArray digits = part.mid(8).trimmed();
            qint64 seconds = 0;
            const auto [end, error] = std::from_chars(digits.cbegin(), digits.cend(), seconds);
            if (error == std::errc() && end == digits.cend()) {
                sawMaxAge = true;
                maxAge = seconds;
            }
        }
    }
    // A flag rather than a test for 0, because max-age=0 is a real answer and must not fall
    // through to Expires.
    if (sawMaxAge)
        return now.addSecs(maxAge);
    if (!expires.isEmpty()) {
        // RFC 1123 dates, always English and GMT: "Thu, 01 Dec 2026 16:00:00 GMT".
        const QDateTime at = QLocale::c().toDateTime(
            QString::fromLatin1(expires.trimmed()), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s);
        if (at.isValid()) {
            // The format holds GMT as plain text, so the time was read as local; setting the zone
            // keeps the clock reading and makes it UTC.
            QDateTime utc = at;
            utc.setTimeZone(QTimeZone::utc());
            return std::max(utc, now);
        }
        return now; // an Expires that cannot be read counts as already past
    }
    return now.addDays(defaultDaysKept);
}

} // namespace maptiles
