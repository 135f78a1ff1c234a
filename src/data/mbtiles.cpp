/*
 * Reads map images from an MBTiles file through a read-only SQLite connection of its own. open()
 * checks the file and takes over its metadata; tile() calls it when the connection is not open
 * yet. Qt ties a connection to the thread that made it, so both calls and the destructor belong on
 * one thread.
 */
#include "data/mbtiles.h"

#include "core/maptiles.h"
#include "data/failure.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {
// Connection names are global to the process, so this counter gives each object its own.
std::atomic_int connections {0};
} // namespace

MbTiles::MbTiles(QString path)
    : m_path(std::move(path))
    , m_name(u"MBTiles-%1"_s.arg(connections.fetch_add(1)))
{ }

MbTiles::~MbTiles()
{
    if (QSqlDatabase::contains(m_name)) {
        // The handle is a temporary that is gone before removeDatabase(), which wants no handle
        // left in use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
}

Result<void> MbTiles::open()
{
    if (!QFileInfo(m_path).isFile())
        return fail(diary::Failure::Missing);
    if (!QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(m_path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    }
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen() && !db.open())
        return fail(diary::failureOf(db));
    QSqlQuery q(db);
    // SQLite opens a file lazily, so a foreign file shows itself only at this first query.
    if (!q.exec(u"SELECT name, value FROM metadata"_s))
        return fail(diary::Failure::Damaged); // no MBTiles file (or none SQLite can read)
    bool ok = false;
    while (q.next()) {
        const QString name = q.value(0).toString(), value = q.value(1).toString();
        // toInt() yields 0 for text that is no number, which passes the comparison; only ok
        // rejects it and keeps the default.
        if (name == u"minzoom"_s && value.toInt(&ok) >= 0 && ok)
            m_minZoom = std::min(value.toInt(), maptiles::highestZoom);
        else if (name == u"maxzoom"_s && value.toInt(&ok) >= 0 && ok)
            m_maxZoom = std::min(value.toInt(), maptiles::highestZoom);
        else if (name == u"attribution"_s)
            m_attribution = value;
    }
    m_maxZoom = std::max(m_minZoom, m_maxZoom);
    // Naming the four columns makes a missing one fail here; an empty table passes.
    QSqlQuery probe(db);
    if (!probe.exec(u"SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles LIMIT 1"_s))
        return fail(diary::Failure::Damaged);
    return {};
}

Result<std::optional<QByteArray>> MbTiles::tile(int z, int x, int y)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen())
        if (const Result<void> opened = open(); !opened)
            return fail(opened.error());
    // Fetched anew, since the handle above may date from before open() added the connection.
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(u"SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?"_s);
    q.addBindValue(z);
    q.addBindValue(x);
    // At zoom 3, with 8 rows, row 1 from the north is row 6 from the south.
    q.addBindValue(maptiles::tmsRow(z, y));
    if (!q.exec())
        return fail(diary::failureOf(q));
    if (!q.next())
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(q.value(0).toByteArray());
}
