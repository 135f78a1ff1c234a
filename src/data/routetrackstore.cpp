/*
 * Keeps the tracks of routes, stretches and rides as thinned, packed points with a box beside
 * each, and matches them in two steps: SQL on the boxes picks the candidates, then routematch
 * compares the points. A route gets its track in saveRoute, and closestRoute names rides by it,
 * row by row for an import or in bulk through assignRides. For stretches, rideStored looks for the
 * known ones in a new ride and search looks for one stretch in stored rides; both write through
 * putEfforts, and readEfforts works out the ranks on reading. Plain look-ups use the read-only
 * connection, writers the writing one.
 */
#include "data/routetrackstore.h"

#include "core/importedride.h"
#include "core/recording.h"
#include "core/regional.h"
#include "core/trackthin.h"
#include "data/database.h"
#include "data/diaryevents.h"
#include "data/diaryschema.h"
#include "data/failure.h"
#include "data/recordingstore.h"
#include "data/transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// A ride is looked for near a route whose box lies within this much of its own.
constexpr double boxMargin = routematch::endsMetres;
// The thinned track of a ride (table Spur) lies within this much of its samples.
constexpr double thinnedRide = trackthin::toleranceMetres;
constexpr qsizetype nameLimit = 30; // the field Strecke of "Strecken"

double numberOr(const QVariant &v)
{
    return v.isNull() ? qQNaN() : v.toDouble();
}

// Binds south, north, west, east. The box tables take their values in this order after the id, and
// the WHERE clauses name Sued, Nord, West, Ost in the same order. The comparison signs in the SQL
// decide whether the box has to hold the rows or lie inside them, so a new query must keep the
// order and choose only the signs.
void bindBox(QSqlQuery &q, const routematch::Box &b)
{
    q.addBindValue(b.south);
    q.addBindValue(b.north);
    q.addBindValue(b.west);
    q.addBindValue(b.east);
}

// Replaces by id, so a second call for the same id leaves one row. The table name cannot be bound
// as a value and goes into the text, in brackets because the names contain a blank. No margin is
// passed for the stored box; the queries widen or narrow their own box instead. The query passed
// in is prepared anew, so a result still being read from it would be lost.
Result<void> putBox(QSqlQuery &q, const QString &table, qint64 id, const QList<QPointF> &track)
{
    q.prepare(u"INSERT OR REPLACE INTO [%1] VALUES (?, ?, ?, ?, ?)"_s.arg(table));
    q.addBindValue(id);
    bindBox(q, routematch::boxOf(track));
    if (!q.exec())
        return fail(diary::failureOf(q));
    return {};
}

// Whether the track passes within `metres` of the point: its corners or the lines between.
bool passesNear(const QList<QPointF> &track, const QPointF &point, double metres)
{
    // Metres per degree of latitude on a sphere, about 111195.
    const double perDegree = 6371000.0 * std::numbers::pi / 180.0;
    // A degree of longitude gets shorter with latitude: at 48 degrees the cosine is 0.669, which
    // leaves about 74400 m. The factor is taken once, at the point's own latitude, so distances
    // are best close to the point, where the comparison with `metres` is decided.
    const double cosLat = std::cos(point.x() * std::numbers::pi / 180.0);
    // Moves the point to the origin and turns degrees into metres, x to the east and y to the
    // north. Tracks hold latitude in x, hence the swap.
    const auto flat = [&](const QPointF &p) {
        return QPointF((p.y() - point.y()) * perDegree * cosLat, (p.x() - point.x()) * perDegree);
    };
    for (qsizetype i = 0; i + 1 < track.size(); ++i) {
        const QPointF a = flat(track[i]), b = flat(track[i + 1]);
        const QPointF d = b - a;
        const double length2 = QPointF::dotProduct(d, d);
        // The share of the way from a to b at which the line comes closest to the origin. With a =
        // (-30, 40) and b = (70, 40), d is (100, 0) and t = 3000 / 10000 = 0.3, so the nearest
        // spot is (0, 40), 40 m away. Clamping keeps it between the corners; without it the
        // endless line through them would count. Two equal corners have length 0 and would divide
        // by zero, so a itself is measured.
        const double t = length2 > 0 ? std::clamp(-QPointF::dotProduct(a, d) / length2, 0.0, 1.0) : 0.0;
        const QPointF nearest = a + d * t;
        if (std::hypot(nearest.x(), nearest.y()) <= metres)
            return true;
    }
    // A track of one point has no line and never enters the loop. The size is tested before
    // first(), which an empty track does not have; an empty track passes near nothing.
    return track.size() == 1 && std::hypot(flat(track.first()).x(), flat(track.first()).y()) <= metres;
}

} // namespace

Result<QList<CatalogueRoute>> RouteTrackStore::routes() const
{
    QSqlDatabase db = m_diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_diary.problem(true));
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A diary with an older schema is asked without Streckenspur and reports 0 for the track, so
    // its catalogue can still be listed. Both statements return the same three columns for the
    // loop below.
    if (!q.exec(*version >= diaryschema::currentVersion
                ? u"SELECT s.rowid, s.Strecke, t.Strecke IS NOT NULL FROM Strecken s "
                  "LEFT JOIN Streckenspur t ON t.Strecke = s.rowid ORDER BY s.rowid"_s
                : u"SELECT rowid, Strecke, 0 FROM Strecken ORDER BY rowid"_s))
        return fail(diary::failureOf(q));
    QList<CatalogueRoute> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toBool()});
    return out;
}

Result<qint64> RouteTrackStore::saveRoute(
    const QString &name, const QString &art, double km, double hm, const QList<QPointF> &track, qint64 ride)
{
    // The schema is extended before the transaction begins, because the writes below need its
    // tables. From then on the route, its points, its box and the ride's name are committed
    // together; every failure returns before commit().
    if (const Result<void> ours = diaryschema::extend(m_diary); !ours)
        return fail(ours.error());
    // thin() wants latitudes and longitudes as two lists, so the points are split first. The
    // packed points and the box are both made from the thinned track and therefore agree.
    const QList<QPointF> thin = trackthin::thin(
        [&] {
            QList<double> lat;
            for (const QPointF &p : track)
                lat << p.x();
            return lat;
        }(),
        [&] {
            QList<double> lon;
            for (const QPointF &p : track)
                lon << p.y();
            return lon;
        }(),
        routematch::thinMetres);
    QSqlDatabase db = m_diary.connection();
    diary::Transaction transaction(db);
    if (const Result<void> begun = transaction.begun(); !begun)
        return fail(begun.error());
    QSqlQuery q(db);
    // The cut name is used for the look-up, the new row and the ride alike. A name of 35
    // characters is stored as its first 30; were the full name looked up, the next save would not
    // find that row and would add a second route.
    const QString cut = name.trimmed().left(nameLimit);
    q.prepare(u"SELECT rowid FROM Strecken WHERE Strecke = ? ORDER BY rowid LIMIT 1"_s);
    q.addBindValue(cut);
    if (!q.exec())
        return fail(diary::failureOf(q));
    qint64 id = 0;
    if (q.next()) {
        // An existing route keeps its kind, kilometres and height; only its track is replaced
        // below.
        id = q.value(0).toLongLong();
    } else {
        q.prepare(u"INSERT INTO Strecken (Strecke, Art, KM, HM) VALUES (?, ?, ?, ?)"_s);
        q.addBindValue(cut);
        q.addBindValue(art.isEmpty() ? QVariant() : art);
        // One decimal for kilometres: 42.37 becomes 423.7, rounds to 424 and is stored as 42.4. An
        // unknown value is stored as NULL, not as NaN.
        q.addBindValue(std::isnan(km) ? QVariant() : QVariant(std::round(km * 10) / 10));
        q.addBindValue(std::isnan(hm) ? QVariant() : QVariant(std::round(hm)));
        if (!q.exec())
            return fail(diary::failureOf(q));
        id = q.lastInsertId().toLongLong();
    }
    q.prepare(u"INSERT OR REPLACE INTO Streckenspur (Strecke, Punkte) VALUES (?, ?)"_s);
    q.addBindValue(id);
    q.addBindValue(trackthin::pack(thin));
    if (!q.exec())
        return fail(diary::failureOf(q));
    // The box has to change together with the points, as closestRoute picks its candidates by the
    // box alone and would otherwise look where the old track went.
    if (const Result<void> box = putBox(q, u"Streckenspur Gebiet"_s, id, thin); !box)
        return fail(box.error());
    if (ride > 0) {
        // coalesce and trim treat NULL, an empty text and blanks alike as "no route", so a name
        // already there is kept.
        q.prepare(
            u"UPDATE [Rad Training] SET Strecke = ? WHERE rowid = ? AND trim(coalesce(Strecke, '')) = ''"_s);
        q.addBindValue(cut);
        q.addBindValue(ride);
        if (!q.exec())
            return fail(diary::failureOf(q));
    }
    if (const Result<void> done = transaction.commit(); !done)
        return fail(done.error());
    // Announced only after the commit, so that a listener reading over another connection finds
    // the ride already named.
    if (ride > 0)
        Q_EMIT m_diary.events().ridesChanged({});
    return id;
}

// An empty name is a valid answer and means that no route follows; an error means that the diary
// could not be read. Callers treat the two differently.
Result<QString> RouteTrackStore::closestRoute(const QList<QPointF> &rideTrack) const
{
    QSqlDatabase db = m_diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_diary.problem(true));
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    // A diary with an older schema is not asked for route tracks, and fewer than two points make
    // no line to follow.
    if (*version < diaryschema::currentVersion || rideTrack.size() < 2)
        return QString();
    // A route that follows the ride lies within its box, widened by the ends' leeway, and
    // reaches at least as far as the box narrowed by it.
    const routematch::Box wide = routematch::boxOf(rideTrack, boxMargin);
    // The two boxes together hold each edge of the route's box to a band around the same edge of
    // the ride's. With a leeway of m metres, the route's southern edge must lie between m south
    // and m north of the ride's southern edge, and likewise for the other three. The first four
    // placeholders take the wide box, the last four the narrow one.
    const routematch::Box narrow = routematch::boxOf(rideTrack, -boxMargin);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(u"SELECT s.Strecke, t.Punkte FROM [Streckenspur Gebiet] g JOIN Streckenspur t ON t.Strecke = "
              u"g.Strecke "
              "JOIN Strecken s ON s.rowid = g.Strecke "
              "WHERE g.Sued >= ? AND g.Nord <= ? AND g.West >= ? AND g.Ost <= ? "
              "AND g.Sued <= ? AND g.Nord >= ? AND g.West <= ? AND g.Ost >= ?"_s);
    bindBox(q, wide);
    q.addBindValue(narrow.south);
    q.addBindValue(narrow.north);
    q.addBindValue(narrow.west);
    q.addBindValue(narrow.east);
    if (!q.exec())
        return fail(diary::failureOf(q));
    QString best;
    double closest = qInf();
    while (q.next()) {
        const std::optional<double> d
            = routematch::follows(rideTrack, trackthin::unpack(q.value(1).toByteArray()));
        // follows() gives no value for a route that does not match. Of two routes equally close,
        // the one read first stays.
        if (d && *d < closest) {
            closest = *d;
            best = q.value(0).toString();
        }
    }
    return best;
}

void RouteTrackStore::nameRoutes(QList<ImportRow> &rows) const
{
    for (ImportRow &row : rows) {
        if (!row.hasRide() || !row.ride.strecke.trimmed().isEmpty())
            continue;
        // Thinned with the same default tolerance as in rideStored, so an import preview is
        // matched on the same kind of track as a stored ride.
        const QList<QPointF> track = trackthin::thin(row.ride.recording.lat, row.ride.recording.lon);
        if (track.size() < 2)
            continue;
        // A failed read ends the whole run, not just this row; rows named before it keep their
        // names. An empty answer is no failure and leaves the row without a route.
        const Result<QString> found = closestRoute(track);
        if (!found)
            return;
        row.ride.strecke = *found;
    }
}

Result<void> RouteTrackStore::indexRides()
{
    QSqlDatabase db = m_diary.connection();
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    // With an older schema there is nothing to fill in, which counts as success. This method does
    // not extend the schema itself; assignRides does so before calling it.
    if (*version < diaryschema::currentVersion)
        return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Picks only rides that have a thinned track but no box, so a repeated call does just what is
    // still missing.
    if (!q.exec(u"SELECT s.Fahrt, s.Punkte FROM Spur s WHERE NOT EXISTS "
                "(SELECT 1 FROM [Spur Gebiet] g WHERE g.Fahrt = s.Fahrt)"_s))
        return fail(diary::failureOf(q));
    // The rows are collected first, because the same query object writes the boxes afterwards.
    QList<std::pair<qint64, QList<QPointF>>> missing;
    while (q.next())
        missing.append({q.value(0).toLongLong(), trackthin::unpack(q.value(1).toByteArray())});
    q.finish();
    // In the usual case nothing is missing, and no write transaction is opened.
    if (missing.isEmpty())
        return {};
    diary::Transaction transaction(db);
    if (const Result<void> begun = transaction.begun(); !begun)
        return begun;
    for (const auto &[ride, track] : std::as_const(missing))
        if (const Result<void> box = putBox(q, u"Spur Gebiet"_s, ride, track); !box)
            return box;
    return transaction.commit();
}

Result<int> RouteTrackStore::assignRides(const QString &route)
{
    if (const Result<void> ours = diaryschema::extend(m_diary); !ours)
        return fail(ours.error());
    // Candidates are found through the box table, so a ride without a box would be passed over
    // below.
    if (const Result<void> indexed = indexRides(); !indexed)
        return fail(indexed.error());
    QSqlDatabase db = m_diary.connection();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Of several routes with this name the one with the lowest rowid counts, the same one
    // saveRoute finds.
    q.prepare(u"SELECT t.Punkte FROM Strecken s JOIN Streckenspur t ON t.Strecke = s.rowid "
              "WHERE s.Strecke = ? ORDER BY s.rowid LIMIT 1"_s);
    q.addBindValue(route);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return 0; // a route without a track names no ride
    const QList<QPointF> track = trackthin::unpack(q.value(0).toByteArray());
    q.finish();
    // The ride's box comes from its thinned track, which may lie off the samples by thinnedRide,
    // so that tolerance is added to the leeway. Here the box only limits how far a ride may reach;
    // whether it rides the whole route is left to follows().
    const routematch::Box wide = routematch::boxOf(track, boxMargin + thinnedRide);
    q.prepare(u"SELECT s.Fahrt, s.Punkte FROM [Spur Gebiet] g JOIN Spur s ON s.Fahrt = g.Fahrt "
              "JOIN [Rad Training] r ON r.rowid = g.Fahrt "
              "WHERE g.Sued >= ? AND g.Nord <= ? AND g.West >= ? AND g.Ost <= ? "
              "AND trim(coalesce(r.Strecke, '')) = ''"_s);
    bindBox(q, wide);
    if (!q.exec())
        return fail(diary::failureOf(q));
    QList<qint64> named;
    while (q.next()) {
        const QList<QPointF> ride = trackthin::unpack(q.value(1).toByteArray());
        // The comparison with this one route comes first and spares most of the box queries that
        // closestRoute would make for each candidate.
        if (!routematch::follows(ride, track))
            continue;
        const Result<QString> closest = closestRoute(ride);
        if (!closest)
            return fail(closest.error());
        // Compared letter for letter, so `route` has to be the name as stored. A ride that another
        // route fits better is left for that one.
        if (*closest == route)
            named << q.value(0).toLongLong();
    }
    q.finish();
    // Without a ride to name there is neither a transaction nor an event.
    if (named.isEmpty())
        return 0;
    diary::Transaction transaction(db);
    if (const Result<void> begun = transaction.begun(); !begun)
        return fail(begun.error());
    for (const qint64 ride : std::as_const(named)) {
        // Once more in the statement: a route typed meanwhile stays.
        q.prepare(
            u"UPDATE [Rad Training] SET Strecke = ? WHERE rowid = ? AND trim(coalesce(Strecke, '')) = ''"_s);
        q.addBindValue(route);
        q.addBindValue(ride);
        if (!q.exec())
            return fail(diary::failureOf(q));
    }
    if (const Result<void> done = transaction.commit(); !done)
        return fail(done.error());
    Q_EMIT m_diary.events().ridesChanged({});
    return int(named.size());
}

Result<QList<RouteRide>> RouteTrackStore::ridesOf(const QString &route) const
{
    QSqlDatabase db = m_diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_diary.problem(true));
    // Both statements return the same ten columns, so the loop reads them by number either way.
    // The plain one fills the places of the recording's figures with NULL and 0, and rides without
    // a recording get NULL there through the LEFT JOIN.
    const Result<bool> extended = diaryschema::isExtended(db);
    if (!extended)
        return fail(extended.error());
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(*extended
            ? u"SELECT r.rowid, substr(r.Datum, 1, 10), r.KM, r.MIN, r.PulsMax, "
              "json_extract(a.Kennzahlen, '$.moving'), json_extract(a.Kennzahlen, '$.avgHr'), "
              "json_extract(a.Kennzahlen, '$.maxHr'), json_extract(a.Kennzahlen, '$.avgPower'), "
              "a.Fahrt IS NOT NULL FROM [Rad Training] r LEFT JOIN Aufzeichnung a ON a.Fahrt = r.rowid "
              "WHERE lower(trim(r.Strecke)) = lower(trim(?)) ORDER BY r.Datum DESC, r.rowid DESC"_s
            : u"SELECT rowid, substr(Datum, 1, 10), KM, MIN, PulsMax, NULL, NULL, NULL, NULL, 0 "
              "FROM [Rad Training] WHERE lower(trim(Strecke)) = lower(trim(?)) ORDER BY Datum DESC, rowid DESC"_s);
    q.addBindValue(route);
    if (!q.exec())
        return fail(diary::failureOf(q));
    QList<RouteRide> out;
    while (q.next()) {
        RouteRide r;
        r.ride = q.value(0).toLongLong();
        // Only the first ten characters of Datum are read, as in 2024-05-01, so a time of day
        // behind them does not disturb the parsing.
        r.day = QDate::fromString(q.value(1).toString(), Qt::ISODate);
        r.km = numberOr(q.value(2));
        const double moving = numberOr(q.value(5));
        // The moving time of the recording goes first, in seconds; otherwise the minutes of the
        // diary are converted, 90 to 5400. An empty field stays NaN through the multiplication.
        r.seconds = moving > 0 ? moving : numberOr(q.value(3)) * 60;
        const double typedMax = numberOr(q.value(4));
        // For the maximum it is the other way round: the value in the diary wins, and the
        // recording fills in where that is empty or 0.
        r.maxHeartRate = typedMax > 0 ? typedMax : numberOr(q.value(7));
        r.averageHeartRate = numberOr(q.value(6));
        r.averagePower = numberOr(q.value(8));
        r.recorded = q.value(9).toBool();
        out.append(r);
    }
    return out;
}

Result<void> RouteTrackStore::rideStored(qint64 ride, const Recording &recording)
{
    const QList<QPointF> track = trackthin::thin(recording.lat, recording.lon);
    QSqlQuery q(m_diary.connection());
    // All efforts of the ride go first, whatever their stretch. Otherwise a recording stored again
    // would keep efforts on stretches that it no longer touches.
    q.prepare(u"DELETE FROM Leistung WHERE Fahrt = ?"_s);
    q.addBindValue(ride);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (track.size() < 2) {
        // Without a usable track an older box must go too, or candidates() would still offer the
        // ride.
        q.prepare(u"DELETE FROM [Spur Gebiet] WHERE Fahrt = ?"_s);
        q.addBindValue(ride);
        return q.exec() ? Result<void>() : fail(diary::failureOf(q));
    }
    if (const Result<void> box = putBox(q, u"Spur Gebiet"_s, ride, track); !box)
        return box;
    // The stretches whose box lies within the ride's.
    const routematch::Box b = routematch::boxOf(track, routematch::stretchEndsMetres);
    q.setForwardOnly(true);
    // The stretch has to lie inside the ride's widened box, hence >= for the southern and western
    // edges and <= for the others. This is the reverse of candidates(), which starts from the
    // stretch.
    q.prepare(u"SELECT a.Id, a.Punkte FROM [Abschnitt Gebiet] g JOIN Abschnitt a ON a.Id = g.Abschnitt "
              "WHERE g.Sued >= ? AND g.Nord <= ? AND g.West >= ? AND g.Ost <= ?"_s);
    bindBox(q, b);
    if (!q.exec())
        return fail(diary::failureOf(q));
    QList<std::pair<qint64, QList<QPointF>>> near;
    while (q.next())
        near.append({q.value(0).toLongLong(), trackthin::unpack(q.value(1).toByteArray())});
    // Read to the end and closed before putEfforts writes to Leistung on the same connection.
    q.finish();
    for (const auto &[stretch, points] : std::as_const(near)) {
        // The efforts are measured on the full recording, as the thinned track carries no times,
        // power or heart rate.
        const QList<routematch::Effort> found = routematch::efforts(recording, points);
        if (const Result<void> put = putEfforts(stretch, ride, found, recording); !put)
            return put;
    }
    return {};
}

// Replaces the efforts of one ride on one stretch, so a repeated search does not double them.
// `found` must have been computed from this same `recording`, because from and to are positions in
// its time list. It opens no transaction; the delete and the inserts belong together only if the
// caller has one open.
Result<void> RouteTrackStore::putEfforts(
    qint64 stretch, qint64 ride, const QList<routematch::Effort> &found, const Recording &recording)
{
    QSqlQuery q(m_diary.connection());
    q.prepare(u"DELETE FROM Leistung WHERE Abschnitt = ? AND Fahrt = ?"_s);
    q.addBindValue(stretch);
    q.addBindValue(ride);
    if (!q.exec())
        return fail(diary::failureOf(q));
    // NaN is stored as NULL, which numberOr turns back into NaN on reading.
    const auto orNull = [](double v) { return std::isnan(v) ? QVariant() : QVariant(v); };
    for (qsizetype i = 0; i < found.size(); ++i) {
        const routematch::Effort &e = found[i];
        q.prepare(u"INSERT INTO Leistung (Abschnitt, Fahrt, Nr, Von, Bis, Sekunden, Meter, Watt, Puls, VAM) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        q.addBindValue(stretch);
        q.addBindValue(ride);
        q.addBindValue(int(i));
        q.addBindValue(recording.time[e.from]);
        q.addBindValue(recording.time[e.to]);
        q.addBindValue(e.seconds);
        q.addBindValue(e.metres);
        q.addBindValue(orNull(e.averagePower));
        q.addBindValue(orNull(e.averageHeartRate));
        q.addBindValue(orNull(e.vam));
        if (!q.exec())
            return fail(diary::failureOf(q));
    }
    return {};
}

// Does not look for rides. The efforts of a new stretch come from candidates() and search()
// afterwards, or from rideStored for rides stored later.
Result<qint64> RouteTrackStore::addStretch(const QString &name, const QList<QPointF> &points)
{
    if (const Result<void> ours = diaryschema::extend(m_diary); !ours)
        return fail(ours.error());
    QList<double> lat, lon;
    for (const QPointF &p : points) {
        lat << p.x();
        lon << p.y();
    }
    const QList<QPointF> thin = trackthin::thin(lat, lon, routematch::thinMetres);
    QSqlDatabase db = m_diary.connection();
    diary::Transaction transaction(db);
    if (const Result<void> begun = transaction.begun(); !begun)
        return fail(begun.error());
    QSqlQuery q(db);
    q.prepare(u"INSERT INTO Abschnitt (Name, Punkte, Meter) VALUES (?, ?, ?)"_s);
    q.addBindValue(name.trimmed());
    q.addBindValue(trackthin::pack(thin));
    // Measured on the thinned points, so the length fits the track that is stored.
    q.addBindValue(routematch::lengthOf(thin));
    if (!q.exec())
        return fail(diary::failureOf(q));
    const qint64 id = q.lastInsertId().toLongLong();
    if (const Result<void> box = putBox(q, u"Abschnitt Gebiet"_s, id, thin); !box)
        return fail(box.error());
    if (const Result<void> done = transaction.commit(); !done)
        return fail(done.error());
    return id;
}

// An id that does not exist deletes nothing and still counts as success.
Result<void> RouteTrackStore::removeStretch(qint64 id)
{
    QSqlQuery q(m_diary.connection());
    q.prepare(u"DELETE FROM Abschnitt WHERE Id = ?"_s);
    q.addBindValue(id);
    if (!q.exec())
        return fail(diary::failureOf(q));
    return {};
}

Result<QList<Stretch>> RouteTrackStore::stretches() const
{
    QSqlDatabase db = m_diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_diary.problem(true));
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    QList<Stretch> out;
    if (*version < diaryschema::currentVersion)
        return out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The LEFT JOIN keeps stretches nobody has ridden yet. Their single joined row has NULL for
    // Fahrt, which count() leaves out, so they report 0 efforts and a best time of NaN.
    if (!q.exec(u"SELECT a.Id, a.Name, a.Meter, min(l.Sekunden), count(l.Fahrt) FROM Abschnitt a "
                "LEFT JOIN Leistung l ON l.Abschnitt = a.Id GROUP BY a.Id"_s))
        return fail(diary::failureOf(q));
    while (q.next()) {
        // The points are not loaded for the list. search() returns 0 for a stretch without points,
        // so fetch it through stretch() before searching.
        Stretch s;
        s.id = q.value(0).toLongLong();
        s.name = q.value(1).toString();
        s.metres = q.value(2).toDouble();
        s.best = numberOr(q.value(3));
        s.efforts = q.value(4).toInt();
        out.append(s);
    }
    // Sorted here because the order depends on regional::sortKey, which the SQL statement does not
    // know.
    std::stable_sort(out.begin(), out.end(), [](const Stretch &a, const Stretch &b) {
        return regional::sortKey(a.name) < regional::sortKey(b.name);
    });
    return out;
}

Result<Stretch> RouteTrackStore::stretch(qint64 id) const
{
    QSqlDatabase db = m_diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_diary.problem(true));
    QSqlQuery q(db);
    q.prepare(u"SELECT Name, Punkte, Meter FROM Abschnitt WHERE Id = ?"_s);
    q.addBindValue(id);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return fail(diary::Failure::Missing);
    // Only the stored row is filled in; best and efforts keep their defaults.
    Stretch s;
    s.id = id;
    s.name = q.value(0).toString();
    s.points = trackthin::unpack(q.value(1).toByteArray());
    s.metres = q.value(2).toDouble();
    return s;
}

Result<QList<qint64>> RouteTrackStore::candidates(const Stretch &stretch) const
{
    QSqlDatabase db = m_diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_diary.problem(true));
    // A ride that rides the stretch has a box that holds the stretch's, give or take the ends' leeway.
    const routematch::Box b
        = routematch::boxOf(stretch.points, -(routematch::stretchEndsMetres + thinnedRide));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The box bound here is the stretch's, narrowed by the leeway, and the ride's box must reach
    // at least to each of its edges. This gives only possible rides; search() decides.
    q.prepare(u"SELECT Fahrt FROM [Spur Gebiet] WHERE Sued <= ? AND Nord >= ? AND West <= ? AND Ost >= ? "
              "ORDER BY Fahrt"_s);
    bindBox(q, b);
    if (!q.exec())
        return fail(diary::failureOf(q));
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

// Goes from cheap to costly: the thinned track is checked near both ends of the stretch, and only
// then is the full recording loaded. It opens no transaction of its own, so that the version for
// several rides can call it inside one.
Result<int> RouteTrackStore::search(const Stretch &stretch, qint64 ride)
{
    if (stretch.points.size() < 2)
        return 0;
    QSqlQuery q(m_diary.connection());
    q.prepare(u"SELECT Punkte FROM Spur WHERE Fahrt = ?"_s);
    q.addBindValue(ride);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return 0;
    const QList<QPointF> track = trackthin::unpack(q.value(0).toByteArray());
    q.finish();
    // The thinned line may run beside the samples by thinnedRide. Without this addition a ride
    // that just reaches an end would be dropped.
    const double near = routematch::stretchEndsMetres + thinnedRide;
    if (!passesNear(track, stretch.points.first(), near) || !passesNear(track, stretch.points.last(), near))
        return 0;
    const Result<Recording> recording = RecordingStore(m_diary).load(ride);
    // A ride that has a track but no recording counts as no effort found, so it does not stop a
    // search through many rides. Other errors are passed on.
    if (!recording)
        return recording.error() == diary::Failure::Missing ? Result<int>(0) : fail(recording.error());
    const QList<routematch::Effort> found = routematch::efforts(*recording, stretch.points);
    if (found.isEmpty())
        return 0;
    if (const Result<void> put = putEfforts(stretch.id, ride, found, *recording); !put)
        return fail(put.error());
    return int(found.size());
}

Result<int> RouteTrackStore::search(const Stretch &stretch, const QList<qint64> &rides)
{
    // One transaction for the whole list spares a commit for each ride. An error in one ride
    // returns before the commit, so the list is kept as a whole or not reported as done.
    diary::Transaction transaction(m_diary.connection());
    if (const Result<void> begun = transaction.begun(); !begun)
        return fail(begun.error());
    int found = 0;
    for (const qint64 ride : rides) {
        const Result<int> one = search(stretch, ride);
        if (!one)
            return one;
        found += *one;
    }
    if (const Result<void> done = transaction.commit(); !done)
        return fail(done.error());
    return found;
}

namespace {

// The rank is one more than the number of strictly faster efforts, so equal times share a rank:
// 300, 310, 310 and 325 seconds get 1, 2, 2 and 4. The subqueries count over the whole stretch, so
// the rank also holds when only one ride is selected. readEfforts takes the columns by number, and
// the blank at the end separates the condition it appends.
const QString effortColumns = u"l.Abschnitt, a.Name, l.Fahrt, substr(r.Datum, 1, 10), l.Nr, l.Von, l.Bis, "
                              "l.Sekunden, l.Meter, l.Watt, l.Puls, l.VAM, "
                              "(SELECT count(*) FROM Leistung x WHERE x.Abschnitt = l.Abschnitt "
                              "AND x.Sekunden < l.Sekunden) + 1, "
                              "(SELECT count(*) FROM Leistung x WHERE x.Abschnitt = l.Abschnitt) "
                              "FROM Leistung l JOIN Abschnitt a ON a.Id = l.Abschnitt "
                              "JOIN [Rad Training] r ON r.rowid = l.Fahrt "_s;

// `where` becomes part of the statement's text and must contain exactly one placeholder, which
// takes `key`. An older schema gives an empty list instead of an error.
Result<QList<StretchEffort>> readEfforts(Database &diary, const QString &where, qint64 key)
{
    QSqlDatabase db = diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(diary.problem(true));
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    QList<StretchEffort> out;
    if (*version < diaryschema::currentVersion)
        return out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(u"SELECT "_s + effortColumns + where);
    q.addBindValue(key);
    if (!q.exec())
        return fail(diary::failureOf(q));
    while (q.next()) {
        StretchEffort e;
        e.stretch = q.value(0).toLongLong();
        e.name = q.value(1).toString();
        e.ride = q.value(2).toLongLong();
        e.day = QDate::fromString(q.value(3).toString(), Qt::ISODate);
        e.nr = q.value(4).toInt();
        e.first = q.value(5).toDouble();
        e.last = q.value(6).toDouble();
        e.seconds = q.value(7).toDouble();
        e.metres = q.value(8).toDouble();
        e.averagePower = numberOr(q.value(9));
        e.averageHeartRate = numberOr(q.value(10));
        e.vam = numberOr(q.value(11));
        e.rank = q.value(12).toInt();
        e.of = q.value(13).toInt();
        out.append(e);
    }
    return out;
}

} // namespace

Result<QList<StretchEffort>> RouteTrackStore::efforts(qint64 stretch) const
{
    // Date, ride and passage settle the order of equal times, so the list does not change between
    // two calls.
    return readEfforts(
        m_diary, u"WHERE l.Abschnitt = ? ORDER BY l.Sekunden, r.Datum, l.Fahrt, l.Nr"_s, stretch);
}

Result<QList<StretchEffort>> RouteTrackStore::effortsOfRide(qint64 ride) const
{
    return readEfforts(m_diary, u"WHERE l.Fahrt = ? ORDER BY l.Von, a.Name"_s, ride);
}
