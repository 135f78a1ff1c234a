/*
 * Stores and reads the recordings of rides across three tables: Aufzeichnung holds a row per ride
 * with its figures and heart-rate bins, Proben the encoded samples, Originaldatei the packed
 * source file. Reads check extended() first, and those for a single ride's data go through
 * rowOf(). The writing methods check neither the schema nor open a transaction; a new recording
 * needs addOriginal() first, because add() stores the id it returns. Since samples and figures are
 * written by separate statements, the caller must roll back when one of them fails.
 */
#include "data/recordingstore.h"

#include "data/database.h"
#include "data/diaryschema.h"
#include "data/failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

Result<bool> RecordingStore::extended() const
{
    return diaryschema::isExtended(m_diary.connection());
}

Result<bool> RecordingStore::has(qint64 rideId) const
{
    const Result<bool> ours = extended();
    // An error and a plain "no" already have the right type and go back as they are.
    if (!ours || !*ours)
        return ours;
    QSqlQuery q(m_diary.connection());
    q.prepare(u"SELECT 1 FROM Aufzeichnung WHERE Fahrt = ?"_s);
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    return q.next();
}

Result<QSet<qint64>> RecordingStore::ridesWithRecording() const
{
    const Result<bool> ours = extended();
    if (!ours)
        return fail(ours.error());
    QSet<qint64> rides;
    if (!*ours)
        return rides;
    QSqlQuery q(m_diary.connection());
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT Fahrt FROM Aufzeichnung"_s))
        return fail(diary::failureOf(q));
    while (q.next())
        rides.insert(q.value(0).toLongLong());
    return rides;
}

// The query comes back standing on its row, so callers read value() without calling next(). A
// diary without the tables and a ride without a row both give Missing. The SQL must have exactly
// one placeholder, for the ride.
Result<QSqlQuery> RecordingStore::rowOf(const QString &sql, qint64 rideId) const
{
    const Result<bool> ours = extended();
    if (!ours)
        return fail(ours.error());
    if (!*ours)
        return fail(diary::Failure::Missing);
    QSqlQuery q(m_diary.connection());
    q.prepare(sql);
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return fail(diary::Failure::Missing);
    return q;
}

Result<Recording> RecordingStore::load(qint64 rideId) const
{
    // The LEFT JOIN keeps a recording whose samples row is absent: Daten is then NULL, and the
    // answer is what decode() makes of empty bytes, not Missing.
    Result<QSqlQuery> found = rowOf(
        u"SELECT p.Daten FROM Aufzeichnung a LEFT JOIN Proben p ON p.Fahrt = a.Fahrt WHERE a.Fahrt = ?"_s,
        rideId);
    if (!found)
        return fail(found.error());
    QSqlQuery &q = *found;
    return recording::decode(q.value(0).toByteArray());
}

Result<RideFigures> RecordingStore::figures(qint64 rideId) const
{
    Result<QSqlQuery> found = rowOf(u"SELECT Kennzahlen FROM Aufzeichnung WHERE Fahrt = ?"_s, rideId);
    if (!found)
        return fail(found.error());
    QSqlQuery &q = *found;
    return ridefigures::fromJson(q.value(0).toByteArray());
}

// The inner join needs the file's row too, so a recording whose file is not there gives Missing.
Result<OriginalFile> RecordingStore::original(qint64 rideId) const
{
    Result<QSqlQuery> found
        = rowOf(u"SELECT o.Name, o.Format, o.Groesse, o.Inhalt FROM Aufzeichnung a JOIN Originaldatei o "
                "ON o.Id = a.Datei WHERE a.Fahrt = ?"_s,
            rideId);
    if (!found)
        return fail(found.error());
    QSqlQuery &q = *found;
    OriginalFile file {q.value(0).toString(), q.value(1).toString(), {}};
    const qint64 size = q.value(2).toLongLong();
    // qCompress() puts four bytes with the unpacked length in front, so even an empty file is
    // stored as four bytes and fewer mean damage. Sizes above 1 GiB are turned down before
    // anything is unpacked.
    const QByteArray packed = q.value(3).toByteArray();
    // The file is kept packed with zlib; its size says whether it came back whole.
    if (size < 0 || size > 1024LL * 1024 * 1024 || packed.size() < 4)
        return fail(diary::Failure::Damaged);
    // qUncompress() returns an empty array when it fails, which the comparison with a size above 0
    // catches. An empty file would look the same as a failure, so it is not unpacked at all.
    if (size > 0) {
        file.bytes = qUncompress(packed);
        if (file.bytes.size() != size)
            return fail(diary::Failure::Damaged);
    }
    return file;
}

// Asks for the same minimum of four bytes as original(), but a shorter file counts as Missing
// here, and its content is not unpacked or checked against its size.
Result<void> RecordingStore::hasOriginal(qint64 rideId) const
{
    // length() of a blob reads its size from the record, not its pages.
    const Result<QSqlQuery> found
        = rowOf(u"SELECT 1 FROM Aufzeichnung a JOIN Originaldatei o ON o.Id = a.Datei "
                "WHERE a.Fahrt = ? AND length(o.Inhalt) >= 4"_s,
            rideId);
    if (!found)
        return fail(found.error());
    return {};
}

Result<QList<HeartRateSummary>> RecordingStore::heartRateSummaries() const
{
    const Result<bool> ours = extended();
    if (!ours)
        return fail(ours.error());
    QList<HeartRateSummary> out;
    if (!*ours)
        return out;
    QSqlQuery q(m_diary.connection());
    q.setForwardOnly(true);
    // NULL is what add() and replace() write when a ride has no heart-rate bins, so those rides
    // are skipped in the database.
    if (!q.exec(u"SELECT Fahrt, Puls FROM Aufzeichnung WHERE Puls IS NOT NULL"_s))
        return fail(diary::failureOf(q));
    while (q.next()) {
        Result<HeartRateSummary> summary = ridefigures::fromHeartRateBins(q.value(1).toByteArray());
        if (!summary)
            continue; // damaged: left out, the others read on
        // The bins do not say whose they are; the id comes from the row.
        summary->rideId = q.value(0).toLongLong();
        out.append(*summary);
    }
    return out;
}

Result<qint64> RecordingStore::addOriginal(const OriginalFile &file)
{
    QSqlQuery q(m_diary.connection());
    q.prepare(u"INSERT INTO Originaldatei (Name, Format, Groesse, Inhalt) VALUES (?, ?, ?, ?)"_s);
    q.addBindValue(file.name);
    q.addBindValue(file.format);
    // The size before packing, which original() compares with what it unpacks.
    q.addBindValue(qint64(file.bytes.size()));
    q.addBindValue(qCompress(file.bytes, 6));
    if (!q.exec())
        return fail(diary::failureOf(q));
    return q.lastInsertId().toLongLong();
}

Result<void> RecordingStore::add(
    qint64 rideId, qint64 originalId, int session, const Recording &recording, const RideFigures &figures)
{
    QSqlQuery q(m_diary.connection());
    q.prepare(u"INSERT INTO Aufzeichnung (Fahrt, Datei, Sitzung, Kennzahlen, Puls) VALUES (?, ?, ?, ?, ?)"_s);
    q.addBindValue(rideId);
    q.addBindValue(originalId);
    q.addBindValue(session);
    // Bound as a QString so that SQLite stores text, which the JSON functions in staleFigures()
    // read; a QByteArray would be stored as a blob.
    q.addBindValue(QString::fromUtf8(ridefigures::toJson(figures)));
    const QByteArray bins = ridefigures::toHeartRateBins(figures);
    // No bins become NULL and not an empty blob, because heartRateSummaries() selects by NULL.
    q.addBindValue(bins.isEmpty() ? QVariant() : QVariant(bins));
    if (!q.exec())
        return fail(diary::failureOf(q));
    q.prepare(u"INSERT INTO Proben (Fahrt, Daten) VALUES (?, ?)"_s);
    q.addBindValue(rideId);
    q.addBindValue(recording::encode(recording));
    if (!q.exec())
        return fail(diary::failureOf(q));
    return {};
}

Result<QList<qint64>> RecordingStore::staleFigures() const
{
    const Result<bool> ours = extended();
    if (!ours)
        return fail(ours.error());
    QList<qint64> rides;
    if (!*ours)
        return rides;
    QSqlQuery q(m_diary.connection());
    q.setForwardOnly(true);
    // Figures without a version are of the first rules.
    q.prepare(u"SELECT Fahrt FROM Aufzeichnung WHERE json_valid(Kennzahlen) = 0 "
              "OR coalesce(json_extract(Kennzahlen, '$.rules'), 1) < ? ORDER BY Fahrt"_s);
    // With a rulesVersion of 3, figures marked 1 or 2 and unmarked ones are listed, those marked 3
    // are not. Text that is not valid JSON is listed whatever the version, so such figures are
    // worked out again as well.
    q.addBindValue(ridefigures::rulesVersion);
    if (!q.exec())
        return fail(diary::failureOf(q));
    while (q.next())
        rides.append(q.value(0).toLongLong());
    return rides;
}

Result<int> RecordingStore::session(qint64 rideId) const
{
    Result<QSqlQuery> found = rowOf(u"SELECT Sitzung FROM Aufzeichnung WHERE Fahrt = ?"_s, rideId);
    if (!found)
        return fail(found.error());
    return found->value(0).toInt();
}

// Leaves Datei alone, so the ride keeps its original file. An UPDATE that matches no row is no
// error in SQL: for a ride without a recording this succeeds and stores nothing, so the caller has
// to know that there is one.
Result<void> RecordingStore::replace(
    qint64 rideId, int session, const Recording &recording, const RideFigures &figures)
{
    QSqlQuery q(m_diary.connection());
    q.prepare(u"UPDATE Aufzeichnung SET Sitzung = ?, Kennzahlen = ?, Puls = ? WHERE Fahrt = ?"_s);
    q.addBindValue(session);
    q.addBindValue(QString::fromUtf8(ridefigures::toJson(figures)));
    const QByteArray bins = ridefigures::toHeartRateBins(figures);
    // Writes NULL over earlier bins when the new figures have none, so no summary of the old
    // samples is left behind.
    q.addBindValue(bins.isEmpty() ? QVariant() : QVariant(bins));
    // The ride is bound last here, unlike in add(), as its placeholder stands in the WHERE clause.
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    q.prepare(u"UPDATE Proben SET Daten = ? WHERE Fahrt = ?"_s);
    q.addBindValue(recording::encode(recording));
    q.addBindValue(rideId);
    if (!q.exec())
        return fail(diary::failureOf(q));
    return {};
}
