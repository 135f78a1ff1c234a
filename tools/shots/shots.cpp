// Opens every window of the program on a small diary and writes a picture of each, at scale 1
// and 2, so a change can be looked at before it lands; lists every text a control cuts.
//
// Usage: shots [folder] [--scale N]
// Without --scale both scales run, each in a process of its own (Qt reads the scale at start).
// Pictures go to folder/scale1 and folder/scale2; the exit code is 1 when a text is cut, two
// controls overlap or a window is larger than its screen has room for. Under the offscreen
// platform the screen is a small one: 800 x 600 at scale 1, 1280 x 1024 at scale 2.

#include "cuttexts.h"

#include "app/backup.h"
#include "app/crystalreport.h"
#include "app/devicewatch.h"
#include "app/frmgeraete.h"
#include "app/frmimport.h"
#include "app/frmmaterial.h"
#include "app/frmrad.h"
#include "app/frmsikzurueck.h"
#include "app/frmteil.h"
#include "app/frmuebersicht.h"
#include "app/frmwechsel.h"
#include "app/logo.h"
#include "app/overviewcommands.h"
#include "app/reportwindow.h"
#include "app/startup.h"
#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "core/importedride.h"
#include "data/database.h"
#include "data/goalstore.h"
#include "data/materialstore.h"
#include "data/rideimport.h"
#include "data/settingsstore.h"
#include "map/frmkartealle.h"
#include "records/recordwindow.h"
#include "ride/frmfahrt.h"
#include "ride/profileview.h"
#include "search/expdb.h"
#include "training/frmbestleistungen.h"
#include "training/frmziele.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/keyguard.h"
#include "ui/screenfit.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Typed into an entry window box by box ("!" clicks a button), so the weekday, speed and
// computed boxes show what they show after a real entry.
const QHash<QString, QList<std::pair<QString, QString>>> entries = {
    {u"frmNeuTE"_s,
        {{u"!cmdAktDatum"_s, {}}, {u"Combo1"_s, u"Hausrunde"_s}, {u"cboArt"_s, u"MTB"_s},
            {u"txtFields(3)"_s, u"42,5"_s}, {u"txtFields(4)"_s, u"95"_s}, {u"txtFields(5)"_s, u"172"_s},
            {u"txtFields(6)"_s, u"Gegenwind"_s}}},
    {u"frmNeuStrecken"_s,
        {{u"txtFields(0)"_s, u"Rund um den Ammersee"_s}, {u"Combo1"_s, u"RR"_s}, {u"txtFields(2)"_s, u"85"_s},
            {u"txtFields(3)"_s, u"640"_s}}},
    {u"frmNeuRenn"_s,
        {{u"!cmdDatum"_s, {}}, {u"txtStrecke(1)"_s, u"Rund um Köln"_s}, {u"cboArt"_s, u"RR"_s},
            {u"txtZeit(2)"_s, u"110"_s}, {u"txtPlazierung(3)"_s, u"12"_s},
            {u"txtSiegerName(5)"_s, u"Müller"_s}, {u"txtSiegerZeit(6)"_s, u"100"_s}, {u"!cmdAbstand"_s, {}}}},
    {u"frmErgoTest"_s,
        {{u"!Command2"_s, {}}, {u"txtFields(1)"_s, u"Labor"_s}, {u"txtFields(3)"_s, u"400"_s},
            {u"txtFields(2)"_s, u"185"_s}, {u"txtFields(9)"_s, u"5000"_s}, {u"txtKG"_s, u"72.5"_s},
            {u"!Command1"_s, {}}}},
};

// The widest long date there is: the longest weekday in the longest month.
const QDate today(2025, 9, 11);

// Fills the diary with fixed data, so that the pictures look the same on each run. The tables must
// exist already. A statement of the first list that fails is only warned about, and the rest still
// runs.
void seed(Database &database)
{
    QSqlQuery q(database.connection());
    for (const char *sql :
        {
            "INSERT INTO Strecken VALUES ('Hausrunde', 'RR', 42.5, 300)",
            "INSERT INTO Strecken VALUES ('Rund um den Ammersee', 'RR', 85, 640)",
            "INSERT INTO Strecken VALUES ('Waldweg', 'MTB', 35.25, 420)",
            "INSERT INTO [Rad Training] VALUES ('2025-09-09', 'Waldweg', 'MTB', 35.25, 120, 171, 'matschig')",
            "INSERT INTO [Rad Training] VALUES ('2025-09-11', 'Rund um den Ammersee', 'RR', 85, 170, 182, "
            "'Gegenwind am See')",
            "INSERT INTO NeuRennen (Datum, Strecke, Art, Zeit, Plazierung, Sieger, SiegerZeit, "
            "prozentualeAbstand, Notizen) VALUES ('2025-09-11', 'Rund um Köln', 'RR', 110, 12, 'Müller', "
            "100, 10, "
            "'lang')",
            "INSERT INTO ErgoTest (Datum, Ort, maxWatt, maxPuls, V02max, aerobeSchwellePuls, "
            "aerobeSchwelleWatt, "
            "anaerobeSchwellePuls, anaerobeSchwelleWatt, KG, [Watt/KG], [V02/KG], Zustand, Notizen) VALUES "
            "('2025-09-11', 'Labor', 400, 185, 5000, 150, 250, 172, 330, 72.5, 5.52, 68.97, 'Freizeit "
            "Biker', "
            "'ausgeruht')",
        })
        if (!q.exec(QString::fromUtf8(sql)))
            qWarning("seed: %s", qPrintable(q.lastQuery()));
    // A full month for the calendar: a ride on most days, three entries on some.
    const char *const routes[] = {"RR", "MTB", "RR", "RR"};
    // Goes through the 30 days of September 2025, the month of today. The formulas below scatter
    // the values without chance.
    for (int day = 1; day <= 30; ++day) {
        // Leaves the 3rd, 10th, 17th and 24th without a ride from this loop.
        if (day % 7 == 3)
            continue;
        q.prepare(
            u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, [MIN]) VALUES (?, 'Hausrunde', ?, ?, ?)"_s);
        q.addBindValue(QDate(2025, 9, day).toString(Qt::ISODate));
        q.addBindValue(QString::fromLatin1(routes[day % 4]));
        // Gives 20 to 129.5 km, with half kilometres on odd days: day 1 has 20 + 37 + 0.5 = 57.5.
        // The minutes below run from 45 to 244, and day 1 has 45 + 53 = 98.
        q.addBindValue(20 + (day * 37) % 110 + 0.5 * (day % 2));
        q.addBindValue(45 + (day * 53) % 200);
        q.exec();
        // Adds a second ride and a race on the 5th, 15th, 20th, 25th and 30th. The 10th is a
        // multiple of 5 too, but was skipped above.
        if (day % 5 == 0) {
            q.prepare(u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES (?, 'MTB', 35.25, 120)"_s);
            q.addBindValue(QDate(2025, 9, day).toString(Qt::ISODate));
            q.exec();
            q.prepare(
                u"INSERT INTO NeuRennen (Datum, Strecke, Art) VALUES (?, 'Rund um den Ammersee', 'RR')"_s);
            q.addBindValue(QDate(2025, 9, day).toString(Qt::ISODate));
            q.exec();
        }
    }
    GoalStore goals(database);
    // The year is that of today, which is also the year run() opens the goals window on.
    goals.setYearKm(2025, 6000);
    goals.setWeekHours(8);

    // Three bikes; the racing bike's chain soon worn out, its rear tyre past its limit.
    MaterialStore material(database);
    // Saves a bike and returns the id its parts are stored under, or 0 when saving fails.
    const auto bike = [&](const QString &name, const QString &art, double startKm, const QDate &seit) {
        material::Bike b {0, name, art, startKm, seit, {}, {}};
        return material.saveBike(b).value_or(0);
    };
    // Inside this lambda bike is the id of the bike and hides the lambda of that name. An empty
    // limit means the part has none, and leaving out entfernt passes a null date for a part still
    // fitted.
    const auto part = [&](qint64 bike, const QString &name, const QDate &montiert, double carried,
                          std::optional<double> limit, const QDate &entfernt = {}) {
        material.savePart({0, bike, name, montiert, carried, limit, entfernt});
    };
    const qint64 renner = bike(u"Rennrad"_s, u"RR"_s, 12500, QDate(2023, 3, 1));
    // The old chain comes off on the day the next one goes on, so the list holds a removed part
    // next to a fitted one of the same name.
    part(renner, u"Kette"_s, QDate(2024, 9, 1), 2950, 3000, QDate(2025, 4, 2));
    part(renner, u"Kette"_s, QDate(2025, 4, 2), 2800, 3000);
    // Starts 10 km below its limit, while the front tyre with the same distance has 2010 km left.
    part(renner, u"Reifen hinten"_s, QDate(2025, 4, 2), 1990, 2000);
    part(renner, u"Reifen vorne"_s, QDate(2025, 4, 2), 1990, 4000);
    // A part without a limit, with no distance carried over.
    part(renner, u"Bremsbeläge"_s, QDate(2025, 4, 2), 0, {});
    bike(u"Winterrad"_s, u"RR Winter"_s, 0, QDate(2024, 11, 1));
    const qint64 berg = bike(u"Mountainbike"_s, u"MTB"_s, 800, QDate(2022, 5, 1));
    part(berg, u"Kette"_s, QDate(2022, 5, 1), 0, 2500);
}

// Takes the program's windows through their pictures. Each step ends in shoot(), which adds to one
// list of faults and one count; runScale prints both and takes the exit code from the list. The
// context is held by reference and must outlive the tour.
class Tour
{
public:
    Tour(AppContext &ctx, const QString &folder)
        : m_ctx(ctx)
        , m_folder(folder)
    {
        QDir().mkpath(folder);
    }

    // Pictures one window and checks its texts.
    void shoot(QWidget *w, const QString &name, const QStringList &typedBoxes = {})
    {
        // Pending layout and paint events have to run first, or the picture and the measurements
        // would show an unfinished window.
        QApplication::processEvents();
        // The name is both the file name and the start of each fault line, so it must be unique
        // within a tour: a second shot of the same name would replace the first.
        const QString file = QDir(m_folder).filePath(name + u".png"_s);
        if (!w->grab().save(file))
            m_faults << name + u": picture not written"_s;
        for (const QString &cut : shots::cutTexts(w, typedBoxes))
            m_faults << name + u" "_s + cut;
        for (const QString &overlap : shots::overlaps(w))
            m_faults << name + u" "_s + overlap;
        if (const QString large = shots::tooLarge(w); !large.isEmpty())
            m_faults << name + u": "_s + large;
        ++m_count;
    }

    void run();
    const QStringList &faults() const { return m_faults; }
    int count() const { return m_count; }

private:
    void recordWindow(RecordWindow *w, const WindowCommand &command);
    void rideWindow();
    void modalMessage(const QString &name, const std::function<void()> &open);
    void materialWindows(QWidget *owner);
    void importPreview(QWidget *owner);
    void devicesWindow(QWidget *owner);

    AppContext &m_ctx;
    QString m_folder;
    // Any entry here makes the exit code 1.
    QStringList m_faults;
    int m_count = 0;
};

// The boxes the user types into: their text is data, not the window's own.
QStringList typedBoxes(RecordWindow *w)
{
    QStringList typed;
    // Read-only boxes are filled by the window itself, so they stay out of the list and their
    // texts are checked like captions.
    for (const Binding &b : w->definition().bindings)
        if (auto *e = qobject_cast<QLineEdit *>(w->control(b.box)); e && !e->isReadOnly())
            typed << b.box;
    return typed;
}

// Plays the entries kept for this window's id into its boxes, then takes the picture. A window
// without entries is shown as it opens, because value() gives an empty list for an unknown id.
void Tour::recordWindow(RecordWindow *w, const WindowCommand &command)
{
    if (command.refreshFirst)
        w->refreshAndMoveLast();
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    for (const auto &[name, text] : entries.value(command.id)) {
        // A name with "!" in front stands for a button: "!cmdDatum" clicks cmdDatum. A name the
        // window doesn't have is passed over, here and below.
        if (name.startsWith(u'!')) {
            if (auto *b = qobject_cast<QAbstractButton *>(w->control(name.mid(1))))
                b->click();
            continue;
        }
        QWidget *box = w->control(name);
        if (!box)
            continue;
        box->setFocus(Qt::TabFocusReason); // the handlers that react to entering a box
        // Lets whatever entering the box has queued run before the text goes in, so it can't act
        // on the new text.
        QApplication::processEvents();
        setBoxText(box, text);
    }
    // Handlers that react to leaving a box would otherwise not have run for the last one. Windows
    // without entries keep their focus.
    if (QWidget *focus = QApplication::focusWidget(); focus && !entries.value(command.id).isEmpty())
        focus->nextInFocusChain()->setFocus(Qt::TabFocusReason); // leaving the last box
    shoot(w, command.id, typedBoxes(w));
    w->hide();
}

// Takes a picture of a message box whose call blocks until it is closed. The timer is set before
// open() runs and fires inside the event loop of the box, where it takes the picture and closes
// the box, so that open() returns.
void Tour::modalMessage(const QString &name, const std::function<void()> &open)
{
    // The name is captured by value because the callback may run after this function has returned,
    // namely when open() shows no box. That case is recorded as a fault.
    QTimer::singleShot(0, qApp, [this, name] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box) {
            m_faults << name + u": no message box"_s;
            return;
        }
        shoot(box, name);
        // Ends the box's own event loop. Without this open() would wait for a user for ever.
        box->close();
    });
    open();
}

// The material window on the racing bike with its worn chain chosen, and its two dialogs.
void Tour::materialWindows(QWidget *owner)
{
    auto *w = new FrmMaterial(m_ctx, owner);
    w->show();
    auto *bikes = w->findChild<QListWidget *>(u"lstRaeder"_s);
    // The row is looked up by the start of its text, so the order of the bikes in the list doesn't
    // matter.
    for (int i = 0; i < bikes->count(); ++i)
        if (bikes->item(i)->text().startsWith(u"Rennrad"_s))
            bikes->setCurrentRow(i);
    // The part has to be selected before the buttons below are clicked, since they act on the
    // chosen row.
    w->findChild<QTableWidget *>(u"grdTeile"_s)->selectRow(1);
    shoot(w, u"frmMaterial-Rennrad"_s);
    // The click has to return while the dialog is still open, because it is looked up among the
    // window's children afterwards. A dialog with an event loop of its own would stop the tour
    // here.
    w->findChild<QPushButton *>(u"cmdRadAendern"_s)->click();
    if (auto *rad = w->findChild<FrmRad *>()) {
        shoot(rad, u"frmRad"_s, {u"txtName"_s, u"txtStartKm"_s, u"txtSeit"_s, u"txtBis"_s});
        // Leaves the dialog as cancelled, so that the seeded bike isn't saved anew. The two
        // dialogs below end the same way.
        rad->reject();
    }
    w->findChild<QPushButton *>(u"cmdTeilAendern"_s)->click();
    if (auto *teil = w->findChild<FrmTeil *>()) {
        shoot(teil, u"frmTeil"_s, {u"txtMontiert"_s, u"txtKmUebernommen"_s, u"txtLimit"_s, u"txtEntfernt"_s});
        teil->reject();
    }
    w->findChild<QPushButton *>(u"cmdGewechselt"_s)->click();
    if (auto *wechsel = w->findChild<FrmWechsel *>()) {
        shoot(wechsel, u"frmWechsel"_s, {u"txtGewechselt"_s});
        wechsel->reject();
    }
    // The window was made with new, and deleting it takes the dialogs that are its children along.
    delete w;
}

// The import preview of the device fixtures: rides, a run, one already taken, one unreadable.
void Tour::importPreview(QWidget *owner)
{
    // One of the files is the Edge 530 ride that rideWindow() has stored. It shows up as already
    // taken only because run() calls rideWindow() first.
    QStringList files;
    for (const char *name : {"tests/fixtures/fit/garmin-edge-820-bike.fit",
             "tests/fixtures/fit/garmin-fenix-5-run.fit", "tests/fixtures/track/two-laps.tcx",
             "tests/fixtures/track/stop-with-pulse.gpx", "tests/fixtures/devices/garmin-edge530-ride.fit",
             "tests/fixtures/fit/activity-unexpected-eof.fit"})
        files << QString::fromUtf8(SPURWERK_SOURCE_DIR "/") + QString::fromUtf8(name);
    // The unreadable file is written for this picture only. It lies in the picture folder and is
    // removed at the end, once the preview is done with it.
    const QString broken = QDir(m_folder).filePath(u"kaputt.gpx"_s);
    QFile damaged(broken);
    if (damaged.open(QIODevice::WriteOnly))
        damaged.write("<gpx><trk>");
    damaged.close();
    // Puts the damaged file in fourth place, between the readable ones rather than at the end.
    files.insert(3, broken);
    FrmImport preview(m_ctx, files, owner);
    preview.show();
    shoot(&preview, preview.objectName());
    QFile::remove(broken);
}

// "Geräte und Ordner" with two folders watched, one of them deep.
void Tour::devicesWindow(QWidget *owner)
{
    SettingsStore settings(m_ctx.database);
    // The folders are one setting, separated by line breaks, and must be stored before the window
    // is created. The long second path shows how the window copes with a text wider than usual.
    if (!settings.setValue(DeviceWatch::foldersKey(),
            u"/home/radler/Fahrten\n/home/radler/Dokumente/Training/Vom Radcomputer kopiert/2025"_s))
        m_faults << u"frmGeraete: the folders could not be stored"_s;
    FrmGeraete window(m_ctx, owner);
    window.show();
    shoot(&window, window.objectName());
}

// The order matters in places. The windows of the loop come before rideWindow(), so they show the
// seeded data alone; importPreview() needs the ride stored there; and the backup step closes the
// database, so it comes after the windows that read the diary.
void Tour::run()
{
    Logo logo;
    logo.show();
    shoot(&logo, u"Logo"_s);
    logo.hide();

    FrmUebersicht overview(m_ctx);
    // Replaces what the overview does on quitting with nothing, so that it can't end the tour.
    overview.quit = [] {};
    overview.show();
    shoot(&overview, overview.objectName());
    for (QAction *a : overview.menuBar()->actions()) {
        if (QMenu *menu = a->menu()) {
            // popup() returns at once, unlike exec(), so the open menu can be pictured and hidden
            // again.
            menu->popup(overview.mapToGlobal(QPoint(0, 0)));
            shoot(menu, overview.objectName() + u"-"_s + menu->objectName());
            menu->hide();
        }
    }

    for (const WindowCommand &command : overview::windowCommands()) {
        QWidget *w = command.create(m_ctx, &overview);
        // Record windows have entries to type and boxes to leave out of the check. The others are
        // pictured just as they open.
        if (auto *records = qobject_cast<RecordWindow *>(w)) {
            recordWindow(records, command);
        } else {
            w->show();
            shoot(w, command.id);
            w->close();
        }
        // Each window goes before the next is created, so they don't pile up as children of the
        // overview.
        delete w;
    }

    FrmZiele goals(m_ctx, today.year(), &overview);
    goals.show();
    shoot(&goals, goals.objectName());
    goals.hide();
    rideWindow();
    materialWindows(&overview);
    importPreview(&overview);
    devicesWindow(&overview);

    CrystalReport report(m_ctx, &overview);
    report.setInstalledFolder(QString::fromUtf8(SPURWERK_SOURCE_DIR "/reports"));
    QSet<QString> shown;
    for (const ReportCommand &c : overview::reportCommands()) {
        // Several commands may share a template. The picture is named after the template, so one
        // for each is enough and a second would replace the first.
        if (shown.contains(c.templateName))
            continue;
        shown.insert(c.templateName);
        runReport(m_ctx, report, c.templateName, c.title);
        // There is no window to picture when the report didn't open one.
        if (ReportWindow *w = report.lastWindow()) {
            shoot(w, u"Bericht-"_s + QFileInfo(c.templateName).baseName());
            w->close();
        }
    }

    {
        // A backup to put back, as "&Datensicherung" makes it.
        const QString sik = m_ctx.database.backupFolder();
        QDir().mkpath(sik);
        // The database is closed before its file is copied, so that the copy is complete and no
        // open connection gets in the way.
        m_ctx.database.close();
        // The copy gets the name a backup of today has, with the ending .mdb.
        QFile::copy(m_ctx.database.path(), QDir(sik).filePath(backup::baseName(today) + u".mdb"_s));
        FrmSikZurueck restore(m_ctx, &overview);
        restore.show();
        shoot(&restore, restore.objectName());
        restore.close();
    }

    // The context's dialogs only record their calls and show nothing, so real ones are needed for
    // pictures of message boxes.
    QtDialogs dialogs;
    modalMessage(u"Meldung-Beenden"_s, [&] {
        dialogs.message(&overview, u"Willst Du Spurwerk tatsächlich beenden?"_s, QString(), MsgButtons::YesNo,
            MsgIcon::Question);
    });
    modalMessage(u"Meldung-Achtung"_s, [&] {
        dialogs.message(
            &overview, u"Bitte KM eingeben"_s, u"Achtung"_s, MsgButtons::OkCancel, MsgIcon::Question);
    });
    QFileDialog files(&overview, u"Öffnen"_s, m_ctx.paths.dataDir(),
        QtDialogs::qtFilter(u"Gewichtsdateien (*.bmi)|*.bmi|Alle Dateien (*.*)|*.*"_s));
    // A native dialog isn't drawn by Qt and couldn't be grabbed. The option has to be set before
    // the dialog is shown.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    shoot(&files, u"Dateidialog"_s);
    files.close();
    QLineEdit box(&overview);
    // The caller owns the menu Qt creates here. It is declared after the box and is therefore
    // destroyed before it.
    std::unique_ptr<QMenu> context(box.createStandardContextMenu());
    context->popup(QPoint(0, 0));
    shoot(context.get(), u"Textfeld-Kontextmenue"_s);
}

// The ride of the Edge 530 in the device fixtures: the window, a selected climb, the window on
// an 800 x 600 screen, and its printout as a PDF beside the pictures.
void Tour::rideWindow()
{
    QList<ImportedRide> rides;
    for (const ImportRow &row :
        rowsOfFile(QString::fromUtf8(SPURWERK_SOURCE_DIR "/tests/fixtures/devices/garmin-edge530-ride.fit")))
        if (row.hasRide())
            rides.append(row.ride);
    // The fixture has to hold exactly one ride. If it doesn't, or storing fails, one fault is
    // noted and the remaining pictures of this function are left out.
    if (rides.size() != 1 || !rideimport::store(m_ctx.database, rides, u"RR"_s)) {
        m_faults << u"frmFahrt: the Edge 530 ride could not be imported"_s;
        return;
    }
    QSqlQuery q(m_ctx.database.connection());
    // The ride stored last has the highest rowid. The -1 below stands for no ride found.
    q.exec(u"SELECT max(rowid) FROM [Rad Training]"_s);
    const qint64 ride = q.next() ? q.value(0).toLongLong() : -1;

    // This window gets a context of its own with the real printer, set to write a PDF. It shares
    // the database and dialogs with the rest of the tour, whose printer only records.
    QtPrinter pdf;
    pdf.setForcePdf(true);
    AppContext pdfContext(m_ctx.paths, m_ctx.database, m_ctx.dialogs, pdf);
    FrmFahrt w(pdfContext, ride);
    // The window lives on the stack, so closing it must not delete it. The same holds for the two
    // windows further down.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    shoot(&w, w.objectName());
    // The climb to the highest point: from the lowest sample before it.
    const Recording &r = w.recording();
    // Finds the first highest sample, then the first lowest one before it. For the heights 200,
    // 180, 260, 320, 320 top is 3 and foot is 1; without heights both stay 0.
    qsizetype top = 0;
    for (qsizetype i = 0; i < r.altitude.size(); ++i)
        if (r.altitude[i] > r.altitude[top])
            top = i;
    qsizetype foot = 0;
    for (qsizetype i = 0; i < top; ++i)
        if (r.altitude[i] < r.altitude[foot])
            foot = i;
    w.selectStretch(foot, top);
    // Sets the marker halfway between the two indexes, so for 1 and 3 at sample 2.
    w.profile()->setMarker((foot + top) / 2);
    shoot(&w, w.objectName() + u"-Anstieg"_s);
    // Calls the handler of the print button directly. The PDF is written when it returns, and its
    // path is empty if nothing was printed.
    w.cmdDrucken_Click();
    if (pdf.pdfWritten().isEmpty())
        m_faults << u"frmFahrt: no PDF printed"_s;
    else
        QFile::copy(pdf.pdfWritten(), QDir(m_folder).filePath(u"frmFahrt-Druck.pdf"_s));
    // Asks for a size of 780 x 540, the small screen less 20 and 60, and lets screenfit decide
    // what the window really gets.
    w.resize(screenfit::within(&w, QSize(800 - 20, 600 - 60)));
    shoot(&w, w.objectName() + u"-800x600"_s);
    if (auto *laps = w.findChild<QTabWidget *>(u"tabRunden"_s)) {
        // The check skips hidden pages, so the second tab gets a shot of its own.
        laps->setCurrentIndex(1);
        shoot(&w, w.objectName() + u"-Anstiege"_s);
    }
    w.close();

    // The windows over every ride, with this ride in them (the tour's first shots show an
    // empty diary): its bests, and its track on the map of every ride.
    FrmBestleistungen bests(m_ctx);
    bests.setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto *alles = bests.findChild<QAbstractButton *>(u"optSpanne(3)"_s))
        alles->click(); // the ride is older than the spans shown first
    bests.show();
    shoot(&bests, bests.objectName() + u"-Edge530"_s);
    bests.hide();
    FrmKarteAlle all(m_ctx);
    all.setAttribute(Qt::WA_DeleteOnClose, false);
    // The period is chosen before the window is shown, so its first picture already covers all
    // rides.
    all.findChild<QComboBox *>(u"cboZeitraum"_s)->setCurrentIndex(1); // "alle"
    all.show();
    shoot(&all, all.objectName() + u"-Edge530"_s);
    all.hide();
}

// The offscreen platform tells of every window feature it lacks; those lines hide the list of cut texts.
QtMessageHandler previousHandler = nullptr;

// Drops the messages that start with this text and passes the others on to the handler that was
// there before, or to stderr if there was none.
void quietPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(u"This plugin does not support"_s))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(message));
}

// Runs the whole tour at one scale and returns 0 without faults, 1 with any. Scale factor and
// platform are read when QApplication is created, so both variables must be set before that, and a
// process can run only one scale.
int runScale(int scale, const QString &folder, int argc, char **argv)
{
    previousHandler = qInstallMessageHandler(quietPlatform);
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    // A small screen of the scale: what fits there fits every screen.
    QTemporaryDir screenDir;
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // A platform the caller has chosen is kept. Only the offscreen one, which is also the default
    // here, gets the small screen.
    if (platform.isEmpty() || platform == u"offscreen"_s) {
        // The size is in device pixels: scale 2 gives 1280 x 1024, which the scale factor turns
        // into 640 x 512 for the windows.
        const QSize screen = scale == 1 ? QSize(800, 600) : QSize(640 * scale, 512 * scale);
        QFile config(screenDir.filePath(u"screen.json"_s));
        if (config.open(QIODevice::WriteOnly))
            config.write(uR"({"screens": [{"name": "klein", "x": 0, "y": 0, "width": %1, "height": %2,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"_s.arg(screen.width())
                             .arg(screen.height())
                             .toUtf8());
        // The file must be fully written before QApplication starts the platform that reads it,
        // and screenDir has to live until then.
        config.close();
        qputenv("QT_QPA_PLATFORM", (u"offscreen:configfile="_s + config.fileName()).toLocal8Bit());
    }
    QApplication app(argc, argv);
    installFontSubstitutions();
    installKeyGuard(app);
    installQtGerman();

    // Data and program folder lie in a temporary folder that vanishes at the end, so no real diary
    // is touched.
    QTemporaryDir dir;
    Paths paths(dir.filePath(u"Spur"_s), dir.filePath(u"programm"_s));
    QDir().mkpath(paths.dataDir());
    QDir().mkpath(paths.programDir());
    Database database(paths.resolve(AppContext::diaryWindowsPath()));
    // Creates the tables that seed() writes to.
    database.createIfMissing();
    seed(database);
    // Questions and messages are recorded instead of shown, so none of them halts the tour. They
    // are printed at the end.
    ScriptedDialogs scripted;
    RecordingPrinter printer;
    AppContext ctx {paths, database, scripted, printer};
    // A fixed date keeps calendars and date boxes the same on each run.
    ctx.today = [] { return today; };
    startup::prepareDataFolder(ctx);

    Tour tour(ctx, QDir(folder).filePath(u"scale%1"_s.arg(scale)));
    tour.run();
    QTextStream out(stdout);
    out << "scale " << scale << ": " << tour.count() << " pictures in " << QDir(folder).absolutePath()
        << "/scale" << scale << "\n";
    for (const QString &f : tour.faults())
        out << "  fault: " << f << "\n";
    for (const ScriptedDialogs::Call &c : scripted.calls)
        out << "  message on the way: " << c.text << "\n";
    // Only faults decide the exit code. The messages listed above are for reading.
    return tour.faults().isEmpty() ? 0 : 1;
}

} // namespace

// Without a scale the program starts itself once for each scale and passes the folder on. With one
// it does the work in this process.
int main(int argc, char **argv)
{
    QString folder = u"shots"_s;
    int scale = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A value that isn't a number gives 0, which counts as no scale at all.
        if (arg == u"--scale"_s && i + 1 < argc)
            scale = QString::fromLocal8Bit(argv[++i]).toInt();
        else
            folder = arg;
    }
    if (scale > 0)
        return runScale(scale, folder, argc, argv);

    // Needed for applicationFilePath() below. No window is opened in this process.
    QCoreApplication app(argc, argv);
    int result = 0;
    for (int s : {1, 2}) {
        const int code = QProcess::execute(
            QCoreApplication::applicationFilePath(), {folder, u"--scale"_s, QString::number(s)});
        // Keeps the highest code, so a fault at scale 1 still counts after scale 2 has run without
        // any.
        result = std::max(result, code);
    }
    return result;
}
