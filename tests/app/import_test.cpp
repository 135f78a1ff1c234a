// Importing rides from device files: the menu item and its file dialog, the preview
// with its states, storing the checked rows, cancelling, and bad files.

#include "app/frmimport.h"
#include "app/frmuebersicht.h"
#include "common/fitwriter.h"
#include "common/sourcepath.h"
#include "common/testcontext.h"
#include "data/materialstore.h"
#include "data/seenfilestore.h"
#include "records/records_rides.h"
#include "records/recordwindow.h"
#include "ui/failuretext.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString stored
    = u"SELECT Datum, Strecke, Art, KM, MIN, PulsMax, Notizen FROM [Rad Training] ORDER BY Datum"_s;

// Copies fixtures into the test's folder (a file name as the user's device wrote it).
QStringList files(TestContext &t, const QStringList &names)
{
    const QString folder = t.dir.filePath(u"geraet"_s);
    QDir().mkpath(folder);
    QStringList out;
    for (const QString &name : names) {
        const QString kind = name.endsWith(u".fit"_s, Qt::CaseInsensitive) ? u"fit"_s : u"track"_s;
        const QString from = sourcePath(u"tests/fixtures/"_s + kind + u'/' + name);
        const QString to = folder + u'/' + name;
        if (!QFile::exists(to) && !QFile::copy(from, to))
            qFatal("missing fixture %s", qPrintable(from));
        out << to;
    }
    return out;
}

QString writeFile(TestContext &t, const QString &name, const QByteArray &bytes)
{
    QFile f(t.dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    f.write(bytes);
    return f.fileName();
}

QStringList column(const FrmImport &w, int c)
{
    QStringList out;
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        out << w.grid()->item(r, c)->text();
    return out;
}

QStringList checks(const FrmImport &w)
{
    QStringList out;
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        out << (w.grid()->item(r, FrmImport::Datei)->checkState() == Qt::Checked ? u"x"_s : u"-"_s);
    return out;
}

void click(QWidget *w, const QString &name)
{
    QTest::mouseClick(w->findChild<QPushButton *>(name), Qt::LeftButton);
}

// Clicks the check box of a row, where the user would.
void clickBox(FrmImport &w, int row)
{
    QTableWidget *grid = w.grid();
    QTableWidgetItem *item = grid->item(row, FrmImport::Datei);
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.rect = grid->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    option.checkState = item->checkState();
    const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace

class ImportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Unreadable rows, rides already in the diary and other sports come unchecked.
    void previewStatesAndStoring()
    {
        TestContext t;
        // 0,6 km and 2 minutes on the day of the Edge ride: the same ride, typed by hand.
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('2017-06-12', 0.6, 2)"_s});
        const QString broken = writeFile(t, u"kaputt.GPX"_s, "<gpx><trk>");
        QStringList paths = files(t,
            {u"garmin-edge-820-bike.fit"_s, u"garmin-fenix-5-run.fit"_s, u"two-laps.tcx"_s,
                u"stop-with-pulse.gpx"_s, u"activity-unexpected-eof.fit"_s});
        paths.insert(3, broken);
        FrmImport w(*t.ctx, paths, nullptr);
        QCOMPARE(w.objectName(), u"frmImport"_s);
        QCOMPARE(w.windowTitle(), u"Fahrten importieren"_s);
        QCOMPARE(column(w, FrmImport::Zustand),
            (QStringList {u"schon im Tagebuch"_s, u"keine Radfahrt"_s, u"neu"_s, u"keine Radfahrt"_s,
                u"nicht lesbar: keine gültige GPX-Datei (XML-Fehler in Zeile 1)"_s, u"neu"_s,
                u"keine Radfahrt"_s})); // cut short: what it holds up to the damage is a walk
        QCOMPARE(checks(w), (QStringList {u"-"_s, u"-"_s, u"x"_s, u"-"_s, u"-"_s, u"x"_s, u"-"_s}));
        QCOMPARE(column(w, FrmImport::Datum)[2], u"04.05.24"_s);
        QCOMPARE(column(w, FrmImport::Wochentag)[2], u"Samstag"_s);
        QCOMPARE(column(w, FrmImport::KM)[2], u"30,0"_s);
        QCOMPARE(column(w, FrmImport::KMH)[2], u"30,0"_s);
        QCOMPARE(column(w, FrmImport::PulsMax)[5], u"150"_s);
        QCOMPARE(column(w, FrmImport::Sport)[1], u"Laufen"_s);
        QCOMPARE(column(w, FrmImport::Art), (QStringList {{}, {}, u"RR"_s, {}, {}, u"RR"_s, {}}));

        // A run may be taken all the same, by a click on its box; the kind goes to every checked row.
        w.show();
        clickBox(w, 3);
        QCOMPARE(checks(w), (QStringList {u"-"_s, u"-"_s, u"x"_s, u"x"_s, u"-"_s, u"x"_s, u"-"_s}));
        w.findChild<QComboBox *>(u"cboArt"_s)->setCurrentText(u"MTB"_s);
        QCOMPARE(column(w, FrmImport::Art), (QStringList {{}, {}, u"MTB"_s, u"MTB"_s, {}, u"MTB"_s, {}}));
        click(&w, u"cmdUebernehmen"_s);
        QCOMPARE(t.dialogs.lastMessage().text, u"3 Fahrten übernommen."_s);
        QCOMPARE(t.dialogs.lastMessage().title, u"Spurwerk"_s);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(t.rows(stored),
            (QStringList {u"2017-06-12|NULL|NULL|0.6|2|NULL|NULL"_s,
                u"2024-05-01|NULL|MTB|3.3|12|150|stop-with-pulse.gpx"_s,
                u"2024-05-04|NULL|MTB|30|60|171|two-laps.tcx"_s,
                u"2024-05-05|NULL|MTB|5|25|NULL|two-laps.tcx"_s}));
    }

    // km and km/h with one decimal and a leading zero; the recordings go in with their rides.
    void numbersAndRecordings()
    {
        TestContext t;
        const QByteArray slow
            = "<TrainingCenterDatabase><Activities><Activity Sport=\"Biking\">"
              "<Id>2024-05-01T08:00:00Z</Id><Lap StartTime=\"2024-05-01T08:00:00Z\">"
              "<TotalTimeSeconds>3600</TotalTimeSeconds><DistanceMeters>100</DistanceMeters>"
              "</Lap></Activity></Activities></TrainingCenterDatabase>";
        const QStringList paths = QStringList {writeFile(t, u"langsam.tcx"_s, slow)}
            + files(t, {u"garmin-fenix-5-bike.fit"_s, u"midnight.gpx"_s});
        FrmImport w(*t.ctx, paths, nullptr);
        QCOMPARE(column(w, FrmImport::KM)[0], u"0,1"_s);
        QCOMPARE(column(w, FrmImport::KMH)[0], u"0,1"_s);
        QCOMPARE(column(w, FrmImport::KM)[1], u"0,5"_s);
        click(&w, u"cmdUebernehmen"_s);
        QCOMPARE(t.dialogs.lastMessage().text, u"3 Fahrten übernommen."_s);
        // Every ride keeps its file and its samples (the TCX without track points none but its time).
        QCOMPARE(
            t.rows(u"SELECT r.Notizen, a.Fahrt IS NOT NULL, length(p.Daten) > 0 FROM [Rad Training] r "
                   "LEFT JOIN Aufzeichnung a ON a.Fahrt = r.rowid LEFT JOIN Proben p ON p.Fahrt = a.Fahrt "
                   "ORDER BY r.Datum"_s),
            (QStringList {u"garmin-fenix-5-bike.fit|1|1"_s, u"langsam.tcx|1|1"_s, u"midnight.gpx|1|1"_s}));
    }

    // The rides of the diary on the days the files cover, the first and the last day included.
    void alreadyInTheDiary_data()
    {
        QTest::addColumn<QString>("diaryRide");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("states");
        QTest::addRow("on the last day of the range")
            << u"('2024-06-30', 22.2, 40)"_s << QStringList {u"midnight.gpx"_s}
            << QStringList {u"schon im Tagebuch"_s};
        QTest::addRow("on the first day of the range")
            << u"('2024-05-01', 3.3, 12)"_s << QStringList {u"stop-with-pulse.gpx"_s, u"midnight.gpx"_s}
            << QStringList {u"schon im Tagebuch"_s, u"neu"_s};
        QTest::addRow("on the last day, 0,2 km more")
            << u"('2024-06-30', 22.4, 40)"_s << QStringList {u"stop-with-pulse.gpx"_s, u"midnight.gpx"_s}
            << QStringList {u"neu"_s, u"neu"_s};
    }
    void alreadyInTheDiary()
    {
        QFETCH(QString, diaryRide);
        QFETCH(QStringList, names);
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES "_s + diaryRide});
        FrmImport w(*t.ctx, files(t, names), nullptr);
        QTEST(column(w, FrmImport::Zustand), "states");
    }

    // The diary refuses the second ride while the rides are stored: told in German,
    // neither ride kept, the diary free for the next try.
    void refusedInTheMiddleStoresNothing()
    {
        TestContext t;
        t.exec({u"CREATE TRIGGER nein BEFORE INSERT ON [Rad Training] WHEN NEW.Notizen = 'midnight.gpx' "
                "BEGIN SELECT RAISE(ABORT, 'nein'); END"_s});
        FrmImport w(*t.ctx, files(t, {u"stop-with-pulse.gpx"_s, u"midnight.gpx"_s}), nullptr);
        QCOMPARE(checks(w), (QStringList {u"x"_s, u"x"_s}));
        click(&w, u"cmdUebernehmen"_s);
        QCOMPARE(t.dialogs.messages().size(), 1);
        QCOMPARE(t.dialogs.lastMessage().text,
            u"Die Fahrten konnten nicht übernommen werden; nichts wurde gespeichert.\r\n"_s
                + diary::failureText(diary::Failure::Other, t.database->path()));
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(t.rows(u"SELECT COUNT(*) FROM [Rad Training]"_s), QStringList {u"0"_s});
        QSqlDatabase db = t.database->connection();
        QVERIFY2(db.transaction(), "the transaction of the import is still open");
        QVERIFY(db.rollback());

        // Once the diary takes them, the same window stores both.
        t.exec({u"DROP TRIGGER nein"_s});
        click(&w, u"cmdUebernehmen"_s);
        QCOMPARE(t.dialogs.lastMessage().text, u"2 Fahrten übernommen."_s);
        QCOMPARE(t.rows(u"SELECT Notizen FROM [Rad Training] ORDER BY Datum"_s),
            (QStringList {u"stop-with-pulse.gpx"_s, u"midnight.gpx"_s}));
    }

    void cancelStoresNothing()
    {
        TestContext t;
        FrmImport w(*t.ctx, files(t, {u"garmin-fenix-5-bike.fit"_s, u"midnight.gpx"_s}), nullptr);
        QCOMPARE(checks(w), (QStringList {u"x"_s, u"x"_s}));
        click(&w, u"cmdAbbrechen"_s);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(t.dialogs.calls.isEmpty());
        QCOMPARE(t.rows(u"SELECT COUNT(*) FROM [Rad Training]"_s), QStringList {u"0"_s});
    }

    // "Nicht mehr anbieten" takes the ride out; on closing, every file shown is remembered by
    // its bytes: taken as imported, marked as refused, the rest as left, cancelled or not.
    void seenFilesRemembered()
    {
        TestContext t;
        const QStringList paths
            = files(t, {u"garmin-fenix-5-bike.fit"_s, u"midnight.gpx"_s, u"two-laps.tcx"_s});
        {
            FrmImport w(*t.ctx, paths, nullptr);
            w.show();
            QCOMPARE(w.grid()->horizontalHeaderItem(FrmImport::NichtMehr)->text().replace(u'\n', u' '),
                u"Nicht mehr anbieten"_s);
            QCOMPARE(checks(w).mid(0, 2), (QStringList {u"x"_s, u"x"_s}));
            w.grid()->item(1, FrmImport::NichtMehr)->setCheckState(Qt::Checked);
            QCOMPARE(checks(w).mid(0, 2), (QStringList {u"x"_s, u"-"_s}));
            w.setChecked(2, false);
            w.setChecked(3, false); // the two rides of the TCX file left
            click(&w, u"cmdUebernehmen"_s);
            QCOMPARE(t.dialogs.lastMessage().text, u"1 Fahrt übernommen."_s);
        }
        const auto states = [&t] {
            QMap<QString, seenfiles::State> out;
            const Result<QHash<QString, seenfiles::Seen>> all = SeenFileStore(*t.database).all();
            for (const seenfiles::Seen &s : *all)
                out.insert(QFileInfo(s.path).fileName(), s.state);
            return out;
        };
        QCOMPARE(states(),
            (QMap<QString, seenfiles::State> {{u"garmin-fenix-5-bike.fit"_s, seenfiles::State::Imported},
                {u"midnight.gpx"_s, seenfiles::State::Refused},
                {u"two-laps.tcx"_s, seenfiles::State::Left}}));
        // Offered again and cancelled: what was taken or refused stays so.
        FrmImport again(*t.ctx, paths, nullptr);
        click(&again, u"cmdAbbrechen"_s);
        QCOMPARE(states().value(u"midnight.gpx"_s), seenfiles::State::Refused);
        QCOMPARE(states().value(u"garmin-fenix-5-bike.fit"_s), seenfiles::State::Imported);
    }

    // Every kind of bad file gets its row and its reason; the good one beside them goes in.
    void badFilesStoreNothing()
    {
        TestContext t;
        QStringList paths {writeFile(t, u"leer.fit"_s, {}), writeFile(t, u"text.fit"_s, "Nur ein Text.\n"),
            writeFile(t, u"notxml.gpx"_s, "lat,lon\n"), writeFile(t, u"a.doc"_s, "x")};
        paths += files(t, {u"activity-settings-corruptheader.fit"_s, u"Settings.fit"_s, u"midnight.gpx"_s});
        FrmImport w(*t.ctx, paths, nullptr);
        const QStringList states = column(w, FrmImport::Zustand);
        QCOMPARE(states.size(), 7);
        // The file with a damaged second header is read up to it: a walk, not refused.
        QCOMPARE(states[4], u"keine Radfahrt"_s);
        for (const int i : {0, 1, 2, 3, 5}) {
            QVERIFY2(states[i].startsWith(u"nicht lesbar: "_s), qPrintable(states[i]));
            QVERIFY(!(w.grid()->item(i, FrmImport::Datei)->flags() & Qt::ItemIsUserCheckable));
        }
        QCOMPARE(states[6], u"neu"_s);
        click(&w, u"cmdUebernehmen"_s);
        QCOMPARE(t.dialogs.lastMessage().text, u"1 Fahrt übernommen."_s);
        QCOMPARE(t.rows(u"SELECT Notizen FROM [Rad Training]"_s), QStringList {u"midnight.gpx"_s});
    }

    // A row says what the figures left out, where a file breaks off, and why the other copy
    // of a ride is not the one offered; the incomplete ride is checked and goes in.
    void rowsSayWhy()
    {
        TestContext t;
        Recording r;
        r.start = QDateTime(QDate(2024, 6, 1), QTime(7, 0), QTimeZone::utc());
        for (int i = 0; i <= 600; ++i) {
            r.appendTime(i);
            r.setLast(r.distance, i * 8.0);
            r.setLast(r.power, i >= 100 && i < 104 ? 21733 : 200);
        }
        FitWriter spikes;
        spikes.records(0, r);
        FitWriter cut;
        r.start = r.start.addDays(1);
        cut.records(0, r);
        const QByteArray whole = cut.file();
        const auto device = [](const QString &name) {
            QFile f(sourcePath(u"tests/fixtures/devices/"_s + name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QStringList paths {writeFile(t, u"spitzen.fit"_s, spikes.file()),
            writeFile(t, u"akku.fit"_s, whole.left(whole.size() / 2)),
            writeFile(t, u"uhr.fit"_s, device(u"garmin-fenix6-turbo.fit"_s)),
            writeFile(t, u"app.fit"_s, device(u"zwift-turbo.fit"_s))};
        FrmImport w(*t.ctx, paths, nullptr);
        const QStringList states = column(w, FrmImport::Zustand);
        QCOMPARE(states[0], u"neu; 4 unplausible Leistungswerte verworfen"_s);
        QVERIFY2(states[1].startsWith(u"unvollständig: Datei bricht bei Byte "_s), qPrintable(states[1]));
        QCOMPARE(states[2], u"schon in dieser Auswahl: app.fit hat die Strecke"_s);
        QCOMPARE(states[3], u"neu"_s);
        QCOMPARE(checks(w), (QStringList {u"x"_s, u"x"_s, u"-"_s, u"x"_s}));
        QCOMPARE(column(w, FrmImport::KM)[3], u"28,3"_s);
        click(&w, u"cmdUebernehmen"_s);
        QCOMPARE(t.dialogs.lastMessage().text, u"3 Fahrten übernommen."_s);
    }

    // Each ride its own kind, chosen in its row (F2 or a double-click opens the list); the
    // list below sets every checked row. The column is wide enough for the longest kind.
    void kindPerRow()
    {
        TestContext t;
        MaterialStore(*t.database)
            .saveBike({0, u"Winterrad"_s, u"RR Winter"_s, 0, QDate(2020, 1, 1), {}, {}});
        // Two rides and a run (its second lap, unchecked).
        FrmImport w(*t.ctx, files(t, {u"two-laps.tcx"_s, u"stop-with-pulse.gpx"_s}), nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableWidget *grid = w.grid();
        QCOMPARE(column(w, FrmImport::Art), (QStringList {u"RR"_s, {}, u"RR"_s}));
        grid->setFocus();
        grid->setCurrentCell(2, FrmImport::Art);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *box = grid->findChild<QComboBox *>(u"cboArtZeile"_s);
        QVERIFY(box);
        QCOMPARE(box->count(), 3);
        box->setCurrentText(u"RR Winter"_s);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE(column(w, FrmImport::Art), (QStringList {u"RR"_s, {}, u"RR Winter"_s}));
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        QVERIFY(grid->fontMetrics().horizontalAdvance(u"RR Winter"_s)
            <= grid->columnWidth(FrmImport::Art) - 2 * margin);
        // An unchecked row shows no kind and keeps its own for when it is checked again.
        w.setChecked(2, false);
        QCOMPARE(column(w, FrmImport::Art), (QStringList {u"RR"_s, {}, {}}));
        w.setChecked(2, true);
        QCOMPARE(column(w, FrmImport::Art), (QStringList {u"RR"_s, {}, u"RR Winter"_s}));
        w.setChecked(1, true);
        QCOMPARE(column(w, FrmImport::Art), (QStringList {u"RR"_s, u"RR"_s, u"RR Winter"_s}));
        w.setChecked(0, false);
        click(&w, u"cmdUebernehmen"_s);
        QCOMPARE(t.dialogs.lastMessage().text, u"2 Fahrten übernommen."_s);
        QCOMPARE(t.rows(u"SELECT Datum || ' ' || Art FROM [Rad Training] ORDER BY Datum"_s),
            (QStringList {u"2024-05-01 RR Winter"_s, u"2024-05-05 RR"_s}));
    }

    void oneRideTaken()
    {
        TestContext t;
        FrmImport w(*t.ctx, files(t, {u"stop-with-pulse.gpx"_s}), nullptr);
        click(&w, u"cmdUebernehmen"_s);
        QCOMPARE(t.dialogs.lastMessage().text, u"1 Fahrt übernommen."_s);
    }

    // Keyboard only: the arrow keys move in the table, Space checks the row's box in any
    // column, Tab goes on to the list of kinds.
    void keys()
    {
        TestContext t;
        FrmImport w(*t.ctx, files(t, {u"two-laps.tcx"_s, u"stop-with-pulse.gpx"_s}), nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableWidget *grid = w.grid();
        QCOMPARE(checks(w), (QStringList {u"x"_s, u"-"_s, u"x"_s}));
        grid->setFocus();
        grid->setCurrentCell(0, FrmImport::KM);
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(checks(w), (QStringList {u"-"_s, u"-"_s, u"x"_s}));
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(grid->currentColumn(), int(FrmImport::MIN));
        QCOMPARE(checks(w), (QStringList {u"-"_s, u"x"_s, u"x"_s}));
        grid->setCurrentCell(2, FrmImport::Datei);
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(checks(w), (QStringList {u"-"_s, u"x"_s, u"-"_s}));
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.findChild<QComboBox *>(u"cboArt"_s)));
    }

    // As high as its rows, where the screen has the room.
    void growsToItsRows()
    {
        TestContext t;
        QStringList paths;
        const QString from = files(t, {u"two-laps.tcx"_s}).first();
        for (int i = 0; i < 9; ++i) {
            paths << t.dir.filePath(u"fahrt%1.tcx"_s.arg(i));
            QFile::copy(from, paths.last());
        }
        FrmImport w(*t.ctx, paths, nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.grid()->rowCount(), 18);
        QVERIFY(!w.grid()->verticalScrollBar()->isVisible());
        const QRect last = w.grid()->visualItemRect(w.grid()->item(17, FrmImport::Datei));
        QVERIFY(w.grid()->viewport()->rect().contains(last));
    }

    // Through the menu: the file dialog, the diary's state, the flag, the browser afterwards.
    void menuItem()
    {
        TestContext t;
        FrmUebersicht o(*t.ctx);
        o.quit = [] {};
        t.dialogs.answerFiles(files(t, {u"two-laps.tcx"_s, u"stop-with-pulse.gpx"_s, u"midnight.gpx"_s}));
        o.show();
        QVERIFY(QTest::qWaitForWindowActive(&o));
        // The files are read behind a bar first; the preview comes after it.
        QTimer take;
        take.setInterval(5);
        connect(&take, &QTimer::timeout, this, [&take] {
            QWidget *w = QApplication::activeModalWidget();
            if (w && w->objectName() == u"frmImport"_s) {
                take.stop();
                click(w, u"cmdUebernehmen"_s);
            }
        });
        take.start();
        o.menuItem(u"mnuImportieren"_s)->trigger();
        QVERIFY(!take.isActive());
        QVERIFY(o.DBOpened());
        // The keys go to the overview again.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&o));
        QVERIFY(QApplication::focusWidget() && o.isAncestorOf(QApplication::focusWidget()));
        const auto open = t.dialogs.calls.first();
        QCOMPARE(open.kind, ScriptedDialogs::Kind::Open);
        QCOMPARE(open.request.filter, u"Fahrten (*.fit *.gpx *.tcx)|*.fit;*.gpx;*.tcx"_s);
        QCOMPARE(open.request.fileName, QDir::homePath());
        QCOMPARE(t.dialogs.lastMessage().text, u"3 Fahrten übernommen."_s);

        // The browser opens on the newest ride; the next import starts in the folder chosen last.
        std::unique_ptr<RecordWindow> browser(createFrmAltTE(*t.ctx, nullptr));
        QVERIFY(browser->refreshAndMoveLast());
        QCOMPARE(browser->control<QLineEdit>(u"txtFields(0)"_s)->text(), u"30.06.24"_s);
        t.dialogs.clear();
        o.menuItem(u"mnuImportieren"_s)->trigger(); // cancelled in the file dialog
        QCOMPARE(t.dialogs.calls.first().request.fileName, t.dir.filePath(u"geraet"_s));
        QCOMPARE(t.rows(u"SELECT COUNT(*) FROM [Rad Training]"_s), QStringList {u"3"_s});
    }

    void menuItemNeedsTheDiary()
    {
        TestContext t(false);
        FrmUebersicht o(*t.ctx);
        o.quit = [] {};
        o.menuItem(u"mnuImportieren"_s)->trigger();
        QVERIFY(t.dialogs.lastMessage().text.startsWith(u"Die Datenbank "_s));
        QCOMPARE(t.dialogs.calls.size(), 1); // no file dialog
        QVERIFY(!o.DBOpened());
    }
};

QTEST_MAIN(ImportTest)
#include "import_test.moc"
