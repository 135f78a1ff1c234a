/*
 * Keeps bikes and their parts in the diary and works out their kilometres by summing rides in SQL,
 * so no total is stored that could go stale. Reads first ask diaryschema::isExtended() and answer
 * empty on a diary without the tables; saves call diaryschema::extend() first. Both reading
 * statements share one SQL text for parts and one row reader, partOf(), which ties the column
 * order of the SQL to the indexes in C++. Writes emit materialChanged() only once they have
 * succeeded, after the commit where there is a transaction.
 */
#include "data/materialstore.h"

#include "core/regional.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "data/failure.h"
#include "data/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Days are stored as ISO text, whose alphabetical order is the order of the days, so the SQL can
// compare them as strings. A null day becomes NULL, which the statements read as an open end.
QVariant isoDay(const QDate &day)
{
    return day.isNull() ? QVariant() : QVariant(day.toString(Qt::ISODate));
}

// Cuts to the ten characters of the day, so a value with a time behind it, such as "2024-05-01
// 00:00:00", still reads as 2024-05-01.
QDate dayOf(const QVariant &value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// The rides of a bike's kind between two days, half-open, as the covering index
// [Rad Training Art] answers it; `b` is the bike's row with its kind `k` and span.
constexpr auto ridesOfBike = u"(SELECT SUM(f.KM) FROM [Rad Training] f WHERE lower(trim(f.Art)) = b.k "
                             "AND f.Datum >= %1 AND f.Datum < %2)";

// The bikes with their kind and span of days, for the sums below.
constexpr auto bikesWithSpan
    = u"WITH b AS (SELECT Id, Name, Art, StartKm, Seit, Bis, Notizen, "
      "lower(trim(Art)) AS k, ifnull(Seit, '') AS von, ifnull(Bis, '9999-12-31') AS ende "
      "FROM Rad) ";

// A row of kind 1 per part, with its bike's name and the km ridden on it while mounted.
QString partsSql()
{
    // The span is the overlap of the bike's and the part's. It is half-open: with one part removed
    // and its successor mounted on 2024-05-01, a ride of that day counts for the successor alone.
    // The closing NULL fills the column where a bike has its km of the year, as both halves of the
    // UNION need eleven columns.
    return u" SELECT 1, t.Id, t.Rad, t.Name, t.Montiert, t.KmUebernommen, t.LimitKm, t.Entfernt, b.Name, "_s
        + QString::fromUtf16(ridesOfBike)
              .arg(u"max(b.von, t.Montiert)"_s, u"min(b.ende, ifnull(t.Entfernt, '9999-12-31'))"_s)
        + u", NULL FROM Teil t JOIN b ON b.Id = t.Rad"_s;
}

// Bikes (kind 0) and parts (kind 1) in one statement, the km summed by the database.
// Bound: the first day of today's year and of the next.
QString figuresSqlText()
{
    // The two placeholders are the only ones in the statement and stand in the order figures()
    // binds them: start of the year, then start of the next. The WITH clause in front serves the
    // parts' half as well.
    const QString bikes = QString::fromUtf16(bikesWithSpan)
        + u"SELECT 0, b.Id, NULL, b.Name, b.Art, b.StartKm, b.Seit, b.Bis, b.Notizen, "_s
        + QString::fromUtf16(ridesOfBike).arg(u"b.von"_s, u"b.ende"_s) + u", "_s
        + QString::fromUtf16(ridesOfBike).arg(u"max(b.von, ?)"_s, u"min(b.ende, ?)"_s) + u" FROM b"_s;
    return bikes + u" UNION ALL"_s + partsSql();
}

// A part's row of partsSql().
PartFigures partOf(const QSqlQuery &q)
{
    // The indexes follow the select list of partsSql(); column 8, the bike's name, is left to the
    // caller. A change to that list has to be made here and in the bikes' half too.
    PartFigures f;
    f.part.id = q.value(1).toLongLong();
    f.part.bike = q.value(2).toLongLong();
    f.part.name = q.value(3).toString();
    f.part.montiert = dayOf(q.value(4));
    f.part.kmUebernommen = q.value(5).toDouble();
    // NULL means no limit and leaves the optional empty, which differs from a limit of 0.
    if (!q.value(6).isNull())
        f.part.limitKm = q.value(6).toDouble();
    f.part.entfernt = dayOf(q.value(7));
    f.km = f.part.kmUebernommen + q.value(9).toDouble();
    f.state = material::state(f.part, f.km);
    return f;
}

bool bikeBefore(const BikeFigures &a, const BikeFigures &b)
{
    // Having an end day at all puts a bike among the retired here, whatever the day is.
    const bool aRetired = !a.bike.bis.isNull();
    const bool bRetired = !b.bike.bis.isNull();
    if (aRetired != bRetired)
        return !aRetired;
    const QString ka = regional::sortKey(a.bike.name);
    const QString kb = regional::sortKey(b.bike.name);
    // The id settles equal names, so the order stays the same from one call to the next.
    return ka != kb ? ka < kb : a.bike.id < b.bike.id;
}

bool partBefore(const PartFigures &a, const PartFigures &b)
{
    if (a.part.montiert != b.part.montiert)
        return a.part.montiert < b.part.montiert;
    // Parts mounted on the same day follow their ids, which keeps the order fixed for std::sort,
    // itself not stable.
    return a.part.id < b.part.id;
}

} // namespace

QString MaterialStore::figuresStatement()
{
    return figuresSqlText();
}

QList<PartFigures> MaterialFigures::partsOf(qint64 bike) const
{
    QList<PartFigures> out;
    for (const PartFigures &p : parts)
        if (p.part.bike == bike)
            out << p;
    return out;
}

QList<material::Bike> MaterialFigures::bikeList() const
{
    QList<material::Bike> out;
    for (const BikeFigures &b : bikes)
        out << b.bike;
    return out;
}

Result<MaterialFigures> MaterialStore::figures(const QDate &today) const
{
    QSqlDatabase db = m_diary.connection();
    const Result<bool> extended = diaryschema::isExtended(db);
    if (!extended)
        return fail(extended.error());
    MaterialFigures out;
    if (!*extended)
        return out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(figuresStatement()))
        return fail(diary::failureOf(q));
    // For a day in 2024 these are 2024-01-01 and 2025-01-01. A bike in use since 2024-03-10 is
    // summed from that day on; for one retired in 2022 the span ends before it starts, and the sum
    // is 0.
    q.addBindValue(isoDay(QDate(today.year(), 1, 1)));
    q.addBindValue(isoDay(QDate(today.year() + 1, 1, 1)));
    if (!q.exec())
        return fail(diary::failureOf(q));
    while (q.next()) {
        // Column 0 tells the halves of the UNION apart; the meaning of columns 2 to 8 and 10
        // depends on it.
        if (q.value(0).toInt() == 0) {
            BikeFigures f;
            f.bike.id = q.value(1).toLongLong();
            f.bike.name = q.value(3).toString();
            f.bike.art = q.value(4).toString();
            f.bike.startKm = q.value(5).toDouble();
            f.bike.seit = dayOf(q.value(6));
            f.bike.bis = dayOf(q.value(7));
            f.bike.notizen = q.value(8).toString();
            f.km = f.bike.startKm + q.value(9).toDouble();
            f.kmThisYear = q.value(10).toDouble();
            out.bikes << f;
        } else {
            out.parts << partOf(q);
        }
    }
    // next() returns false at the end of the rows and on an error alike; without this check a read
    // broken off midway would pass for a complete list.
    if (q.lastError().isValid())
        return fail(diary::failureOf(q));
    // Sorted here and not in SQL, because the names are ordered by regional::sortKey(), which the
    // statement does not use.
    std::sort(out.bikes.begin(), out.bikes.end(), bikeBefore);
    std::sort(out.parts.begin(), out.parts.end(), partBefore);
    return out;
}

Result<QList<WornPart>> MaterialStore::wornParts() const
{
    QSqlDatabase db = m_diary.connection();
    const Result<bool> extended = diaryschema::isExtended(db);
    if (!extended)
        return fail(extended.error());
    if (!*extended)
        return QList<WornPart>();
    // Only a mounted part with a limit can be due: the others are not summed.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The WHERE clause attaches directly to the end of partsSql(), so that text must keep ending
    // in its JOIN. Nothing is bound: the sums run over the whole time a part is mounted.
    if (!q.prepare(QString::fromUtf16(bikesWithSpan) + partsSql()
            + u" WHERE t.Entfernt IS NULL AND t.LimitKm IS NOT NULL"_s)
        || !q.exec())
        return fail(diary::failureOf(q));
    // The bike's name travels beside the part, since PartFigures holds only the bike's id.
    QList<std::pair<PartFigures, QString>> parts;
    while (q.next())
        parts.append({partOf(q), q.value(8).toString()});
    if (q.lastError().isValid())
        return fail(diary::failureOf(q));
    std::sort(parts.begin(), parts.end(),
        [](const auto &a, const auto &b) { return partBefore(a.first, b.first); });
    QList<WornPart> out;
    for (const auto &[p, bike] : std::as_const(parts))
        if (p.state == material::State::Soon || p.state == material::State::Due)
            out << WornPart {p.part.name, bike, p.state, p.km, p.part.limitKm.value_or(0)};
    // Being stable, this sort moves the due parts to the front and leaves the order by mounting
    // day intact within both groups.
    std::stable_sort(out.begin(), out.end(), [](const WornPart &a, const WornPart &b) {
        return (a.state == material::State::Due) > (b.state == material::State::Due);
    });
    return out;
}

Result<QStringList> MaterialStore::kindsInUse(const QDate &today) const
{
    QSqlDatabase db = m_diary.connection();
    const Result<bool> extended = diaryschema::isExtended(db);
    if (!extended)
        return fail(extended.error());
    if (!*extended)
        return QStringList();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The end day itself no longer counts as use, as in the km sums: a bike with Bis equal to
    // today is left out. The order by Id decides which spelling is kept when several share a key,
    // that of the bike with the lowest Id.
    q.prepare(u"SELECT Art FROM Rad WHERE Bis IS NULL OR Bis > ? ORDER BY Id"_s);
    q.addBindValue(isoDay(today));
    if (!q.exec())
        return fail(diary::failureOf(q));
    QStringList kinds;
    // The keys already seen start with the two kinds that are not to be listed, so the duplicate
    // check below drops them as well.
    QStringList keys {material::kindKey(u"RR"_s), material::kindKey(u"MTB"_s)};
    while (q.next()) {
        const QString art = q.value(0).toString().trimmed();
        const QString key = material::kindKey(art);
        if (key.isEmpty() || keys.contains(key))
            continue;
        keys << key;
        kinds << art;
    }
    std::sort(kinds.begin(), kinds.end(),
        [](const QString &a, const QString &b) { return regional::sortKey(a) < regional::sortKey(b); });
    return kinds;
}

// An id of 0 inserts, any other updates that row. The placeholders of both statements run in the
// same order, so they share the bindings, and the UPDATE only adds its Id at the end.
Result<qint64> MaterialStore::saveBike(const material::Bike &bike)
{
    if (const Result<void> ok = diaryschema::extend(m_diary); !ok)
        return fail(ok.error());
    QSqlQuery q(m_diary.connection());
    if (bike.id == 0)
        q.prepare(u"INSERT INTO Rad (Name, Art, StartKm, Seit, Bis, Notizen) VALUES (?, ?, ?, ?, ?, ?)"_s);
    else
        q.prepare(
            u"UPDATE Rad SET Name = ?, Art = ?, StartKm = ?, Seit = ?, Bis = ?, Notizen = ? WHERE Id = ?"_s);
    q.addBindValue(bike.name);
    q.addBindValue(bike.art);
    q.addBindValue(bike.startKm);
    q.addBindValue(isoDay(bike.seit));
    q.addBindValue(isoDay(bike.bis));
    q.addBindValue(bike.notizen.isEmpty() ? QVariant() : QVariant(bike.notizen));
    if (bike.id != 0)
        q.addBindValue(bike.id);
    if (!q.exec())
        return fail(diary::failureOf(q));
    // SQLite counts the rows an UPDATE matches even if their values stay the same, so anything but
    // 1 means that the bike is gone, not that nothing changed.
    if (bike.id != 0 && q.numRowsAffected() != 1)
        return fail(diary::Failure::Missing);
    const qint64 id = bike.id != 0 ? bike.id : q.lastInsertId().toLongLong();
    Q_EMIT m_diary.events().materialChanged();
    return id;
}

// Without the tables there is nothing to remove, and that is a success. An id that does not exist
// deletes no row and succeeds too.
Result<void> MaterialStore::removeBike(qint64 id)
{
    QSqlDatabase db = m_diary.connection();
    const Result<bool> extended = diaryschema::isExtended(db);
    if (!extended)
        return fail(extended.error());
    if (!*extended)
        return {};
    // Both deletes take effect together or not at all; an error in the second returns before the
    // commit, so the bike does not lose its parts alone.
    diary::Transaction transaction(db);
    if (const Result<void> begun = transaction.begun(); !begun)
        return begun;
    QSqlQuery q(db);
    for (const QString &sql : {u"DELETE FROM Teil WHERE Rad = ?"_s, u"DELETE FROM Rad WHERE Id = ?"_s}) {
        q.prepare(sql);
        q.addBindValue(id);
        if (!q.exec())
            return fail(diary::failureOf(q));
    }
    if (const Result<void> committed = transaction.commit(); !committed)
        return committed;
    Q_EMIT m_diary.events().materialChanged();
    return {};
}

// Only writes the row: extending the schema, the transaction and the signal are left to the
// callers, so that replacePart() can run it twice and announce the change once.
Result<qint64> MaterialStore::insertOrUpdatePart(const material::Part &part)
{
    QSqlQuery q(m_diary.connection());
    if (part.id == 0)
        q.prepare(u"INSERT INTO Teil (Rad, Name, Montiert, KmUebernommen, LimitKm, Entfernt) "
                  "VALUES (?, ?, ?, ?, ?, ?)"_s);
    else
        q.prepare(u"UPDATE Teil SET Rad = ?, Name = ?, Montiert = ?, KmUebernommen = ?, LimitKm = ?, "
                  "Entfernt = ? WHERE Id = ?"_s);
    q.addBindValue(part.bike);
    q.addBindValue(part.name);
    q.addBindValue(isoDay(part.montiert));
    q.addBindValue(part.kmUebernommen);
    // Stored as NULL, a missing limit keeps the part out of wornParts() and comes back as an empty
    // optional in partOf().
    q.addBindValue(part.limitKm ? QVariant(*part.limitKm) : QVariant());
    q.addBindValue(isoDay(part.entfernt));
    if (part.id != 0)
        q.addBindValue(part.id);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (part.id != 0 && q.numRowsAffected() != 1)
        return fail(diary::Failure::Missing);
    return part.id != 0 ? part.id : q.lastInsertId().toLongLong();
}

Result<qint64> MaterialStore::savePart(const material::Part &part)
{
    if (const Result<void> ok = diaryschema::extend(m_diary); !ok)
        return fail(ok.error());
    const Result<qint64> id = insertOrUpdatePart(part);
    if (id)
        Q_EMIT m_diary.events().materialChanged();
    return id;
}

Result<void> MaterialStore::removePart(qint64 id)
{
    QSqlDatabase db = m_diary.connection();
    const Result<bool> extended = diaryschema::isExtended(db);
    if (!extended)
        return fail(extended.error());
    if (!*extended)
        return {};
    QSqlQuery q(db);
    q.prepare(u"DELETE FROM Teil WHERE Id = ?"_s);
    q.addBindValue(id);
    if (!q.exec())
        return fail(diary::failureOf(q));
    Q_EMIT m_diary.events().materialChanged();
    return {};
}

// The removed part should carry its existing id, since an id of 0 would insert it as a further
// part; the fresh one carries 0 to be inserted.
Result<qint64> MaterialStore::replacePart(const material::Part &removed, const material::Part &fresh)
{
    if (const Result<void> ok = diaryschema::extend(m_diary); !ok)
        return fail(ok.error());
    diary::Transaction transaction(m_diary.connection());
    if (const Result<void> begun = transaction.begun(); !begun)
        return fail(begun.error());
    const Result<qint64> old = insertOrUpdatePart(removed);
    // If the first write failed, its error is passed on and the successor is not written.
    const Result<qint64> id = old ? insertOrUpdatePart(fresh) : old;
    if (!id)
        return id;
    if (const Result<void> committed = transaction.commit(); !committed)
        return fail(committed.error());
    Q_EMIT m_diary.events().materialChanged();
    return id;
}
