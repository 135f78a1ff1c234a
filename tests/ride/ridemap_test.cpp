// The track on the map: no map until one is chosen, tiles from an MBTiles file under the
// track, zoom by tile levels, the attribution on the view and on the printout, open windows
// following a new choice.

#include "common/mbtilesfile.h"
#include "common/recordedride.h"
#include "common/testcontext.h"
#include "core/maptiles.h"
#include "map/mapsource.h"
#include "map/tileclient.h"
#include "ride/frmfahrt.h"
#include "ride/trackview.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace recordedride;

namespace {

const QColor tileGreen(0, 200, 0);

QByteArray greenTile()
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(tileGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A file with the tiles about the hand ride (48° N, 11° E) at zoom 14, the highest it has.
QString mapFile(TestContext &t)
{
    const QString path = t.dataDir() + u"/karte.mbtiles"_s;
    const maptiles::Tile centre = maptiles::tileOf(48.0, 11.0, 14);
    QList<MbTile> tiles;
    const QByteArray bytes = greenTile();
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            tiles.append({14, centre.x + dx, centre.y + dy, bytes});
    writeMbTiles(path, tiles, {{u"minzoom"_s, u"8"_s}, {u"maxzoom"_s, u"14"_s}});
    return path;
}

std::unique_ptr<FrmFahrt> openRide(TestContext &t, qint64 ride)
{
    auto w = std::make_unique<FrmFahrt>(*t.ctx, ride);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
    return w;
}

double level(const TrackView *track)
{
    return std::log2(track->pixelsPerUnit() / maptiles::tileSize);
}

bool near(QRgb pixel, const QColor &colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 12 && qAbs(qGreen(pixel) - colour.green()) < 12
        && qAbs(qBlue(pixel) - colour.blue()) < 12;
}

// Whether any pixel of the rectangle is dark (text).
bool inked(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

class RideMapTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plainUntilChosen()
    {
        TestContext t;
        const auto w = openRide(t, storeRide(t, handRide()));
        QVERIFY(w->findChild<QPushButton *>(u"cmdKarte"_s));
        QVERIFY(w->track()->tiles());
        QVERIFY(!w->track()->showsMap());
        const QImage shot = w->track()->grab().toImage();
        QVERIFY(near(shot.pixel(shot.width() / 2, 4), QColor(0xf7, 0xf5, 0xf0)));
    }

    // Tiles under the track, the zoom from level to level, and a new choice followed at once.
    void tilesUnderTheTrack()
    {
        TestContext t;
        QVERIFY(mapsource::save(*t.database, {mapsource::Kind::File, {}, mapFile(t)}));
        const auto w = openRide(t, storeRide(t, handRide()));
        TrackView *track = w->track();
        QVERIFY(track->showsMap());
        // A ride of 400 m would fit far closer; the file ends at 14.
        QCOMPARE(level(track), 14.0);
        QImage shot = track->grab().toImage();
        QVERIFY(near(shot.pixel(shot.width() / 2, 4), tileGreen));
        QVERIFY(inked(shot, QRect(shot.width() - 120, shot.height() - 8, 119, 7))); // attribution
        QTest::keyClick(track, Qt::Key_Minus);
        QCOMPARE(level(track), 13.0);
        QTest::keyClick(track, Qt::Key_Minus);
        QCOMPARE(level(track), 12.0);
        QTest::keyClick(track, Qt::Key_Plus);
        QCOMPARE(level(track), 13.0);
        // No tiles at 13 in the file: the canvas, the track still there, no "offline".
        shot = track->grab().toImage();
        QVERIFY(near(shot.pixel(shot.width() / 2, 4), QColor(0xf7, 0xf5, 0xf0)));
        QVERIFY(!track->tiles()->offline());
        QTest::keyClick(track, Qt::Key_Home);
        QCOMPARE(level(track), 14.0);
        const QPointF hover = QPointF(track->width() / 2.0, track->height() / 2.0);
        QVERIFY(track->sampleAt(hover) >= 0); // the fitted track in the middle, as before

        // "keine Karte" chosen elsewhere: the open window draws the plain canvas again.
        QVERIFY(mapsource::save(*t.database, {}));
        QVERIFY(!track->showsMap());
        QVERIFY(t.dialogs.messages().isEmpty());
    }

    // The printed track carries the attribution in its lower right corner.
    void printedWithAttribution()
    {
        TestContext t;
        const auto w = openRide(t, storeRide(t, handRide()));
        const auto print = [&] {
            QImage page(600, 400, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter p(&page);
            w->track()->paintTrack(p, QRectF(0, 0, 600, 400));
            return page;
        };
        const QRect corner(480, 394, 119, 5);
        QVERIFY(!inked(print(), corner));
        QVERIFY(mapsource::save(*t.database, {mapsource::Kind::File, {}, mapFile(t)}));
        const QImage page = print();
        QVERIFY(inked(page, corner));
        QVERIFY(near(page.pixel(300, 5), tileGreen));
    }
};

QTEST_MAIN(RideMapTest)
#include "ridemap_test.moc"
