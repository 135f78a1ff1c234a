// The rides of a route (frmStreckeFahrten) and the stretches with their efforts
// (frmAbschnitte): what they list and in which order, the best time, the ways to a ride, the
// search of a new stretch with its progress and its stop, deleting a stretch after asking.

#include "common/resultcheck.h"
#include "common/testcontext.h"
#include "common/testtracks.h"
#include "data/rideimport.h"
#include "data/routetrackstore.h"
#include "training/frmabschnitte.h"
#include "training/frmstreckefahrten.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace testtracks;

namespace {

qint64 importRide(TestContext &t, const Recording &r, const QDate &day, const QString &strecke = {})
{
    ImportedRide ride = imported(r, day);
    ride.strecke = strecke;
    [&] { QVERIFY_RESULT(rideimport::store(*t.database, {ride}, u"RR"_s)); }();
    return t.rows(u"SELECT max(rowid) FROM [Rad Training]"_s).value(0).toLongLong();
}

QStringList column(QTableWidget *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, c)->text();
    return out;
}

void doubleClick(QTableWidget *grid, int row)
{
    // A view takes a double-click only on the cell it was pressed on.
    const QRect cell = grid->visualItemRect(grid->item(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

struct Opened
{
    QList<qint64> recordings, browsed;
    QList<std::tuple<qint64, double, double>> stretches;
};

void record(TestContext &t, Opened &opened)
{
    t.ctx->navigate.openRecording = [&opened](qint64 ride, QWidget *) { opened.recordings << ride; };
    t.ctx->navigate.browseRide = [&opened](qint64 ride, QWidget *) { opened.browsed << ride; };
    t.ctx->navigate.openStretch = [&opened](qint64 ride, double first, double last, QWidget *) {
        opened.stretches << std::tuple {ride, first, last};
    };
}

} // namespace

class StreckeFahrtenTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every ride of the route newest first, typed or recorded, the best time marked and
    // charted (the moving time of the recorded rides); a double-click opens a recorded ride's window, a typed
    // one in the browser.
    void routeWindow()
    {
        TestContext t;
        Opened opened;
        record(t, opened);
        const qint64 slow = importRide(t, ride(loop, 0, 1.2), QDate(2024, 6, 2), u"Hausrunde"_s);
        const qint64 fast = importRide(t, ride(loop, 0, 0.9), QDate(2026, 6, 3), u"Hausrunde"_s);
        t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN, PulsMax) "
                "VALUES ('2025-05-01', 'Hausrunde', 8, 20, 171)"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('2025-05-02', 'Andere', 8, 20)"_s});
        const qint64 typed
            = t.rows(u"SELECT rowid FROM [Rad Training] WHERE Datum = '2025-05-01'"_s).value(0).toLongLong();
        FrmStreckeFahrten w(*t.ctx, u"Hausrunde"_s);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QTableWidget *grid = w.findChild<QTableWidget *>(u"grdStreckeFahrten"_s);
        QVERIFY(grid);
        QCOMPARE(column(grid, FrmStreckeFahrten::Datum),
            (QStringList {u"03.06.2026"_s, u"01.05.2025"_s, u"02.06.2024"_s}));
        QCOMPARE(column(grid, FrmStreckeFahrten::Zeit), (QStringList {u"14:59"_s, u"20:00"_s, u"20:00"_s}));
        QCOMPARE(column(grid, FrmStreckeFahrten::KMH), (QStringList {u"32,0"_s, u"24,0"_s, u"24,0"_s}));
        QCOMPARE(column(grid, FrmStreckeFahrten::Bestzeit), (QStringList {u"Bestzeit"_s, {}, {}}));
        // Power where recorded, the ride's own average over its moving time.
        const QStringList watts = column(grid, FrmStreckeFahrten::Watt);
        QCOMPARE(watts.mid(0, 2), (QStringList {u"200"_s, {}}));
        QVERIFY(!watts.last().isEmpty());
        QCOMPARE(column(grid, FrmStreckeFahrten::PulsMax), (QStringList {u"140"_s, u"171"_s, u"140"_s}));
        QCOMPARE(w.chart()->pointCount(), 3);
        QVERIFY(w.findChild<QLabel *>(u"lblBestzeit"_s)->text().contains(u"14:59 am 03.06.2026"_s));
        doubleClick(grid, 0);
        doubleClick(grid, 1);
        QCOMPARE(opened.recordings, QList<qint64> {fast});
        QCOMPARE(opened.browsed, QList<qint64> {typed});
        Q_UNUSED(slow);
    }

    // "Fahrten zuordnen..." names the recorded rides without a route that follow its track.
    void assign()
    {
        TestContext t;
        importRide(t, ride(loop), QDate(2026, 6, 1));
        importRide(t, ride(reversed(loop), 12), QDate(2026, 6, 2));
        QVERIFY_RESULT(
            RouteTrackStore(*t.database).saveRoute(u"Hausrunde"_s, u"RR"_s, 8, 100, points(ride(loop))));
        FrmStreckeFahrten w(*t.ctx, u"Hausrunde"_s);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(w.grid()->rowCount(), 0);
        t.dialogs.answer(MsgAnswer::Ok);
        w.findChild<QPushButton *>(u"cmdZuordnen"_s)->click();
        QCOMPARE(w.grid()->rowCount(), 2);
        QCOMPARE(t.dialogs.messages().last().text, u"2 Fahrten der Strecke zugeordnet."_s);
    }

    // A new stretch is looked for in every ride in the background; its efforts best first,
    // ranked; a double-click opens the ride with the stretch; deleting asks first.
    void stretches()
    {
        TestContext t;
        Opened opened;
        record(t, opened);
        const qint64 once = importRide(t, ride(loop), QDate(2026, 6, 1));
        const qint64 twice = importRide(t, ride(loop + loop.mid(1), 0, 0.9), QDate(2026, 6, 2));
        importRide(t, ride(reversed(loop)), QDate(2026, 6, 3));
        const Result<qint64> id
            = RouteTrackStore(*t.database).addStretch(u"Ostseite"_s, points(ride({{0, 0}, {2000, 0}})));
        QVERIFY_RESULT(id);
        FrmAbschnitte w(*t.ctx);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        w.startSearch(*id);
        QVERIFY(w.findChild<QProgressBar *>(u"prgSuche"_s)->isVisible());
        QTRY_VERIFY(!w.searching());
        QVERIFY(!w.findChild<QProgressBar *>(u"prgSuche"_s)->isVisible());
        QListWidget *list = w.findChild<QListWidget *>(u"lstAbschnitte"_s);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), u"Ostseite – 2,0 km, Bestzeit 3:45, 3 Leistungen"_s);
        QTableWidget *grid = w.findChild<QTableWidget *>(u"grdLeistungen"_s);
        QCOMPARE(column(grid, FrmAbschnitte::Rang), (QStringList {u"1."_s, u"1."_s, u"3."_s}));
        QCOMPARE(column(grid, FrmAbschnitte::Zeit), (QStringList {u"3:45"_s, u"3:45"_s, u"4:10"_s}));
        QCOMPARE(column(grid, FrmAbschnitte::Datum).last(), u"01.06.2026"_s);
        QCOMPARE(column(grid, FrmAbschnitte::KMH).last(), u"28,8"_s);
        QCOMPARE(column(grid, FrmAbschnitte::Watt).last(), u"200"_s);
        doubleClick(grid, 2);
        QCOMPARE(opened.stretches, (QList<std::tuple<qint64, double, double>> {{once, 0.0, 251.0}}));
        Q_UNUSED(twice);

        t.dialogs.answer(MsgAnswer::No);
        w.findChild<QPushButton *>(u"cmdLoeschen"_s)->click();
        QCOMPARE(t.dialogs.messages().last().title, u"Abschnitt löschen"_s);
        QCOMPARE(list->count(), 1);
        t.dialogs.answer(MsgAnswer::Yes);
        w.findChild<QPushButton *>(u"cmdLoeschen"_s)->click();
        QCOMPARE(list->count(), 0);
        QCOMPARE(t.rows(u"SELECT count(*) FROM Leistung"_s), QStringList {u"0"_s});
    }

    // The stop leaves what was found so far and ends the search.
    void stopSearch()
    {
        TestContext t;
        for (int i = 0; i < 3; ++i)
            importRide(t, ride(loop), QDate(2026, 6, 1 + i));
        const qint64 id
            = *RouteTrackStore(*t.database).addStretch(u"Ostseite"_s, points(ride({{0, 0}, {2000, 0}})));
        FrmAbschnitte w(*t.ctx);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        w.startSearch(id);
        QVERIFY(w.searching());
        w.findChild<QPushButton *>(u"cmdAbbrechen"_s)->click();
        QVERIFY(!w.searching());
        QVERIFY(!w.findChild<QPushButton *>(u"cmdAbbrechen"_s)->isVisible());
        QCOMPARE(t.rows(u"SELECT count(*) FROM Leistung"_s), QStringList {u"0"_s});
    }
};

QTEST_MAIN(StreckeFahrtenTest)
#include "streckefahrten_test.moc"
