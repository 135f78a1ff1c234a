/*
 * Turns rows of the diary's tables into plain structs and rides back into rows. The reads build
 * their column list from the schema and pass through readRows(), which hands each record to a
 * converter that picks the values by position. The order of the schema's fields, the converters
 * and the bindings in insert() therefore has to agree. Day ranges are compared as ISO text with an
 * exclusive upper bound.
 */
#include "data/stores.h"

#include "core/jetsql.h"
#include "core/schema.h"
#include "data/database.h"
#include "data/failure.h"
#include "data/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

std::optional<double> number(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

QVariant stored(const std::optional<double> &n)
{
    return n ? QVariant(*n) : QVariant();
}

// An empty text is written as NULL and comes back from toString() as an empty text, so the round
// trip keeps the value.
QVariant stored(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant stored(const QDate &date)
{
    return date.isValid() ? QVariant(jetsql::isoDate(date)) : QVariant();
}

// Only the first ten characters count: "2024-05-31 00:00:00" gives 31 May 2024. An empty or
// unreadable cell gives an invalid date, which stored() writes as NULL again.
QDate date(const QVariant &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// "[a], [b], ..." of a table's fields in stored order.
QString columnList(const TableDef &table)
{
    QStringList names;
    for (const FieldDef &f : table.fields)
        names << schema::quoted(f.name);
    return names.join(u", "_s);
}

// Runs a read of whole rows of `table` and hands each record to `take`.
template <typename Row>
Result<QList<Row>> readRows(
    const QSqlDatabase &db, const QString &sql, const QVariantList &values, Row (*take)(const QSqlQuery &))
{
    // Callers test the connection themselves first, to report the more exact reason from
    // Database::problem().
    if (!db.isOpen())
        return fail(diary::Failure::Other);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return fail(diary::failureOf(q));
    // Values bind in list order, one for each placeholder in `sql`.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return fail(diary::failureOf(q));
    QList<Row> out;
    while (q.next())
        out << take(q);
    // next() also returns false when reading breaks off, so without this test a partial list would
    // pass as complete.
    if (q.lastError().isValid())
        return fail(diary::failureOf(q));
    return out;
}

// The rows of the days first to last of a table with a [Datum] field, in date order
// (stored order among equal days).
template <typename Row>
Result<QList<Row>> inDays(Database &database, const TableDef &table, const QDate &first, const QDate &last,
    Row (*take)(const QSqlQuery &))
{
    QSqlDatabase db = database.readOnlyConnection();
    if (!db.isOpen())
        return fail(database.problem(true));
    // The upper bound is the day after `last`, exclusive: for 31 May the test is < "2024-06-01",
    // which still takes in "2024-05-31 00:00:00". A <= on "2024-05-31" would lose that row, since
    // the longer text sorts after it.
    return readRows<Row>(db,
        u"SELECT %1 FROM %2 WHERE [Datum] >= ? AND [Datum] < ? ORDER BY [Datum], rowid"_s.arg(
            columnList(table), schema::quoted(table.name)),
        {jetsql::isoDate(first), jetsql::isoDate(last.addDays(1))}, take);
}

// The indexes follow the table's field order in the schema; a field moved or inserted there shifts
// every value behind it.
Ride rideOf(const QSqlQuery &q)
{
    return {date(q.value(0)), q.value(1).toString(), q.value(2).toString(), number(q.value(3)),
        number(q.value(4)), number(q.value(5)), q.value(6).toString()};
}

Route routeOf(const QSqlQuery &q)
{
    return {q.value(0).toString(), q.value(1).toString(), number(q.value(2)), number(q.value(3))};
}

Race raceOf(const QSqlQuery &q)
{
    return {date(q.value(0)), number(q.value(1)), number(q.value(2)), q.value(3).toString(),
        q.value(4).toString(), number(q.value(5)), number(q.value(6)), q.value(7).toString(),
        q.value(8).toString()};
}

ErgoTest ergoTestOf(const QSqlQuery &q)
{
    return {date(q.value(0)), q.value(1).toString(), number(q.value(2)), number(q.value(3)),
        number(q.value(4)), number(q.value(5)), number(q.value(6)), number(q.value(7)), number(q.value(8)),
        number(q.value(9)), number(q.value(10)), number(q.value(11)), q.value(12).toString(),
        q.value(13).toString()};
}

QString allRoutesSql()
{
    return u"SELECT %1 FROM %2"_s.arg(columnList(schema::routes()), schema::quoted(schema::routes().name));
}

} // namespace

Result<QList<Ride>> RideStore::inRange(const QDate &first, const QDate &last) const
{
    // Stored order, as the diary's own readers see equal days.
    QSqlDatabase db = m_database.connection();
    if (!db.isOpen())
        return fail(m_database.problem());
    const TableDef &rides = schema::rides();
    // The same half-open day range as in inDays(), but without an ORDER BY.
    return readRows<Ride>(db,
        u"SELECT %1 FROM %2 WHERE [Datum] >= ? AND [Datum] < ?"_s.arg(
            columnList(rides), schema::quoted(rides.name)),
        {jetsql::isoDate(first), jetsql::isoDate(last.addDays(1))}, rideOf);
}

Result<void> RideStore::insert(const QList<Ride> &rides, const AfterEach &afterEach)
{
    QSqlDatabase db = m_database.connection();
    if (!db.isOpen())
        return fail(m_database.problem());
    // Every early return below leaves before commit(), so no ride stays stored.
    diary::Transaction transaction(db);
    if (const Result<void> begun = transaction.begun(); !begun)
        return begun;
    const TableDef &table = schema::rides();
    QSqlQuery q(db);
    // Seven placeholders for the fields columnList() names; a field added to the schema needs
    // another placeholder and another binding below.
    q.prepare(u"INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?)"_s.arg(
        schema::quoted(table.name), columnList(table)));
    for (qsizetype i = 0; i < rides.size(); ++i) {
        const Ride &r = rides[i];
        q.addBindValue(stored(r.datum));
        q.addBindValue(stored(r.strecke));
        q.addBindValue(stored(r.art));
        q.addBindValue(stored(r.km));
        q.addBindValue(stored(r.min));
        q.addBindValue(stored(r.pulsMax));
        q.addBindValue(stored(r.notizen));
        if (!q.exec())
            return fail(diary::failureOf(q));
        // The row id is read right after this ride's exec(), before the callback can insert rows
        // of its own on the connection.
        if (afterEach) {
            if (const Result<void> ok = afterEach(i, q.lastInsertId().toLongLong()); !ok)
                return ok;
        }
    }
    return transaction.commit();
}

QString RideStore::searchQuery(const QDate &start, const QDate &end)
{
    // The dates stand in the text as literals because the result is a bare string, with no place
    // for bound values.
    return u"SELECT Datum, Strecke, KM, Art, Min, PulsMax, Notizen FROM [Rad Training] "_s
        + u"WHERE Datum BETWEEN "_s + jetsql::dateLiteral(start) + u" AND "_s + jetsql::dateLiteral(end)
        + u" ORDER BY Datum, Strecke, Art, KM, Min, PulsMax, Notizen"_s;
}

Result<QList<Route>> RouteStore::all() const
{
    QSqlDatabase db = m_database.readOnlyConnection();
    if (!db.isOpen())
        return fail(m_database.problem(true));
    return readRows<Route>(db, allRoutesSql(), {}, routeOf);
}

Result<QList<Route>> RouteStore::allInFile(const QString &path)
{
    // Every state other than Ok is answered as Damaged, before a connection is opened.
    if (Database::stateOf(path) != Database::State::Ok)
        return fail(diary::Failure::Damaged);
    Database catalogue(path);
    QSqlDatabase db = catalogue.readOnlyConnection();
    if (!db.isOpen())
        return fail(catalogue.problem(true));
    // The rows are copied into values here, so they outlive `catalogue`, which is closed on
    // leaving the function.
    Result<QList<Route>> routes = readRows<Route>(db, allRoutesSql(), {}, routeOf);
    db = {};
    return routes;
}

Result<QList<Race>> RaceStore::inRange(const QDate &first, const QDate &last) const
{
    return inDays<Race>(m_database, schema::races(), first, last, raceOf);
}

Result<QList<ErgoTest>> ErgoTestStore::inRange(const QDate &first, const QDate &last) const
{
    return inDays<ErgoTest>(m_database, schema::ergoTests(), first, last, ergoTestOf);
}
