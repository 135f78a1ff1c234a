// The window of one recorded ride: its figures, a stretch chosen on the profile, the
// heart-rate zones of the right ergometer test, the way in from the browser,
// a damaged recording, the saved original and the printed page.

#include "common/fitwriter.h"
#include "common/recordedride.h"
#include "common/sourcepath.h"
#include "common/testcontext.h"
#include "common/testfiles.h"
#include "core/importedride.h"
#include "core/regional.h"
#include "core/trackfile.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"
#include "data/recordsource.h"
#include "data/rideimport.h"
#include "ride/frmfahrt.h"
#include "ride/profileview.h"
#include "ride/ridesheet.h"
#include "ride/trackview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace recordedride;

namespace {

QString edge530()
{
    return sourcePath(u"tests/fixtures/devices/garmin-edge530-ride.fit"_s);
}

qint64 importEdge530(TestContext &t)
{
    QList<ImportedRide> rides;
    for (const ImportRow &row : rowsOfFile(edge530(), QTimeZone::utc()))
        if (row.hasRide())
            rides.append(row.ride);
    [&] { QCOMPARE(rides.size(), 1); }();
    [&] { QVERIFY(rideimport::store(*t.database, rides, u"RR"_s)); }();
    return lastRide(t);
}

void addTest(TestContext &t, const QString &day, int aerobic, int anaerobic)
{
    t.exec({u"INSERT INTO ErgoTest (Datum, aerobeSchwellePuls, anaerobeSchwellePuls) VALUES ('%1', %2, %3)"_s
                .arg(day)
                .arg(aerobic)
                .arg(anaerobic)});
}

// A click on the first cell of a row of a table, scrolled into view first.
void clickRow(QTableWidget *grid, int row)
{
    grid->scrollToItem(grid->item(row, 0));
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
}

std::unique_ptr<FrmFahrt> openRide(TestContext &t, qint64 ride)
{
    auto w = std::make_unique<FrmFahrt>(*t.ctx, ride);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
    return w;
}

} // namespace

class FrmFahrtTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every figure as the recording gives it; a figure the device did not record is left out.
    void figures_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // 400 m in 40 s of riding: 36 km/h; the fastest sample 12 m/s; up 20, down 5, up 10.
        QTest::newRow("distance") << true << u"strecke"_s << u"0,4 km"_s;
        QTest::newRow("moving") << true << u"fahrzeit"_s << u"0:01 h"_s;
        QTest::newRow("elapsed") << true << u"gesamtzeit"_s << u"0:01 h"_s;
        QTest::newRow("average speed") << true << u"schnitt"_s << u"36,0 km/h"_s;
        QTest::newRow("max speed") << true << u"maxspeed"_s << u"43,2 km/h"_s;
        QTest::newRow("ascent") << true << u"anstieg"_s << u"30 m"_s;
        QTest::newRow("descent") << true << u"abstieg"_s << u"5 m"_s;
        // Each interval takes the value at its end: (130 + 140 + 170 + 160) / 4.
        QTest::newRow("average pulse") << true << u"puls"_s << u"150 /min"_s;
        QTest::newRow("max pulse") << true << u"pulsmax"_s << u"170 /min"_s;
        QTest::newRow("average power") << true << u"leistung"_s << u"235 W"_s;
        QTest::newRow("max power") << true << u"leistungmax"_s << u"260 W"_s;
        QTest::newRow("work") << true << u"arbeit"_s << u"9 kJ"_s; // 235 W over 40 s
        QTest::newRow("cadence") << true << u"trittfrequenz"_s << u"90 U/min"_s;
        QTest::newRow("no pulse recorded") << false << u"puls"_s << QString();
        QTest::newRow("no power recorded") << false << u"leistung"_s << QString();
        QTest::newRow("no work without power") << false << u"arbeit"_s << QString();
        QTest::newRow("no cadence recorded") << false << u"trittfrequenz"_s << QString();
        QTest::newRow("distance without the rest") << false << u"strecke"_s << u"0,4 km"_s;
        // The load: maximaler Puls 170 (the ride's PulsMax, no test), Ruhepuls 60; each
        // interval 1/6 min × HRr × 0,64 × e^(1,92 × HRr) with HRr 70/110, 80/110, 1, 100/110:
        // 0,2303 + 0,3135 + 0,7276 + 0,5555 = 1,8268.
        QTest::newRow("load from the pulse") << true << u"belastung"_s << u"1,8"_s;
        // Without pulse: MIN 1 × 1,0.
        QTest::newRow("load estimated") << false << u"belastung"_s << u"1,0 (geschätzt)"_s;
    }
    void figures()
    {
        QFETCH(bool, full);
        QFETCH(QString, key);
        QFETCH(QString, text);
        TestContext t;
        const auto w = openRide(t, storeRide(t, handRide(full)));
        QVERIFY(w->showsRecording());
        QCOMPARE(w->figureText(key), text);
        // Left out means no line at all, not an empty one.
        QCOMPARE(findControl(w.get(), u"lblName_"_s + key) != nullptr, !text.isEmpty());
    }

    // The caption and the start as the overview writes dates; the Edge 530's own figures.
    void fixtureRide()
    {
        TestContext t;
        const qint64 ride = importEdge530(t);
        const auto w = openRide(t, ride);
        QVERIFY(w->showsRecording());
        const QDate day
            = RecordSource::dateOf(t.rows(u"SELECT Datum FROM [Rad Training]"_s).value(0)).value();
        QCOMPARE(w->windowTitle(), u"Fahrt vom "_s + regional::longDate(day));
        const RideFigures f = RecordingStore(*t.database).figures(ride).value();
        QCOMPARE(w->figureText(u"strecke"_s),
            QString::number(f.metres / 1000, 'f', 1).replace(u'.', u',') + u" km"_s);
        const int minutes = int(std::lround(f.movingSeconds / 60));
        QCOMPARE(w->figureText(u"fahrzeit"_s),
            u"%1:%2 h"_s.arg(minutes / 60).arg(minutes % 60, 2, 10, QChar(u'0')));
        // The device's own sum, ours beside it.
        QVERIFY(f.deviceAscent > 0);
        QCOMPARE(w->figureText(u"anstieg"_s), QString::number(qRound(f.deviceAscent)) + u" m (Gerät)"_s);
        QCOMPARE(w->figureText(u"anstiegberechnet"_s), QString::number(qRound(f.ascent)) + u" m"_s);
        QVERIFY(std::isnan(f.maxHeartRate)); // this device recorded no pulse: no line for it
        QCOMPARE(w->figureText(u"pulsmax"_s), QString());
        const QDateTime local = f.start.toLocalTime();
        QCOMPARE(w->figureText(u"start"_s),
            regional::longDate(local.date()) + u", "_s + local.toString(u"HH:mm"_s) + u" Uhr"_s);
        QVERIFY(w->track()->hasTrack());
        QVERIFY(w->profile()->hasCurve(ProfileView::Height));
        QVERIFY(!w->profile()->hasCurve(ProfileView::HeartRate));
    }

    // What the figures left out is said under them, never silently.
    void droppedValuesNoted()
    {
        TestContext t;
        Recording r = handRide();
        r.power[2] = 21733;
        const auto w = openRide(t, storeRide(t, r));
        const auto *note = w->findChild<QLabel *>(u"lblVerworfen"_s);
        QVERIFY(note);
        QCOMPARE(note->text(), u"1 unplausibler Leistungswert verworfen"_s);
        QCOMPARE(w->figureText(u"leistungmax"_s), u"240 W"_s);
        TestContext clean;
        QVERIFY(!openRide(clean, storeRide(clean, handRide()))->findChild<QLabel *>(u"lblVerworfen"_s));
    }

    // A stretch has its own figures beside the whole ride's, summed by hand from its samples.
    void stretch()
    {
        TestContext t;
        const auto w = openRide(t, storeRide(t, handRide()));
        // Samples 1 to 3: 200 m in 20 s, up 10 m and down 5 m, the pulse 140 and 170, the power 260 and 230.
        w->selectStretch(1, 3);
        QCOMPARE(w->figureText(u"strecke"_s, true), u"0,2 km"_s);
        QCOMPARE(w->figureText(u"schnitt"_s, true), u"36,0 km/h"_s);
        QCOMPARE(w->figureText(u"anstieg"_s, true), u"10 m"_s);
        QCOMPARE(w->figureText(u"abstieg"_s, true), u"5 m"_s);
        QCOMPARE(w->figureText(u"puls"_s, true), u"155 /min"_s);
        QCOMPARE(w->figureText(u"leistung"_s, true), u"245 W"_s);
        QCOMPARE(w->figureText(u"start"_s, true), u"km 0,1 bis 0,3"_s);
        QCOMPARE(w->figureText(u"strecke"_s), u"0,4 km"_s); // the whole ride beside it
        auto *part = qobject_cast<QLabel *>(findControl(w.get(), u"lblTeil_puls"_s));
        QVERIFY(part && part->isVisible());
        QCOMPARE(part->text(), u"155 /min"_s);
        w->selectStretch(1, 0);
        QVERIFY(!part->isVisible());
        QCOMPARE(w->figureText(u"strecke"_s, true), QString());
    }

    // Dragging over the profile chooses the stretch; the track marks the point under the mouse.
    void dragOverProfile()
    {
        TestContext t;
        const auto w = openRide(t, importEdge530(t));
        ProfileView *profile = w->profile();
        const QRect plot = profile->chart()->plotArea().toRect();
        QWidget *port = profile->viewport();
        const QPoint from(plot.left() + plot.width() / 4, plot.center().y());
        const QPoint to(plot.left() + plot.width() / 2, plot.center().y());
        QTest::mouseMove(port, from);
        QVERIFY(w->track()->marker() >= 0);
        QCOMPARE(w->track()->marker(), profile->marker());
        QVERIFY(profile->readoutText().startsWith(u"km "_s));
        QTest::mousePress(port, Qt::LeftButton, {}, from);
        QTest::mouseMove(port, to);
        QTest::mouseRelease(port, Qt::LeftButton, {}, to);
        QVERIFY(profile->selectionFrom() < profile->selectionTo());
        QVERIFY(!w->figureText(u"strecke"_s, true).isEmpty());
        QCOMPARE(w->figureText(u"strecke"_s, true),
            ridesheet::kmText(
                ridefigures::of(w->recording().stretch(profile->selectionFrom(), profile->selectionTo()))
                    .metres));
    }

    // The zones come from the newest test on or before the ride's day, never from a later one.
    void zones_data()
    {
        QTest::addColumn<QStringList>("tests"); // day, aerobic, anaerobic
        QTest::addColumn<QString>("expected");
        QTest::newRow("newest before the ride")
            << QStringList {u"2026-03-01 130 150"_s, u"2026-05-01 140 155"_s, u"2026-06-01 100 110"_s}
            << u"Ergometertest vom 01.05.26:\nunter 140"_s;
        QTest::newRow("on the ride's day") << QStringList {u"2026-05-01 140 155"_s, u"2026-05-10 135 160"_s}
                                           << u"Ergometertest vom 10.05.26:\nunter 135"_s;
        QTest::newRow("only later tests")
            << QStringList {u"2026-06-01 100 110"_s} << u"Keine Pulszonen: kein Ergometertest"_s;
        QTest::newRow("without thresholds")
            << QStringList {u"2026-05-01 0 0"_s} << u"Keine Pulszonen: kein Ergometertest"_s;
    }
    void zones()
    {
        QFETCH(QStringList, tests);
        QFETCH(QString, expected);
        TestContext t;
        for (const QString &test : tests) {
            const QStringList p = test.split(u' ');
            addTest(t, p[0], p[1].toInt(), p[2].toInt());
        }
        const auto w = openRide(t, storeRide(t, handRide()));
        auto *line = qobject_cast<QLabel *>(findControl(w.get(), u"lblZonen"_s));
        QVERIFY(line);
        QVERIFY2(line->text().contains(expected), qPrintable(line->text()));
        QCOMPARE(findControl(w.get(), u"picZonen"_s)->isVisible(), !expected.startsWith(u"Keine"_s));
    }

    // The seconds in each zone, from the moving seconds at each pulse.
    void zoneTimes()
    {
        const RideFigures f = ridefigures::of(handRide());
        // Intervals end at 130, 140, 170, 160: below 140 one, 140 to 155 one, above two.
        const ridesheet::ZoneTimes z = ridesheet::zoneTimes(f, 140, 155);
        QCOMPARE(z.below, 10.0);
        QCOMPARE(z.between, 10.0);
        QCOMPARE(z.above, 20.0);
    }

    // A ride whose recording is damaged opens with the ride's numbers and says so.
    void damagedRecording()
    {
        TestContext t;
        const qint64 damaged = storeRide(t, handRide());
        t.exec({u"UPDATE Proben SET Daten = x'535057310000ffff0102' WHERE Fahrt = %1"_s.arg(damaged)});
        const auto ride = openRide(t, damaged);
        QVERIFY(!ride->showsRecording());
        auto *line = qobject_cast<QLabel *>(findControl(ride.get(), u"lblFehler"_s));
        QVERIFY(line && line->isVisible());
        QCOMPARE(
            line->text(), u"Die Aufzeichnung dieser Fahrt ist beschädigt und kann nicht gezeigt werden."_s);
        QCOMPARE(ride->figureText(u"km"_s), u"0,4 km"_s);
        QCOMPARE(ride->figureText(u"min"_s), u"1 min"_s);
        QCOMPARE(ride->figureText(u"pulsmax"_s), u"170 /min"_s);
        QCOMPARE(ride->figureText(u"schnitt"_s), u"24,0 km/h"_s);
        QVERIFY(!ride->findChild<QPushButton *>(u"cmdDrucken"_s)->isEnabled());
    }

    // Keyboard only: + and - zoom the track, the arrow keys move it, Home fits it again; in
    // the profile the arrow keys move the mark (the track follows) and with Shift choose a
    // stretch, whose figures show; Delete lets it go. The tool tips name the keys.
    void keysZoomPanAndStretch()
    {
        TestContext t;
        const auto w = openRide(t, importEdge530(t));
        TrackView *track = w->track();
        track->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(track));
        const double fitted = track->scale();
        QTest::keyClick(track, Qt::Key_Plus);
        QCOMPARE(track->scale(), fitted * 1.25);
        QTest::keyClick(track, Qt::Key_Minus);
        QCOMPARE(track->scale(), fitted);
        const QPointF before = track->offset();
        QTest::keyClick(track, Qt::Key_Left);
        QCOMPARE(track->offset(), before + QPointF(track->width() / 10.0, 0));
        QTest::keyClick(track, Qt::Key_Up);
        QCOMPARE(track->offset(), before + QPointF(track->width() / 10.0, track->height() / 10.0));
        QTest::keyClick(track, Qt::Key_Plus);
        QTest::keyClick(track, Qt::Key_Home);
        QCOMPARE(track->scale(), fitted);
        QCOMPARE(track->offset(), before);
        QVERIFY(track->toolTip().contains(u"+/−"_s));

        ProfileView *profile = w->profile();
        profile->setFocus(Qt::TabFocusReason);
        const qsizetype samples = w->recording().size();
        const qsizetype step = std::max<qsizetype>(1, samples / 100);
        QTest::keyClick(profile, Qt::Key_Home);
        QCOMPARE(profile->marker(), qsizetype(0));
        QTest::keyClick(profile, Qt::Key_Right);
        QCOMPARE(profile->marker(), step);
        QCOMPARE(track->marker(), step);
        QTest::keyClick(profile, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(profile, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(profile->selectionFrom(), step);
        QCOMPARE(profile->selectionTo(), 3 * step);
        QVERIFY(!w->figureText(u"strecke"_s, true).isEmpty());
        QTest::keyClick(profile, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(profile->selectionTo(), 2 * step);
        QTest::keyClick(profile, Qt::Key_End);
        QCOMPARE(profile->marker(), samples - 1);
        QCOMPARE(profile->selectionTo(), 2 * step); // without Shift the stretch stays
        QTest::keyClick(profile, Qt::Key_Delete);
        QVERIFY(profile->selectionFrom() > profile->selectionTo());
        QVERIFY(w->figureText(u"strecke"_s, true).isEmpty());
        QVERIFY(profile->toolTip().contains(u"Umschalt+Pfeiltasten"_s));
    }

    // The original file comes back byte for byte where the user chose.
    void saveOriginal()
    {
        TestContext t;
        const auto w = openRide(t, importEdge530(t));
        const QString target = t.dir.filePath(u"kopie.fit"_s);
        t.dialogs.answerFile(target);
        t.dialogs.answer(MsgAnswer::Ok);
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdOriginal"_s), Qt::LeftButton);
        QCOMPARE(bytesOf(target), bytesOf(edge530()));
        QCOMPARE(t.dialogs.unanswered, 0);
        // The rider is told where it went.
        QCOMPARE(t.dialogs.lastMessage().text,
            u"Die Originaldatei ist als %1 gespeichert."_s.arg(QDir::toNativeSeparators(target)));
    }

    // "Exportieren..." writes the format the chosen name's extension asks for, with the diary's
    // km and minutes; a name of another kind and a GPX of a ride without positions are refused.
    void exportByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("positions");
        QTest::addColumn<QString>("told"); // the message's start; empty: the file is written
        QTest::newRow("GPX") << u"fahrt.gpx"_s << true << QString();
        QTest::newRow("TCX in capitals") << u"FAHRT.TCX"_s << true << QString();
        QTest::newRow("CSV") << u"fahrt.csv"_s << true << QString();
        QTest::newRow("TCX of a trainer ride") << u"rolle.tcx"_s << false << QString();
        QTest::newRow("GPX of a trainer ride")
            << u"rolle.gpx"_s << false << u"Die Aufzeichnung dieser Fahrt hat keine Positionen"_s;
        QTest::newRow("other extension") << u"fahrt.txt"_s << true << u"Die Endung des Namens bestimmt"_s;
    }
    void exportByExtension()
    {
        QFETCH(QString, name);
        QFETCH(bool, positions);
        QFETCH(QString, told);
        TestContext t;
        Recording r = handRide();
        if (!positions)
            r.lat.clear(), r.lon.clear();
        const auto w = openRide(t, storeRide(t, r));
        const QString target = t.dir.filePath(name);
        t.dialogs.answerFile(target);
        t.dialogs.answer(MsgAnswer::Ok);
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdExportieren"_s), Qt::LeftButton);
        const ScriptedDialogs::Call &asked = t.dialogs.calls.first();
        QCOMPARE(asked.kind, ScriptedDialogs::Kind::Save);
        QCOMPARE(asked.request.fileName, u"Fahrt 2026-05-10.gpx"_s);
        QVERIFY(asked.request.filter.contains(u"*.tcx"_s) && asked.request.filter.contains(u"*.csv"_s));
        if (!told.isEmpty()) {
            QVERIFY2(t.dialogs.lastMessage().text.startsWith(told), qPrintable(t.dialogs.lastMessage().text));
            QVERIFY(!QFile::exists(target));
            return;
        }
        QCOMPARE(t.dialogs.lastMessage().text,
            u"Die Fahrt ist als %1 gespeichert."_s.arg(QDir::toNativeSeparators(target)));
        const QByteArray bytes = bytesOf(target);
        if (name.endsWith(u"csv"_s)) {
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                     "Datum;Uhrzeit;Zeit (s);Breite (\xC2\xB0"
                                     ")"));
            QCOMPARE(bytes.count("\r\n"), 6);
            return;
        }
        const FileActivities back = trackfile::readBytes(bytes, name.section(u'.', -1));
        QVERIFY(back.has_value());
        const ImportedRide ride = toRide(back->first(), name, QTimeZone::utc());
        QCOMPARE(ride.datum, QDate(2026, 5, 10));
        QCOMPARE(ride.km, 0.4);
        QCOMPARE(ride.minutes, 1);
        QCOMPARE(ride.recording.size(), 5);
    }

    // One landscape sheet with title, track and profile; Ctrl+P prints it too.
    void print()
    {
        TestContext t;
        const auto w = openRide(t, importEdge530(t));
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdDrucken"_s), Qt::LeftButton);
        QCOMPARE(t.printer.jobs, 1);
        QCOMPARE(t.printer.sheets, 2); // the ride, then its laps and its climb
        QVERIFY(t.printer.log.contains(u"landscape 1"_s));
        QCOMPARE(t.printer.lastSheet.size(), QSize(842, 595));
        const auto inked = [&](const QImage &sheet, const QRect &area) {
            for (int y = area.top(); y <= area.bottom(); y += 2)
                for (int x = area.left(); x <= area.right(); x += 2)
                    if (qGray(sheet.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        // The second sheet: the tables of laps and climbs at its head, nothing at its foot.
        QVERIFY(inked(t.printer.lastSheet, QRect(36, 70, 770, 60)));
        QVERIFY(!inked(t.printer.lastSheet, QRect(36, 400, 770, 150)));
        // The first: ink in the track's corner of the page and in the profile's foot.
        QImage page(842, 595, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            w->paintPage(painter, 1.0);
        }
        QVERIFY(inked(page, QRect(300, 80, 480, 250)));
        QVERIFY(inked(page, QRect(40, 400, 760, 150)));
        QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(t.printer.sheets, 4);
        // A ride without laps and climbs prints its one sheet.
        TestContext plain;
        Recording flat = handRide();
        flat.altitude.clear();
        const auto hand = openRide(plain, storeRide(plain, flat));
        QTest::mouseClick(hand->findChild<QPushButton *>(u"cmdDrucken"_s), Qt::LeftButton);
        QCOMPARE(plain.printer.sheets, 1);
    }

    // The laps the device wrote below the figures, the whole ride as the last row; a click
    // chooses a lap as the stretch; a double press is shown empty.
    void laps()
    {
        TestContext t;
        Recording r;
        r.start = QDateTime(QDate(2024, 6, 1), QTime(7, 0), QTimeZone::utc());
        for (int i = 0; i <= 1200; ++i) {
            r.appendTime(i);
            r.setLast(r.lat, 48.0 + i * 8.0 / 111195.0);
            r.setLast(r.lon, 11.0);
            r.setLast(r.distance, i * 8.0);
            r.setLast(r.power, i < 600 ? 200 : 300);
        }
        FitWriter fit;
        fit.records(0, r);
        writeLaps(fit, 1, fitTime(r.start), {{0, 600, 4800, 0}, {600, 0, 0, 0}, {600, 600, 9000, 7}});
        QList<ImportedRide> rides;
        const auto original
            = std::make_shared<const OriginalFile>(OriginalFile {u"runden.fit"_s, u"FIT"_s, fit.file()});
        for (const ImportRow &row : rowsOf(u"runden.fit"_s, fit::decode(fit.file()), QTimeZone::utc())) {
            rides.append(row.ride);
            rides.last().original = original;
        }
        QVERIFY(rideimport::store(*t.database, rides, u"RR"_s));
        const auto w = openRide(t, lastRide(t));
        auto *grid = qobject_cast<QTableWidget *>(findControl(w.get(), u"grdRunden"_s));
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->columnCount(), 11);
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), u"Dauer"_s);
        QCOMPARE(grid->item(0, 0)->text(), u"1"_s);
        QCOMPARE(grid->item(0, 1)->text(), r.start.toLocalTime().time().toString(u"HH:mm:ss"_s));
        QCOMPARE(grid->item(0, 2)->text(), u"9:59"_s);
        QCOMPARE(grid->item(0, 3)->text(), u"4,79"_s);
        QCOMPARE(grid->item(0, 7)->text(), u"200"_s);
        QCOMPARE(grid->item(1, 0)->text(), u"2"_s);
        QCOMPARE(grid->item(1, 3)->text(), QString()); // the double press
        QCOMPARE(grid->item(2, 3)->text(), u"4,80 (Gerät 9,00)"_s); // the device's sum disagrees
        QCOMPARE(grid->item(2, 7)->text(), u"300"_s);
        QCOMPARE(grid->item(3, 0)->text(), u"Fahrt"_s);
        QCOMPARE(grid->item(3, 3)->text(), u"9,60"_s);

        clickRow(grid, 2);
        QCOMPARE(w->profile()->selectionFrom(), 600);
        QCOMPARE(w->profile()->selectionTo(), 1200);
        QCOMPARE(w->figureText(u"leistung"_s, true), u"300 W"_s);
        // The empty lap chooses nothing; the whole ride chooses all of it.
        clickRow(grid, 1);
        QCOMPARE(w->figureText(u"strecke"_s, true), QString());
        clickRow(grid, 3);
        QCOMPARE(w->profile()->selectionFrom(), 0);
        QCOMPARE(w->profile()->selectionTo(), 1200);
        // Flat: no climbs.
        auto *climbs = qobject_cast<QTableWidget *>(findControl(w.get(), u"grdAnstiege"_s));
        QVERIFY(climbs);
        QCOMPARE(climbs->rowCount(), 0);
        QVERIFY(w->profile()->shaded().isEmpty());
    }

    // The climb of the Edge 530 ride in its table, shaded on the profile, chosen by a click;
    // a file of one lap says so once.
    void climbs()
    {
        TestContext t;
        const auto w = openRide(t, importEdge530(t));
        auto *tabs = w->findChild<QTabWidget *>(u"tabRunden"_s);
        QVERIFY(tabs);
        tabs->setCurrentIndex(1);
        auto *grid = qobject_cast<QTableWidget *>(findControl(w.get(), u"grdAnstiege"_s));
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 2)->text(), u"19,08"_s); // km
        QCOMPARE(grid->item(0, 3)->text(), u"1363"_s); // m
        QCOMPARE(w->profile()->shaded().size(), 1);
        QCOMPARE(w->track()->marked(), w->profile()->shaded());
        const auto [from, to] = w->profile()->shaded().first();
        clickRow(grid, 0);
        QCOMPARE(w->profile()->selectionFrom(), from);
        QCOMPARE(w->profile()->selectionTo(), to);
        QVERIFY(!w->figureText(u"anstieg"_s, true).isEmpty());
        auto *laps = qobject_cast<QTableWidget *>(findControl(w.get(), u"grdRunden"_s));
        QVERIFY(laps && laps->rowCount() >= 1);
        QCOMPARE(laps->item(laps->rowCount() - 1, 0)->text().left(5), u"Fahrt"_s);
    }

    // Esc closes the window.
    void escapeCloses()
    {
        TestContext t;
        const auto w = openRide(t, storeRide(t, handRide()));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // "Start" and "Ziel" stay readable: their words never cover one another, nor the start's
    // mark, wherever the finish lies from the start (on a round trip, on the same spot).
    // On a small view, the words stay inside it (the marks 24 pixels from its edge, as the
    // fitted track leaves them).
    void startAndFinishWords_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("finish");
        const QPointF start(200, 150);
        QTest::newRow("same spot") << start << QPointF(200, 150);
        QTest::newRow("a pixel apart") << start << QPointF(201, 151);
        QTest::newRow("just right") << start << QPointF(215, 150);
        QTest::newRow("just left") << start << QPointF(185, 152);
        QTest::newRow("just below") << start << QPointF(203, 162);
        QTest::newRow("just above") << start << QPointF(198, 138);
        QTest::newRow("far away") << start << QPointF(420, 40);
        QTest::newRow("round trip at the left edge") << QPointF(24, 150) << QPointF(24, 150);
        QTest::newRow("round trip at the right edge") << QPointF(476, 150) << QPointF(476, 150);
        QTest::newRow("round trip in the lower left corner") << QPointF(24, 276) << QPointF(25, 276);
        QTest::newRow("round trip above the scale bar") << QPointF(40, 230) << QPointF(41, 231);
        QTest::newRow("round trip right of the scale bar") << QPointF(130, 262) << QPointF(130, 262);
    }
    void startAndFinishWords()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, finish);
        const QRectF area(0, 0, 500, 300);
        const QSizeF startText(34, 16), finishText(26, 16);
        // The scale bar's box in the lower left corner, unless the marks lie on it.
        const QRectF scaleBar(8, 250, 110, 38);
        const bool onBar = scaleBar.contains(start);
        const auto [startBox, finishBox] = TrackView::labelBoxes(
            start, finish, startText, finishText, area, onBar ? QList<QRectF> {} : QList<QRectF> {scaleBar});
        QVERIFY(area.contains(startBox));
        QVERIFY(area.contains(finishBox));
        QVERIFY(onBar || !finishBox.intersects(scaleBar));
        QVERIFY(onBar || !startBox.intersects(scaleBar));
        QVERIFY(!startBox.intersects(finishBox));
        QVERIFY(!finishBox.contains(start));
        QVERIFY(!startBox.contains(start));
        QVERIFY(!finishBox.contains(finish));
        QCOMPARE(finishBox.size(), finishText);
        // A lone finish keeps its word on the right, as the start does.
        if (QLineF(start, finish).length() > 200) {
            QCOMPARE(startBox.left(), start.x() + 10);
            QCOMPARE(finishBox.left(), finish.x() + 10);
        }
    }

    // Out and back on the same road, the way out chosen: the stretch's own line lies on top
    // where the way back covers it (slow out, dark; fast back, light).
    void stretchOverTheWayBack()
    {
        Recording r;
        r.start = QDateTime(QDate(2026, 5, 10), QTime(8, 0), QTimeZone::utc());
        for (int i = 0; i <= 20; ++i) {
            const int along = i <= 10 ? i : 20 - i;
            r.time << i * 20.0;
            r.lat << 48.0 + along * 0.0009;
            r.lon << 11.0;
            r.distance << i * 100.0;
            r.altitude << 100.0;
            r.speed << (i <= 10 ? 5.0 : 15.0);
        }
        TrackView view;
        view.resize(300, 300);
        view.setRecording(r);
        const auto colourAtMiddle = [&view] {
            QImage image(300, 300, QImage::Format_RGB32);
            QPainter p(&image);
            view.paintTrack(p, QRectF(0, 0, 300, 300));
            p.end();
            // The middle of the line where it crosses the middle row.
            const QColor ground = image.pixelColor(5, 150);
            double sum = 0;
            int count = 0;
            for (int x = 0; x < 300; ++x) {
                const QColor c = image.pixelColor(x, 150);
                if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                        + std::abs(c.blue() - ground.blue())
                    > 30) {
                    sum += x;
                    ++count;
                }
            }
            return count ? image.pixelColor(int(std::lround(sum / count)), 150) : ground;
        };
        const QColor slow = trackcolours::ramp(0.5 / 12), fast = trackcolours::ramp(11.5 / 12);
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                + std::abs(a.blue() - b.blue())
                < 60;
        };
        QVERIFY(near(colourAtMiddle(), fast)); // without a stretch, the way back lies on top
        view.setSelection(0, 10);
        const QColor chosen = colourAtMiddle();
        QVERIFY2(near(chosen, slow), qPrintable(chosen.name()));
        QCOMPARE(view.stretchPoints(), (std::pair<qsizetype, qsizetype>(0, 10)));
    }

    // Thinning keeps each pixel column's lowest and highest sample.
    void decimate()
    {
        QList<double> x, y;
        for (int i = 0; i < 1000; ++i) {
            x << i / 10.0;
            y << (i == 517 ? 99.0 : i == 333 ? -5.0 : 1.0);
        }
        const QList<qsizetype> picks = ridesheet::decimate(x, y, 10);
        QVERIFY(picks.size() <= 40);
        QVERIFY(picks.contains(517));
        QVERIFY(picks.contains(333));
        QVERIFY(picks.contains(0));
        QVERIFY(picks.contains(999));
        QVERIFY(std::is_sorted(picks.cbegin(), picks.cend()));
    }
};

QTEST_MAIN(FrmFahrtTest)
#include "frmfahrt_test.moc"
