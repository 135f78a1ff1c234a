/*
 * Checks the arithmetic that leads from a latitude and longitude to map tiles, and the rules for
 * tile addresses and for how long a tile is kept. Positions go through a unit square whose y runs
 * from north to south; at zoom z it is cut into 2^z columns and rows. Covering a rectangle may
 * give columns outside that range, which wrapping then folds back to the ones a server knows. The
 * checks share no state, and the time is passed in, so the results do not depend on the clock.
 */
#include "core/maptiles.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using maptiles::Tile;

class MapTilesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tileOf_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("z");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("world at zoom 0") << 48.0 << 11.0 << 0 << 0 << 0;
        // The column is (11.575 + 180) / 360 * 1024 = 544.9, cut to 544.
        QTest::newRow("Munich z10") << 48.137 << 11.575 << 10 << 544 << 355;
        QTest::newRow("Munich z16") << 48.137 << 11.575 << 16 << 34875 << 22743;
        // Rows count from the north, so a point just north-east of the origin lies in column 1,
        // row 0.
        QTest::newRow("null island z1") << 0.0001 << 0.0001 << 1 << 1 << 0;
        QTest::newRow("south-west of null z1") << -0.0001 << -0.0001 << 1 << 0 << 1;
        QTest::newRow("west of 180°") << 10.0 << 179.99 << 4 << 15 << 7;
        // Unfolded, this would be column 16, one past the last column of zoom 4, so it becomes 0.
        QTest::newRow("180° east is 180° west") << 10.0 << 180.0 << 4 << 0 << 7;
        QTest::newRow("beyond 180° wraps") << 10.0 << 190.0 << 4 << 0 << 7;
        QTest::newRow("-180°") << 10.0 << -180.0 << 4 << 0 << 7;
        QTest::newRow("85° north, top row") << 85.0 << 0.0 << 8 << 128 << 0;
        // The Mercator projection runs to infinity at the poles, so the latitude is held to the
        // edge of the map. The south pole must give row 255, not 256.
        QTest::newRow("the pole held to the edge") << 90.0 << 0.0 << 8 << 128 << 0;
        QTest::newRow("the south pole, last row") << -90.0 << 0.0 << 8 << 128 << 255;
    }
    void tileOf()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(int, z);
        QFETCH(int, x);
        QFETCH(int, y);
        // The parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(maptiles::tileOf(lat, lon, z), (Tile {z, x, y}));
    }

    void unitsRoundTrip()
    {
        for (const auto &[lat, lon] :
            {std::pair(48.137, 11.575), std::pair(-33.9, 151.2), std::pair(84.9, -179.9)}) {
            // The returned point carries the latitude in x and the longitude in y.
            const QPointF back = maptiles::latLonOf(maptiles::unitOf(lat, lon));
            QVERIFY2(qAbs(back.x() - lat) < 1e-9 && qAbs(back.y() - lon) < 1e-9,
                qPrintable(u"%1 %2"_s.arg(lat).arg(lon)));
        }
        // The square's edge is where the tiles end.
        QCOMPARE(maptiles::unitOf(maptiles::edgeLatitude, 0).y(), 0.0);
        // The way back starts from the tile's centre, because a corner lies on the border, where
        // rounding could pick a neighbour.
        const Tile t {12, 2200, 1420};
        const QRectF r = maptiles::unitsOf(t);
        QCOMPARE(
            maptiles::tileOf(maptiles::latLonOf(r.center()).x(), maptiles::latLonOf(r.center()).y(), 12), t);
    }

    // A track crossing tile edges and the 180° meridian: every tile under it, none twice,
    // columns past the edge named as the server names them.
    void covering()
    {
        // At zoom 10 the x range is 1022.98 to 1025.02 and the y range 409.6 to 410.1: four
        // columns in two rows, listed row by row, so index 3 ends the first row.
        const QRectF units(QPointF(0.999, 0.40), QPointF(1.001, 0.4005));
        const QList<Tile> tiles = maptiles::covering(units, 10);
        QCOMPARE(tiles.size(), 8);
        QCOMPARE(tiles.first(), (Tile {10, 1022, 409}));
        QCOMPARE(tiles.last(), (Tile {10, 1025, 410}));
        QCOMPARE(tiles.at(3), (Tile {10, 1025, 409}));
        // 1025 - 1024 = 1; a negative column wraps the other way, from -1 to 1023.
        QCOMPARE(maptiles::wrapped(tiles.last()), (Tile {10, 1, 410}));
        QCOMPARE(maptiles::wrapped(Tile {10, -1, 5}), (Tile {10, 1023, 5}));
        // Rows beyond the world are left out; a rectangle on one tile gives that tile.
        QCOMPARE(maptiles::covering(QRectF(0.1, -0.5, 0.01, 0.51), 2).size(), 1);
        QCOMPARE(maptiles::covering(QRectF(0.3, 0.3, 0.001, 0.001), 3), (QList<Tile> {{3, 2, 2}}));
        QVERIFY(maptiles::covering(QRectF(), 5).isEmpty());
    }

    void levels()
    {
        QCOMPARE(maptiles::tmsRow(0, 0), 0);
        // The TMS scheme counts rows from the south, so at zoom 3 row 0 becomes 2^3 - 1 - 0 = 7.
        QCOMPARE(maptiles::tmsRow(3, 0), 7);
        QCOMPARE(maptiles::tmsRow(16, 22743), 65535 - 22743);
        QCOMPARE(maptiles::levelFor(256), 0);
        QCOMPARE(maptiles::levelFor(256 * 1024), 10);
        // The logarithm is rounded: 1.3 adds 0.38 of a level and stays at 10, 1.5 adds 0.58 and
        // goes to 11.
        QCOMPARE(maptiles::levelFor(256 * 1024 * 1.3), 10); // stretched to the nearest
        QCOMPARE(maptiles::levelFor(256 * 1024 * 1.5), 11);
        QCOMPARE(maptiles::levelFor(1e12), maptiles::highestZoom);
        // The size alone would give 10; the lower bound lifts it to 12.
        QCOMPARE(maptiles::levelFor(256 * 1024, 12, 16), 12);
        // Zero has no logarithm and must still give a usable level.
        QCOMPARE(maptiles::levelFor(0), 0);
    }

    void templates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("https") << u"https://tile.example.org/{z}/{x}/{y}.png"_s << true;
        QTest::newRow("http with port") << u"http://127.0.0.1:8080/t/{z}/{x}/{y}"_s << true;
        QTest::newRow("no {y}") << u"https://tile.example.org/{z}/{x}.png"_s << false;
        // All three placeholders are there, yet the scheme rules it out.
        QTest::newRow("a file") << u"file:///tmp/{z}/{x}/{y}.png"_s << false;
        QTest::newRow("no host") << u"https:///{z}/{x}/{y}.png"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void templates()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(maptiles::isTemplate(text), valid);
    }

    void keptUntil_data()
    {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::addColumn<QByteArray>("expires");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("nothing said: seven days") << QByteArray() << QByteArray() << qint64(7 * 86400);
        QTest::newRow("max-age") << QByteArray("public, max-age=3600") << QByteArray() << qint64(3600);
        QTest::newRow("max-age before Expires")
            << QByteArray("max-age=60") << QByteArray("Fri, 25 Dec 2026 12:00:00 GMT") << qint64(60);
        QTest::newRow("Expires") << QByteArray() << QByteArray("Fri, 18 Dec 2026 13:00:00 GMT")
                                 << qint64(3600);
        QTest::newRow("Expires past")
            << QByteArray() << QByteArray("Thu, 17 Dec 2026 12:00:00 GMT") << qint64(0);
        // An Expires header that is no date counts as already expired, unlike a missing one, which
        // gives seven days.
        QTest::newRow("Expires unreadable") << QByteArray() << QByteArray("0") << qint64(0);
        // no-cache wins over a max-age in the same header.
        QTest::newRow("no-cache") << QByteArray("no-cache, max-age=600") << QByteArray() << qint64(0);
        // An unreadable max-age is treated as if nothing had been said.
        QTest::newRow("max-age broken") << QByteArray("max-age=abc") << QByteArray() << qint64(7 * 86400);
    }
    void keptUntil()
    {
        QFETCH(QByteArray, cacheControl);
        QFETCH(QByteArray, expires);
        QFETCH(qint64, seconds);
        // Fixed at noon so that the Expires rows can be counted by hand: 13:00 on the same day is
        // 3600 s.
        const QDateTime now(QDate(2026, 12, 18), QTime(12, 0), QTimeZone::utc());
        QCOMPARE(now.secsTo(maptiles::keptUntil(cacheControl, expires, now)), seconds);
    }
};

QTEST_GUILESS_MAIN(MapTilesTest)
#include "maptiles_test.moc"
