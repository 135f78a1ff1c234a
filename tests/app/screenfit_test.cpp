// Every window fits a small screen at every scale: 800 x 600 at scale 1, 1280 x 1024 at
// scale 2 (a child process each, given that screen by the offscreen platform). A window is
// no larger than the screen's room, and what it holds can be reached there: the overview's
// status line, the calendar's week column and goals, material's last column and button, the
// import preview's states, the ride window's figures one under the other.

#include "app/frmimport.h"
#include "app/frmmaterial.h"
#include "app/frmuebersicht.h"
#include "common/sourcepath.h"
#include "common/testcontext.h"
#include "common/windowcontext.h"
#include "core/importedride.h"
#include "data/materialstore.h"
#include "data/rideimport.h"
#include "ride/frmfahrt.h"
#include "training/frmkalender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text for failure messages: a rectangle at 10,20 of 300 by 40 reads "10,20 300x40".
QString rect(const QRect &r)
{
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window no larger than its screen leaves room for, with a window manager's frame.
void fitsItsScreen(QWidget *w)
{
    // The size is judged once the window is on the screen, since showing it may still change the
    // layout. A failed check returns from this helper only: the test counts as failed, but the
    // caller runs on.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Sizes are in scaled pixels. With nothing reserved on the screen, 800 x 600 leaves 784 x 560,
    // and 1280 x 1024 at scale 2 is a screen of 640 x 512 that leaves 624 x 472.
    const QSize room = w->screen()->availableGeometry().size() - QSize(16, 40);
    QVERIFY2(w->width() <= room.width() && w->height() <= room.height(),
        qPrintable(u"%1 in %2 x %3"_s.arg(rect(w->geometry())).arg(room.width()).arg(room.height())));
}

// A control shown whole within the window, or within the scroll area that holds it once
// that is scrolled to it.
void reachable(QWidget *w, QWidget *control)
{
    // Has to come before the other checks, which use the pointer: a control that was not found
    // ends the helper here with a message.
    QVERIFY2(control, "no control");
    QVERIFY2(control->isVisibleTo(w), qPrintable(control->objectName()));
    // Climbs from the control towards the window and scrolls the nearest scroll area just as far
    // as needed. An area further out is left as it is.
    for (QWidget *p = control->parentWidget(); p && p != w; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            area->ensureWidgetVisible(control, 0, 0);
            break;
        }
    // Measured after the scrolling, because mapTo follows where the scrolled content lies now.
    const QRect inWindow(control->mapTo(w, QPoint(0, 0)), control->size());
    QVERIFY2(w->rect().contains(inWindow),
        qPrintable(u"%1 at %2 in %3"_s.arg(control->objectName(), rect(inWindow), rect(w->rect()))));
    // Lying inside the window is not enough, as a narrower parent clips what it holds. A control
    // from x 500 to 600 fits a window 640 wide but is cut by a viewport 550 wide, so each parent
    // on the way up is asked as well.
    for (QWidget *p = control->parentWidget(); p && p != w; p = p->parentWidget()) {
        const QRect inParent(control->mapTo(p, QPoint(0, 0)), control->size());
        QVERIFY2(p->rect().contains(inParent),
            qPrintable(u"%1 cut by %2: %3 in %4"_s.arg(
                control->objectName(), p->objectName(), rect(inParent), rect(p->rect()))));
    }
}

// Copies sample files into the context's folder under long names, so that the import preview has
// to fit its columns beside a wide file name. The list keeps the order of the names above.
QStringList fixtures(TestContext &t)
{
    QStringList out;
    for (const QString &name : {u"fit/garmin-edge-820-bike.fit"_s, u"fit/garmin-fenix-5-run.fit"_s,
             u"track/two-laps.tcx"_s, u"track/stop-with-pulse.gpx"_s, u"fit/activity-unexpected-eof.fit"_s}) {
        // Only the last part of the path is kept: "track/two-laps.tcx" becomes the long prefix
        // followed by "two-laps.tcx", all in one folder.
        const QString to
            = t.dir.filePath(u"Fahrt vom langen Wochenende mit dem Verein "_s + QFileInfo(name).fileName());
        QFile::copy(sourcePath(u"tests/fixtures/"_s + name), to);
        out << to;
    }
    return out;
}

} // namespace

// The one test function plays two parts. In the program as started it writes a screen description
// and runs the same program again for the current row; in that child, known by an environment
// variable, it opens the window and measures it. The detour is needed because Qt reads the
// platform and the scale factor once, when the application object is made.
class ScreenFitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Five windows on two screens make ten rows. The row's name is also what picks it in the
    // child, so each name has to stay unique.
    void windowsFit_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("screen");
        for (const char *window : {"overview", "calendar", "material", "import", "ride"}) {
            QTest::addRow("%s 800x600 scale 1", window) << QString::fromUtf8(window) << 1 << QSize(800, 600);
            QTest::addRow("%s 1280x1024 scale 2", window)
                << QString::fromUtf8(window) << 2 << QSize(1280, 1024);
        }
    }

    void windowsFit()
    {
        QFETCH(QString, window);
        QFETCH(int, scale);
        QFETCH(QSize, screen);
        // The marker tells parent from child. Without it the child would start a child of its own,
        // and so on.
        if (!qEnvironmentVariableIsSet("SPURWERK_SMALL_SCREEN")) {
            QTemporaryDir dir;
            QFile config(dir.filePath(u"screen.json"_s));
            QVERIFY(config.open(QIODevice::WriteOnly));
            // The screen has a pixel ratio of 1 here, so the scaling comes from QT_SCALE_FACTOR
            // alone and is not applied twice.
            config.write(uR"({"screens": [{"name": "klein", "x": 0, "y": 0, "width": %1, "height": %2,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"_s.arg(screen.width())
                             .arg(screen.height())
                             .toUtf8());
            // Closing writes out what is still buffered; the child reads the file while this
            // process waits. The temporary folder lives until the return below, after the child
            // has ended.
            config.close();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"SPURWERK_SMALL_SCREEN"_s, u"1"_s);
            env.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config.fileName());
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            // "function:row" runs just this row in the child, for example windowsFit:ride 800x600
            // scale 1.
            child.start(QCoreApplication::applicationFilePath(),
                {u"windowsFit:"_s + QString::fromUtf8(QTest::currentDataTag())});
            QVERIFY(child.waitForFinished(120000));
            const QString output = QString::fromLocal8Bit(child.readAll());
            // Three passes are the row itself and Qt Test's own initTestCase and cleanupTestCase.
            // The exit code alone would also be 0 for a skipped row, so the count is asked too.
            QVERIFY2(child.exitCode() == 0 && output.contains(u"3 passed, 0 failed, 0 skipped"_s),
                qPrintable(output));
            return;
        }
        // Proof that the child really got its screen: 1280 x 1024 at scale 2 must come out as 640
        // x 512. On a larger screen the checks below would pass without meaning anything.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), screen / scale);
        TestContext t;
        if (window == u"overview"_s) {
            FrmUebersicht w(*t.ctx);
            w.quit = [] {};
            w.show();
            fitsItsScreen(&w);
            reachable(&w, findControl(&w, u"lblStatus"_s));
            reachable(&w, findControl(&w, u"cmdbut(5)"_s));
        } else if (window == u"calendar"_s) {
            // A ride, a race and a test on the same day fill one day's cell with all three kinds
            // of entry.
            t.exec({u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-02', 'RR', 42.5, 90)"_s,
                u"INSERT INTO NeuRennen (Datum, Strecke, Art) VALUES ('2026-03-02', 'Rund um den Ammersee', 'RR')"_s,
                u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('2026-03-02', 'Labor')"_s});
            // Fixed before the calendar is built, so the seeded day lies in the current month on
            // whatever date the test runs. March 2026 touches six weeks, from Monday 23 February
            // to Sunday 5 April, the most a month can.
            t.ctx->today = [] { return QDate(2026, 3, 4); };
            auto *w = new FrmKalender(*t.ctx);
            w->show();
            fitsItsScreen(w);
            reachable(w, findControl(w, u"cmdZiele"_s));
            reachable(w, findControl(w, u"lblKopf(7)"_s));
            reachable(w, w->weekCell(5));
            reachable(w, w->dayCell(QDate(2026, 3, 2)));
            // Deleted here, while the context it was built on still exists.
            delete w;
        } else if (window == u"material"_s) {
            MaterialStore material(*t.database);
            const qint64 bike
                = material.saveBike({0, u"Rennrad"_s, u"RR"_s, 12500, QDate(2023, 3, 1), {}, {}}).value();
            // The part hangs on the id that saving the bike returned, so the bike comes first.
            // Both are stored before the window opens, which gives the table a row to lay out.
            material.savePart({0, bike, u"Reifen hinten"_s, QDate(2025, 4, 2), 1990, 2000, {}});
            auto *w = new FrmMaterial(*t.ctx, nullptr);
            w->show();
            fitsItsScreen(w);
            reachable(w, findControl(w, u"cmdSchliessen"_s));
            auto *parts = qobject_cast<QTableWidget *>(findControl(w, u"grdTeile"_s));
            const QHeaderView *header = parts->horizontalHeader();
            // The last column's left edge in the viewport plus its width is its right edge. At 500
            // and 100 wide it ends at 600, and the viewport must be at least that wide.
            QVERIFY2(header->sectionViewportPosition(header->count() - 1)
                        + header->sectionSize(header->count() - 1)
                    <= parts->viewport()->width(),
                "Zustand hidden");
            delete w;
        } else if (window == u"import"_s) {
            FrmImport w(*t.ctx, fixtures(t), nullptr);
            w.show();
            fitsItsScreen(&w);
            reachable(&w, findControl(&w, u"cmdAbbrechen"_s));
            QTableWidget *grid = w.grid();
            QVERIFY2(grid->columnViewportPosition(FrmImport::Zustand) + grid->columnWidth(FrmImport::Zustand)
                    <= grid->viewport()->width(),
                "Zustand hidden");
            // With no scroll bar the columns fit together, not just the one checked above. The
            // answer counts only because the window is already shown.
            QVERIFY(!grid->horizontalScrollBar()->isVisible());
        } else if (window == u"ride"_s) {
            QList<ImportedRide> rides;
            // Rows without a ride are passed over, as only rides can be stored.
            for (const ImportRow &row :
                rowsOfFile(sourcePath(u"tests/fixtures/devices/garmin-edge530-ride.fit"_s)))
                if (row.hasRide())
                    rides << row.ride;
            QVERIFY(rideimport::store(*t.database, rides, u"RR"_s));
            // The diary was empty before, so the highest rowid belongs to the ride stored last.
            const qint64 ride = t.rows(u"SELECT max(rowid) FROM [Rad Training]"_s).value(0).toLongLong();
            auto *w = new FrmFahrt(*t.ctx, ride);
            w->show();
            fitsItsScreen(w);
            reachable(w, findControl(w, u"cmdSchliessen"_s));
            // The start's date and time over two lines, the distance below them, not over them.
            QWidget *start = findControl(w, u"lblWert_start"_s);
            QWidget *distance = findControl(w, u"lblName_strecke"_s);
            reachable(w, start);
            reachable(w, distance);
            // Both points are mapped to the window, so different parents do not matter, and both
            // are taken after the scrolling. A value at y 40 that is 34 high ends at 74; the
            // distance may start at 74 or lower.
            QVERIFY2(start->mapTo(w, QPoint(0, start->height())).y() <= distance->mapTo(w, QPoint(0, 0)).y(),
                qPrintable(rect(start->geometry()) + u" over "_s + rect(distance->geometry())));
            delete w;
        }
    }
};

QTEST_MAIN(ScreenFitTest)
#include "screenfit_test.moc"
