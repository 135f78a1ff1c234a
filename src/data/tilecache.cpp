/*
 * Keeps map tiles in an SQLite file and limits their total size. Every operation goes through
 * open(), which connects and creates the table on first use and then reuses the connection. Use is
 * ordered by a counter in Zuletzt instead of a clock: find() and store() give their tile the
 * highest number, and store() deletes from the lowest end. An expired tile is still returned, so
 * the caller has to compare the expiry itself.
 */
#include "data/tilecache.h"

#include "data/failure.h"
#include "data/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Shared by all caches of the process so that each gets its own connection name: the first is
// Kartenkacheln-0, the next Kartenkacheln-1.
std::atomic_int connections {0};

QDateTime fromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

} // namespace

QString TileCache::fileName()
{
    return u"Kartenkacheln.sqlite"_s;
}

TileCache::TileCache(QString path, qint64 limitBytes)
    : m_path(std::move(path))
    , m_name(u"Kartenkacheln-%1"_s.arg(connections.fetch_add(1)))
    , m_limit(limitBytes)
{ }

TileCache::~TileCache()
{
    // A cache that was never used has no connection to remove. Passing false keeps database() from
    // opening a closed one, and the temporary handle is gone before removeDatabase(), which wants
    // no handle in use.
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
}

Result<QSqlDatabase> TileCache::open()
{
    if (QSqlDatabase::contains(m_name)) {
        if (QSqlDatabase::database(m_name, false).isOpen())
            return QSqlDatabase::database(m_name, false);
        QSqlDatabase::removeDatabase(m_name); // a file that could not be opened: tried afresh
    }
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    db.setDatabaseName(m_path);
    if (!db.open())
        return fail(diary::failureOf(db));
    QSqlQuery q(db);
    // Both statements do nothing when table and index exist. The primary key allows one row per
    // source and tile, which the replacing insert in store() depends on.
    if (!q.exec(
            u"CREATE TABLE IF NOT EXISTS Kacheln (Quelle TEXT NOT NULL, Z INTEGER NOT NULL, "
            "X INTEGER NOT NULL, Y INTEGER NOT NULL, Daten BLOB NOT NULL, Ablauf INTEGER NOT NULL, "
            "Pruefwert TEXT NOT NULL DEFAULT '', Zuletzt INTEGER NOT NULL, PRIMARY KEY (Quelle, Z, X, Y))"_s)
        || !q.exec(u"CREATE INDEX IF NOT EXISTS KachelnZuletzt ON Kacheln (Zuletzt)"_s)) {
        // The reason is taken before closing. The closed connection stays registered, and the next
        // open() removes it and starts over.
        const diary::Failure why = diary::failureOf(q);
        db.close();
        return fail(why);
    }
    return db;
}

Result<std::optional<CachedTile>> TileCache::find(const QString &source, int z, int x, int y)
{
    const Result<QSqlDatabase> db = open();
    if (!db)
        return fail(db.error());
    QSqlQuery q(*db);
    q.prepare(
        u"SELECT Daten, Ablauf, Pruefwert FROM Kacheln WHERE Quelle = ? AND Z = ? AND X = ? AND Y = ?"_s);
    for (const QVariant &v : {QVariant(source), QVariant(z), QVariant(x), QVariant(y)})
        q.addBindValue(v);
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return std::optional<CachedTile>();
    CachedTile tile {q.value(0).toByteArray(), fromSeconds(q.value(1).toLongLong()), q.value(2).toString()};
    // Ends the read before the same row is updated; the tile's values are already copied.
    q.finish();
    QSqlQuery touch(*db);
    // With stamps 4, 7 and 9 in the table the tile found gets 10, which makes it the newest.
    touch.prepare(u"UPDATE Kacheln SET Zuletzt = (SELECT MAX(Zuletzt) + 1 FROM Kacheln) "
                  "WHERE Quelle = ? AND Z = ? AND X = ? AND Y = ?"_s);
    for (const QVariant &v : {QVariant(source), QVariant(z), QVariant(x), QVariant(y)})
        touch.addBindValue(v);
    // A failed stamp fails the whole lookup, even though the tile was read.
    if (!touch.exec())
        return fail(diary::failureOf(touch));
    return std::optional<CachedTile>(std::move(tile));
}

Result<void> TileCache::store(const QString &source, int z, int x, int y, const CachedTile &tile)
{
    const Result<QSqlDatabase> db = open();
    if (!db)
        return fail(db.error());
    // Insert and trimming belong together: if trimming fails, the new tile is not kept either.
    diary::Transaction transaction(*db);
    if (const Result<void> begun = transaction.begun(); !begun)
        return begun;
    QSqlQuery q(*db);
    // COALESCE covers the empty table, where MAX is NULL: the first tile gets stamp 1.
    q.prepare(u"INSERT OR REPLACE INTO Kacheln (Quelle, Z, X, Y, Daten, Ablauf, Pruefwert, Zuletzt) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, (SELECT COALESCE(MAX(Zuletzt), 0) + 1 FROM Kacheln))"_s);
    for (const QVariant &v : {QVariant(source), QVariant(z), QVariant(x), QVariant(y), QVariant(tile.bytes),
             QVariant(tile.expiry.toSecsSinceEpoch()), QVariant(tile.validator)})
        q.addBindValue(v);
    if (!q.exec())
        return fail(diary::failureOf(q));
    // The most recently used first; whatever lies beyond the limit goes.
    QSqlQuery trim(*db);
    // Sizes are summed from the newest tile down. With a limit of 200 and sizes 90, 80 and 50 the
    // sums are 90, 170 and 220, so only the third goes; a sum equal to the limit stays. A tile
    // larger than the limit by itself is deleted at once.
    trim.prepare(u"DELETE FROM Kacheln WHERE rowid IN (SELECT rowid FROM (SELECT rowid, "
                 "SUM(LENGTH(Daten)) OVER (ORDER BY Zuletzt DESC) AS Summe FROM Kacheln) WHERE Summe > ?)"_s);
    trim.addBindValue(m_limit);
    if (!trim.exec())
        return fail(diary::failureOf(trim));
    return transaction.commit();
}

Result<void> TileCache::refresh(const QString &source, int z, int x, int y, const QDateTime &expiry)
{
    const Result<QSqlDatabase> db = open();
    if (!db)
        return fail(db.error());
    QSqlQuery q(*db);
    // Only the expiry changes, not the place in the order of use. A tile no longer stored matches
    // no row, and that counts as success.
    q.prepare(u"UPDATE Kacheln SET Ablauf = ? WHERE Quelle = ? AND Z = ? AND X = ? AND Y = ?"_s);
    for (const QVariant &v :
        {QVariant(expiry.toSecsSinceEpoch()), QVariant(source), QVariant(z), QVariant(x), QVariant(y)})
        q.addBindValue(v);
    if (!q.exec())
        return fail(diary::failureOf(q));
    return {};
}

Result<void> TileCache::clear()
{
    const Result<QSqlDatabase> db = open();
    if (!db)
        return fail(db.error());
    QSqlQuery q(*db);
    // DELETE alone leaves the freed pages in the file; VACUUM gives them back and cannot run
    // inside a transaction.
    if (!q.exec(u"DELETE FROM Kacheln"_s) || !q.exec(u"VACUUM"_s))
        return fail(diary::failureOf(q));
    return {};
}

Result<qint64> TileCache::bytes()
{
    const Result<QSqlDatabase> db = open();
    if (!db)
        return fail(db.error());
    QSqlQuery q(*db);
    // Counts image bytes only, so the file itself is larger. COALESCE turns the NULL sum of an
    // empty table into 0.
    if (!q.exec(u"SELECT COALESCE(SUM(LENGTH(Daten)), 0) FROM Kacheln"_s) || !q.next())
        return fail(diary::failureOf(q));
    return q.value(0).toLongLong();
}
