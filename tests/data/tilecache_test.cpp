#include "common/mbtilesfile.h"
#include "common/resultcheck.h"
#include "common/testdiary.h"
#include "common/testfiles.h"
#include "data/mbtiles.h"
#include "data/tilecache.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

QDateTime at(int hour)
{
    return QDateTime(QDate(2026, 12, 18), QTime(hour, 0), QTimeZone::utc());
}

} // namespace

class TileCacheTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Kept beside the diary in a file of its own: the diary is not touched.
    void storesInItsOwnFile()
    {
        TestDiary t;
        const QByteArray diaryBefore = bytesOf(t.diaryPath());
        const QString path = t.dataDir() + u"/"_s + TileCache::fileName();
        {
            TileCache cache(path);
            QVERIFY_RESULT(cache.store(u"osm"_s, 12, 2200, 1420, {"png-a", at(10), u"\"etag-1\""_s}));
            QVERIFY_RESULT(cache.store(
                u"opentopomap"_s, 12, 2200, 1420, {"png-b", at(11), u"Tue, 01 Dec 2026 10:00:00 GMT"_s}));
            const Result<std::optional<CachedTile>> osm = cache.find(u"osm"_s, 12, 2200, 1420);
            QVERIFY_RESULT(osm);
            QVERIFY(osm->has_value());
            QCOMPARE((*osm)->bytes, QByteArray("png-a"));
            QCOMPARE((*osm)->expiry, at(10));
            QVERIFY((*osm)->isETag());
            const Result<std::optional<CachedTile>> topo = cache.find(u"opentopomap"_s, 12, 2200, 1420);
            QVERIFY_RESULT(topo);
            QVERIFY(!(*topo)->isETag());
            QVERIFY(!cache.find(u"osm"_s, 12, 2200, 1421)->has_value());
            // A 304: a new date, the same image.
            QVERIFY_RESULT(cache.refresh(u"osm"_s, 12, 2200, 1420, at(20)));
            QCOMPARE((*cache.find(u"osm"_s, 12, 2200, 1420))->expiry, at(20));
            QCOMPARE((*cache.find(u"osm"_s, 12, 2200, 1420))->bytes, QByteArray("png-a"));
        }
        // Still there for the next start.
        TileCache again(path);
        QVERIFY(again.find(u"osm"_s, 12, 2200, 1420)->has_value());
        QCOMPARE(bytesOf(t.diaryPath()), diaryBefore);
        QCOMPARE(integrity(path), u"ok"_s);
    }

    // Beyond the limit the tile used longest ago goes first; "leeren" empties the file.
    void dropsLeastRecentlyUsed()
    {
        TestDiary t;
        TileCache cache(t.dataDir() + u"/"_s + TileCache::fileName(), 300);
        const QByteArray hundred(100, 'x');
        for (int x = 0; x < 3; ++x)
            QVERIFY_RESULT(cache.store(u"osm"_s, 5, x, 0, {hundred, at(10), {}}));
        QVERIFY_RESULT(cache.find(u"osm"_s, 5, 0, 0)); // 0 used again: 1 is now the oldest
        QVERIFY_RESULT(cache.store(u"osm"_s, 5, 3, 0, {hundred, at(10), {}}));
        QCOMPARE(*cache.bytes(), qint64(300));
        QVERIFY(cache.find(u"osm"_s, 5, 0, 0)->has_value());
        QVERIFY(!cache.find(u"osm"_s, 5, 1, 0)->has_value());
        QVERIFY(cache.find(u"osm"_s, 5, 2, 0)->has_value());
        QVERIFY(cache.find(u"osm"_s, 5, 3, 0)->has_value());
        // A tile larger than the whole limit is not kept at all.
        QVERIFY_RESULT(cache.store(u"osm"_s, 5, 4, 0, {QByteArray(400, 'y'), at(10), {}}));
        QVERIFY(!cache.find(u"osm"_s, 5, 4, 0)->has_value());
        QVERIFY_RESULT(cache.clear());
        QCOMPARE(*cache.bytes(), qint64(0));
    }

    void unwritableFolder()
    {
        TileCache cache(u"/proc/no-such/"_s + TileCache::fileName());
        QVERIFY(!cache.find(u"osm"_s, 1, 0, 0));
        QVERIFY(!cache.store(u"osm"_s, 1, 0, 0, {"x", at(1), {}}));
    }

    // Rows counted from the south in the file, from the north as a server names them.
    void mbtiles()
    {
        TestDiary t;
        const QString path = t.dataDir() + u"/karte.mbtiles"_s;
        writeMbTiles(path, {{3, 4, 1, "north"}, {3, 4, 6, "south"}},
            {{u"minzoom"_s, u"2"_s}, {u"maxzoom"_s, u"14"_s}, {u"attribution"_s, u"© Test-Karte"_s}});
        MbTiles file(path);
        QVERIFY_RESULT(file.open());
        QCOMPARE(file.minZoom(), 2);
        QCOMPARE(file.maxZoom(), 14);
        QCOMPARE(file.attribution(), u"© Test-Karte"_s);
        QCOMPARE(file.tile(3, 4, 1)->value_or(QByteArray()), QByteArray("north"));
        QCOMPARE(file.tile(3, 4, 6)->value_or(QByteArray()), QByteArray("south"));
        QVERIFY(!file.tile(3, 4, 2)->has_value());
    }

    void mbtilesRefused()
    {
        TestDiary t;
        QCOMPARE_FAILURE(MbTiles(t.dataDir() + u"/fehlt.mbtiles"_s).open(), diary::Failure::Missing);
        // A diary is an SQLite file, but no map.
        QCOMPARE_FAILURE(MbTiles(t.diaryPath()).open(), diary::Failure::Damaged);
        const QString text = t.dataDir() + u"/text.mbtiles"_s;
        writeBytes(text, "kein SQLite");
        QVERIFY(!MbTiles(text).open());
        // Without metadata the zooms are all a server has.
        const QString bare = t.dataDir() + u"/bare.mbtiles"_s;
        writeMbTiles(bare, {{0, 0, 0, "world"}}, {});
        MbTiles file(bare);
        QVERIFY_RESULT(file.open());
        QCOMPARE(file.minZoom(), 0);
        QCOMPARE(file.maxZoom(), 19);
    }
};

QTEST_GUILESS_MAIN(TileCacheTest)
#include "tilecache_test.moc"
