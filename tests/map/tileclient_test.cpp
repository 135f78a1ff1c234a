#include "common/mbtilesfile.h"
#include "common/tileserver.h"
#include "data/tilecache.h"
#include "map/tileclient.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using maptiles::Tile;

namespace {

mapsource::Choice own(const TileServer &server)
{
    return {mapsource::Kind::Address, server.urlTemplate(), {}};
}

// The tiles of a small view near Munich at zoom 12.
QList<Tile> view(int count)
{
    QList<Tile> tiles;
    for (int k = 0; k < count; ++k)
        tiles.append({12, 2170 + k % 3, 1420 + k / 3});
    return tiles;
}

} // namespace

class TileClientTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // "keine Karte" until the user chooses: nothing is asked, nothing drawn.
    void noRequestBeforeChoice()
    {
        TileServer server;
        QTemporaryDir dir;
        TileClient client(dir.filePath(TileCache::fileName()));
        QVERIFY(!client.shows());
        for (const Tile &t : view(6))
            QVERIFY(client.tile(t).isNull());
        // An own address without {z}/{x}/{y} is no map either.
        client.setChoice({mapsource::Kind::Address, u"http://127.0.0.1:1/tiles"_s, {}});
        QVERIFY(!client.shows());
        QVERIFY(client.tile(view(1).first()).isNull());
        QTest::qWait(100);
        QCOMPARE(server.requests, 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(TileCache::fileName())));
    }

    // The program's User-Agent, two requests at a time, every tile of the view comes; a tile
    // the cache holds is not asked for again, not even by the next window.
    void politeAndCached()
    {
        TileServer server;
        server.delayMs = 60;
        QTemporaryDir dir;
        const QList<Tile> tiles = view(6);
        {
            TileClient client(dir.filePath(TileCache::fileName()));
            client.setChoice(own(server));
            QSignalSpy arrived(&client, &TileClient::arrived);
            for (const Tile &t : tiles)
                QVERIFY(client.tile(t).isNull()); // at once, never waiting for the server
            for (const Tile &t : tiles)
                client.tile(t); // asked again while on its way: not twice
            QTRY_COMPARE(server.requests, 6);
            QTRY_COMPARE(client.pending(), 0);
            QCOMPARE(server.mostOpen, TileClient::requestsAtOnce);
            QCOMPARE(arrived.size(), 6);
            QVERIFY(!client.offline());
            for (const auto &fields : std::as_const(server.headers))
                QCOMPARE(fields.value("user-agent"), ("Spurwerk/" + QByteArray(SPURWERK_VERSION_FOR_TESTS)));
            QCOMPARE(server.paths.first(), u"/12/2170/1420.png"_s);
            for (const Tile &t : tiles)
                QVERIFY(!client.tile(t).isNull());
        }
        TileClient next(dir.filePath(TileCache::fileName()));
        next.setChoice(own(server));
        const QImage image = next.tile(tiles.first());
        QCOMPARE(image.size(), QSize(256, 256));
        QTest::qWait(100);
        QCOMPARE(server.requests, 6);
    }

    // Only what the view needs: tiles the view has moved away from are never asked for.
    void onlyWhatTheViewNeeds()
    {
        TileServer server;
        QTemporaryDir dir;
        TileClient client(dir.filePath(TileCache::fileName()));
        client.setChoice(own(server));
        const QList<Tile> tiles = view(9);
        for (const Tile &t : tiles)
            client.tile(t);
        client.keepOnly(tiles.mid(7));
        QTRY_COMPARE(client.pending(), 0);
        QTest::qWait(50);
        QCOMPARE(server.requests, 2);
    }

    // Expired: asked again with its validator; a 304 keeps the image and its new date.
    void revalidates_data()
    {
        QTest::addColumn<bool>("withETag");
        QTest::newRow("ETag") << true;
        QTest::newRow("Last-Modified") << false;
    }
    void revalidates()
    {
        QFETCH(bool, withETag);
        TileServer server;
        (withETag ? server.etag : server.lastModified)
            = withETag ? QByteArray("\"v1\"") : QByteArray("Tue, 01 Dec 2026 10:00:00 GMT");
        server.cacheControl = "max-age=0";
        QTemporaryDir dir;
        TileClient client(dir.filePath(TileCache::fileName()));
        client.setChoice(own(server));
        const Tile t = view(1).first();
        client.tile(t);
        QTRY_COMPARE(server.requests, 1);
        QTRY_VERIFY(!client.tile(t, false).isNull());
        QVERIFY(!server.headers.at(0).contains("if-none-match"));
        // Expired at once: shown from the cache, asked again with its validator.
        server.cacheControl = "max-age=3600";
        QVERIFY(!client.tile(t).isNull());
        QTRY_COMPARE(server.requests, 2);
        QTRY_COMPARE(client.pending(), 0);
        if (withETag)
            QCOMPARE(server.headers.at(1).value("if-none-match"), QByteArray("\"v1\""));
        else
            QCOMPARE(server.headers.at(1).value("if-modified-since"), server.lastModified);
        QVERIFY(!client.tile(t).isNull());
        // The 304 gave it another hour: not asked again, in this window or the next.
        TileClient next(dir.filePath(TileCache::fileName()));
        next.setChoice(own(server));
        QVERIFY(!next.tile(t).isNull());
        QTest::qWait(100);
        QCOMPARE(server.requests, 2);
    }

    // Whatever fails leaves the square empty and marks the map offline, at once and once.
    void failures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("down");
        QTest::newRow("server down") << int(TileServer::Mode::Png) << true;
        QTest::newRow("404") << int(TileServer::Mode::NotFound) << false;
        QTest::newRow("500") << int(TileServer::Mode::ServerError) << false;
        QTest::newRow("broken image") << int(TileServer::Mode::Broken) << false;
        QTest::newRow("slow") << int(TileServer::Mode::Slow) << false;
    }
    void failures()
    {
        QFETCH(int, mode);
        QFETCH(bool, down);
        TileServer server;
        server.mode = TileServer::Mode(mode);
        QString urlTemplate = server.urlTemplate();
        if (down) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            urlTemplate = u"http://127.0.0.1:%1/{z}/{x}/{y}.png"_s.arg(closed.serverPort());
        }
        QTemporaryDir dir;
        TileClient client(dir.filePath(TileCache::fileName()));
        client.setTimeout(300);
        client.setChoice({mapsource::Kind::Address, urlTemplate, {}});
        QSignalSpy arrived(&client, &TileClient::arrived);
        const Tile t = view(1).first();
        QVERIFY(client.tile(t).isNull());
        QTRY_COMPARE(arrived.size(), 1);
        QVERIFY(client.offline());
        QVERIFY(client.tile(t).isNull());
        QTest::qWait(50);
        QCOMPARE(client.pending(), 0);
        QCOMPARE(server.requests, down ? 0 : 1);
        // Another source starts afresh.
        client.setChoice({});
        QVERIFY(!client.offline());
    }

    // A file serves its tiles at once, with its own attribution and zooms, without a network.
    void mbtilesFile()
    {
        TileServer server;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"karte.mbtiles"_s);
        writeMbTiles(path, {{12, 2170, 1420, TileServer::png(12, 2170, 1420)}},
            {{u"minzoom"_s, u"10"_s}, {u"maxzoom"_s, u"13"_s},
                {u"attribution"_s, u"<a href=\"https://osm.org\">&copy; OpenStreetMap-Mitwirkende</a>"_s}});
        TileClient client(dir.filePath(TileCache::fileName()));
        client.setChoice({mapsource::Kind::File, {}, path});
        QVERIFY(client.shows());
        QCOMPARE(client.lowestZoom(), 10);
        QCOMPARE(client.highestZoom(), 13);
        QCOMPARE(client.attribution(), u"© OpenStreetMap-Mitwirkende"_s);
        QCOMPARE(client.tile({12, 2170, 1420}).size(), QSize(256, 256));
        QVERIFY(client.tile({12, 2171, 1420}).isNull());
        QVERIFY(!client.offline());
        QCOMPARE(client.pending(), 0);
        // A file that is gone: no map, and the track is drawn as before.
        client.setChoice({mapsource::Kind::File, {}, dir.filePath(u"fehlt.mbtiles"_s)});
        QVERIFY(!client.shows());
    }
};

QTEST_MAIN(TileClientTest)
#include "tileclient_test.moc"
