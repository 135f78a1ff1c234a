#pragma once
// An MBTiles file made by a test: its tiles given as a server names them (row from the
// north), stored in TMS rows as the format has them, and its metadata.

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>

struct MbTile
{
    int z, x, y;
    QByteArray bytes;
};

inline void writeMbTiles(
    const QString &path, const QList<MbTile> &tiles, const QList<std::pair<QString, QString>> &metadata)
{
    const QString name = QStringLiteral("write-mbtiles");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE metadata (name TEXT, value TEXT)")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row "
                                      "INTEGER, tile_data BLOB)")));
        for (const auto &[key, value] : metadata) {
            q.prepare(QStringLiteral("INSERT INTO metadata VALUES (?, ?)"));
            q.addBindValue(key);
            q.addBindValue(value);
            QVERIFY(q.exec());
        }
        for (const MbTile &t : tiles) {
            q.prepare(QStringLiteral("INSERT INTO tiles VALUES (?, ?, ?, ?)"));
            q.addBindValue(t.z);
            q.addBindValue(t.x);
            q.addBindValue((1 << t.z) - 1 - t.y);
            q.addBindValue(t.bytes);
            QVERIFY(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
