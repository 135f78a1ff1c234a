/*
 * Stores one packed line of points per ride and reads the lines back for a span of days. Writing
 * uses the diary's ordinary connection and expects the table to exist, while reading uses the
 * read-only one and checks the schema version first. Both sides treat fewer than two points as no
 * track.
 */
#include "data/trackstore.h"

#include "core/recording.h"
#include "core/trackthin.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "data/failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

Result<void> TrackStore::put(qint64 ride, const Recording &recording)
{
    const QList<QPointF> points = trackthin::thin(recording.lat, recording.lon);
    QSqlQuery q(m_diary.connection());
    // A single point draws no line. Deleting also clears the track of an earlier put(), which
    // would otherwise outlive the new recording.
    if (points.size() < 2) {
        q.prepare(u"DELETE FROM Spur WHERE Fahrt = ?"_s);
        q.addBindValue(ride);
    } else {
        q.prepare(u"INSERT OR REPLACE INTO Spur (Fahrt, Punkte) VALUES (?, ?)"_s);
        q.addBindValue(ride);
        q.addBindValue(trackthin::pack(points));
    }
    if (!q.exec())
        return fail(diary::failureOf(q));
    return {};
}

Result<QList<ThinTrack>> TrackStore::between(const QDate &from, const QDate &to) const
{
    QSqlDatabase db = m_diary.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_diary.problem(true));
    QList<ThinTrack> tracks;
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    if (*version < diaryschema::currentVersion)
        return tracks; // a diary without recordings: no tracks
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The join takes the day from the ride and leaves out tracks whose ride is gone.
    q.prepare(
        u"SELECT s.Fahrt, substr(r.Datum, 1, 10), s.Punkte FROM Spur s "
        "JOIN [Rad Training] r ON r.rowid = s.Fahrt WHERE r.Datum >= ? AND r.Datum < ? ORDER BY r.Datum, s.Fahrt"_s);
    // Dates compare as text, so "0000" sorts before and "9999" after ordinary four-digit years,
    // leaving that end open. A valid `to` of 31 May becomes < "2024-06-01".
    q.addBindValue(from.isValid() ? from.toString(Qt::ISODate) : u"0000"_s);
    q.addBindValue(to.isValid() ? to.addDays(1).toString(Qt::ISODate) : u"9999"_s);
    if (!q.exec())
        return fail(diary::failureOf(q));
    while (q.next()) {
        ThinTrack t {q.value(0).toLongLong(), QDate::fromString(q.value(1).toString(), Qt::ISODate),
            trackthin::unpack(q.value(2).toByteArray())};
        if (t.points.size() >= 2)
            tracks.append(std::move(t));
    }
    return tracks;
}
