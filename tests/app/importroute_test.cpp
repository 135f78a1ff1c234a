// The import preview's column Strecke: the route a ride follows, recognised by its track and
// stored with it; the user may change it before storing.

#include "app/frmimport.h"
#include "common/resultcheck.h"
#include "common/testcontext.h"
#include "common/testtracks.h"
#include "common/trackwriter.h"
#include "data/routetrackstore.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace testtracks;

namespace {

// The file is closed, and so flushed, when f goes out of scope, so FrmImport can read it as soon
// as the path is returned. A failed open ends the run by qFatal, as QVERIFY can't be used in a
// helper that returns a value.
QString writeGpx(TestContext &t, const QString &name, const Recording &r)
{
    QFile f(t.dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    f.write(trackwriter::gpx(r));
    return f.fileName();
}

// Works on a copy: the start becomes 09:00 UTC of the given day, the rest of the recording stays.
// Distinct days give the rides a fixed order under ORDER BY Datum.
Recording on(const Recording &r, const QDate &day)
{
    Recording moved = r;
    moved.start = QDateTime(day, QTime(9, 0), QTimeZone::utc());
    return moved;
}

} // namespace

class ImportRouteTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void routeRecognised()
    {
        TestContext t;
        QVERIFY_RESULT(
            RouteTrackStore(*t.database).saveRoute(u"Hausrunde"_s, u"RR"_s, 8, 100, points(ride(loop))));
        // The first ride runs the stored loop backwards and must still be recognised; the second
        // is a straight line and must find no route. The days rise with the file order, so grid
        // rows 0, 1 and 2 are also the order of the stored rows.
        const QStringList paths {writeGpx(t, u"a.gpx"_s, on(ride(reversed(loop), 15), QDate(2026, 6, 1))),
            writeGpx(t, u"b.gpx"_s, on(ride({{0, 0}, {8000, 0}}), QDate(2026, 6, 2))),
            writeGpx(t, u"c.gpx"_s, on(ride(loop), QDate(2026, 6, 3)))};
        FrmImport w(*t.ctx, paths, nullptr);
        QTableWidget *grid = w.grid();
        QCOMPARE(grid->horizontalHeaderItem(FrmImport::Strecke)->text(), u"Strecke"_s);
        QCOMPARE(grid->item(0, FrmImport::Strecke)->text(), u"Hausrunde"_s);
        QCOMPARE(grid->item(1, FrmImport::Strecke)->text(), QString());
        QVERIFY(grid->item(2, FrmImport::Strecke)->flags() & Qt::ItemIsEditable);
        // The user's word stands: one changed, one typed where none was found.
        grid->item(2, FrmImport::Strecke)->setText(u"Andere Runde"_s);
        grid->item(1, FrmImport::Strecke)->setText(u"Nach Osten"_s);
        // Queued before the click, because the message is answered while the click is still being
        // handled.
        t.dialogs.answer(MsgAnswer::Ok);
        w.findChild<QPushButton *>(u"cmdUebernehmen"_s)->click();
        QCOMPARE(t.rows(u"SELECT Strecke FROM [Rad Training] ORDER BY Datum"_s),
            (QStringList {u"Hausrunde"_s, u"Nach Osten"_s, u"Andere Runde"_s}));
    }

    // A planned route (a GPX without times) given a name in the preview is stored as a route
    // with its track; a later ride of it is recognised by it.
    void plannedRouteStored()
    {
        TestContext t;
        QByteArray planned = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"Planer\" "
                             "xmlns=\"http://www.topografix.com/GPX/1/1\"><rte>";
        // Here x is the latitude and y the longitude. Format 'f' rules out exponents, and
        // QByteArray::number writes a decimal point whatever the locale is.
        for (const QPointF &p : points(ride(loop)))
            planned += "<rtept lat=\"" + QByteArray::number(p.x(), 'f', 7) + "\" lon=\""
                + QByteArray::number(p.y(), 'f', 7) + "\"/>";
        planned += "</rte></gpx>";
        QFile f(t.dir.filePath(u"geplant.gpx"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(planned);
        // Closing flushes the buffered bytes; FrmImport opens the file by its name while f still
        // exists.
        f.close();
        {
            FrmImport w(*t.ctx, {f.fileName()}, nullptr);
            QCOMPARE(w.rows().first().state, ImportRow::State::Planned);
            QTableWidgetItem *name = w.grid()->item(0, FrmImport::Strecke);
            QVERIFY(name->flags() & Qt::ItemIsEditable);
            name->setText(u"Geplante Runde"_s);
            t.dialogs.answer(MsgAnswer::Ok);
            w.findChild<QPushButton *>(u"cmdUebernehmen"_s)->click();
            QCOMPARE(t.dialogs.messages().last().text,
                u"0 Fahrten übernommen. 1 geplante Route als Strecke gespeichert."_s);
        }
        // The file holds points but no length, and the user typed a name alone, so the 8 km must
        // come from the track.
        QCOMPARE(t.rows(u"SELECT Strecke, KM FROM Strecken"_s), QStringList {u"Geplante Runde|8"_s});
        // A new window, so the name can only come from what the first one stored in the diary.
        FrmImport later(
            *t.ctx, {writeGpx(t, u"fahrt.gpx"_s, on(ride(loop, 10), QDate(2026, 7, 1)))}, nullptr);
        QCOMPARE(later.grid()->item(0, FrmImport::Strecke)->text(), u"Geplante Runde"_s);
    }
};

QTEST_MAIN(ImportRouteTest)
#include "importroute_test.moc"
