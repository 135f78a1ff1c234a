// The map: a ride window whose tiles are all in an MBTiles file (as from the cache, no
// network), a pan of its track with the repaint over the tiles, and every ride of 3 000 on
// one map (thinned tracks of some 150 points each), drawn whole.
// Usage: map_bench [runs]   (best of `runs`, default 5)

#include "benchcommon.h"
#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "core/maptiles.h"
#include "core/trackthin.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"
#include "data/trackstore.h"
#include "map/allridesview.h"
#include "map/mapsource.h"
#include "map/tileclient.h"
#include "ride/frmfahrt.h"
#include "ride/trackview.h"
#include "ui/appcontext.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using bench::bestOf;

// Draws one map tile of 256 x 256 and returns it as PNG bytes. The lines across it give the reader
// of the map something to decode, and `k` picks the colour.
QByteArray tilePng(int k)
{
    QImage image(256, 256, QImage::Format_RGB32);
    // The hue moves on by 37 degrees a tile. As 37 and 360 share no divisor, a hue comes back only
    // after 360 tiles: k = 10 gives 370 % 360 = 10.
    image.fill(QColor::fromHsv(k * 37 % 360, 40, 235));
    QPainter p(&image);
    for (int i = 0; i < 256; i += 16)
        p.drawLine(0, i, 255, (i * 7) % 256);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every tile from zoom 8 to 15 about 48° N, 11° E (a square of 20 km each way).
void writeMap(const QString &path)
{
    // The connection lives under a name of its own, so the diary's connection is not touched. The
    // inner block ends the handle and the query before removeDatabase, which must not find the
    // connection still in use.
    const QString name = u"bench-mbtiles"_s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(u"CREATE TABLE metadata (name TEXT, value TEXT)"_s);
        q.exec(
            u"CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)"_s);
        q.exec(u"INSERT INTO metadata VALUES ('minzoom', '8'), ('maxzoom', '15')"_s);
        // One transaction around all the tiles; without it SQLite would commit each insert on its
        // own, and the preparation would take far longer.
        db.transaction();
        int k = 0;
        for (int z = 8; z <= 15; ++z) {
            // `a` is the north-west corner and `b` the south-east one, because columns count
            // eastwards and rows southwards. Both ends belong to the loops: at zoom 8 both corners
            // lie in column 135, which still gives one column.
            const maptiles::Tile a = maptiles::tileOf(48.1, 10.85, z), b = maptiles::tileOf(47.9, 11.15, z);
            for (int x = a.x; x <= b.x; ++x)
                for (int y = a.y; y <= b.y; ++y) {
                    q.prepare(u"INSERT INTO tiles VALUES (?, ?, ?, ?)"_s);
                    q.addBindValue(z);
                    q.addBindValue(x);
                    // MBTiles counts rows from the south, the tile numbers here from the north: at
                    // zoom 8, row 88 is stored as 255 - 88 = 167.
                    q.addBindValue(maptiles::tmsRow(z, y));
                    q.addBindValue(tilePng(k++));
                    q.exec();
                }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A ride at one sample a second and a steady 7 m/s, so distance and speed agree. The seed shifts
// latitude by 97 samples and longitude by 31; the unequal shifts give each seed a track of another
// shape, not the same curve begun later.
Recording ride(int samples, int seed)
{
    Recording r;
    r.start = QDateTime(QDate(2026, 6, 1), QTime(6, 0), QTimeZone::utc());
    for (int i = 0; i < samples; ++i) {
        r.time << i;
        r.lat << 48.0 + 0.05 * std::sin((i + seed * 97) / 2000.0) + 0.00001 * i;
        r.lon << 11.0 + 0.08 * std::cos((i + seed * 31) / 2500.0);
        r.distance << i * 7.0;
        r.speed << 7;
        r.altitude << 600;
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // atoi gives 0 for text that is no number; at least one run is kept, as bestOf without a run
    // would return its start value of 1e300.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    Paths folders(dir.filePath(u"Spur"_s), QCoreApplication::applicationDirPath());
    QDir().mkpath(folders.dataDir());
    Database database(folders.resolve(AppContext::diaryWindowsPath()));
    database.createIfMissing();
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    AppContext ctx(folders, database, dialogs, printer);
    const QString mapPath = dir.filePath(u"karte.mbtiles"_s);
    writeMap(mapPath);
    diaryschema::extend(database);
    // The choice of map has to be in the diary before a ride window is made, since the window is
    // handed only the context and the ride's id.
    mapsource::save(database, {mapsource::Kind::File, {}, mapPath});

    QSqlQuery q(database.connection());
    q.exec(u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('2026-06-01', 100, 210)"_s);
    const qint64 rideId = q.lastInsertId().toLongLong();
    const Recording r = ride(13000, 0);
    RecordingStore store(database);
    database.connection().transaction();
    // The original is 1000 filler bytes; the samples come from `r`, so nothing is decoded here.
    // Its id is used only if storing it worked.
    const Result<qint64> file = store.addOriginal({u"lang.fit"_s, u"FIT"_s, QByteArray(1000, 'x')});
    if (file)
        store.add(rideId, *file, 0, r, ridefigures::of(r));
    database.connection().commit();

    // Each run builds, shows, paints and destroys a whole window. The window is on the stack, so
    // closing it must not delete it.
    const double show = bestOf(runs, [&] {
        FrmFahrt w(ctx, rideId);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCoreApplication::processEvents();
        w.grab();
    });
    FrmFahrt w(ctx, rideId);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QCoreApplication::processEvents();
    TrackView *track = w.track();
    // One paint before the clock starts, so that the first drawing does not count among the pans.
    track->grab();
    const int pans = 100;
    const double pan = bestOf(runs, [&] {
        for (int i = 0; i < pans; ++i) {
            // Steps go to and fro, so the track stays in view: (-7,-3), (7,0), (-7,3), (7,-3),
            // (-7,0), (7,3) add up to nothing. The 100 steps of a run end 3 pixels off.
            track->pan(QPointF(i % 2 ? 7 : -7, 3 * (i % 3 - 1)));
            // repaint() draws at once, where update() would merge the steps into fewer paints.
            track->repaint();
        }
    }) / pans;

    QList<ThinTrack> tracks;
    for (int k = 0; k < 3000; ++k) {
        const Recording one = ride(4000, k);
        // The remainder keeps the dates within 2026, with eight or nine rides on each day.
        tracks.append({k, QDate(2026, 1, 1).addDays(k % 365), trackthin::thin(one.lat, one.lon)});
    }
    qsizetype points = 0;
    for (const ThinTrack &t : std::as_const(tracks))
        points += t.points.size();
    TileClient tiles(dir.filePath(u"kacheln.sqlite"_s));
    tiles.setChoice({mapsource::Kind::File, {}, mapPath});
    AllRidesView all(tiles);
    all.resize(1000, 700);
    all.setTracks(tracks);
    QImage canvas(1000, 700, QImage::Format_ARGB32_Premultiplied);
    // With two runs or more the best is normally a later one, when the tracks are already in
    // pixels; the next measurement takes the first drawing.
    const double allRides = bestOf(runs, [&] {
        QPainter p(&canvas);
        all.paintMap(p, QRectF(0, 0, 1000, 700), false);
    });
    // The first drawing after the tracks came (each track put into pixels of the zoom) and
    // a pan of the map of every ride (the tracks kept in pixels, only moved).
    const double allFirst = bestOf(runs, [&] {
        // Setting the tracks anew in each run makes every run a first drawing, so the best of them
        // is one too.
        all.setTracks(tracks);
        QPainter p(&canvas);
        all.paintMap(p, QRectF(0, 0, 1000, 700), false);
    });
    const double allPan = bestOf(runs, [&] {
        for (int i = 0; i < pans; ++i) {
            all.pan(QPointF(i % 2 ? 7 : -7, 3 * (i % 3 - 1)));
            QPainter p(&canvas);
            all.paintMap(p, QRectF(0, 0, 1000, 700), false);
        }
    }) / pans;
    std::printf("Fahrtfenster mit Karte (13 000 Proben, Kacheln aus der Datei)  %.1f ms\n", show);
    std::printf("Verschieben der Strecke mit Neuzeichnen                        %.2f ms\n", pan);
    std::printf("3000 Fahrten auf einer Karte (%lld Punkte)                   %.1f ms\n", (long long)points,
        allRides);
    std::printf("... zum ersten Mal nach dem Laden                             %.1f ms\n", allFirst);
    std::printf("... verschoben und neu gezeichnet                            %.2f ms\n", allPan);
    return 0;
}
