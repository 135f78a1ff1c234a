// Goes the ways a rider went in the first week of real use, on the real window system, and
// writes a picture and a line for every step: notes typed with Ctrl+End in every browser, a
// diary made read-only and writable again while a window is open, a route changed with the
// arrow keys, a report on a diary with other kinds of bikes, a backup put back, the
// program started twice (and again after the first copy was killed), the larger windows on
// the screen at hand, and an import, the calendar, the ride window and the form's dates by
// keyboard alone.
//
// Usage: xvfb-run -s "-screen 0 1280x1024x24" walk <folder> [program] [--nur=step,...]
// Steps: notizen, schreibgeschuetzt, strecke, bericht, sicherung, zweimal, bildschirm, tasten, karte,
// geraete.
// `program` is the built spurwerk, for the steps with two copies; QT_SCALE_FACTOR applies.
// Message boxes are the program's own (QtDialogs): each is pictured and answered with its
// default button unless the step names another. Read-only needs a tmpfs of its own, that is root; otherwise
// it is left out.

#include "app/backup.h"
#include "app/crystalreport.h"
#include "app/devicewatch.h"
#include "app/frmgeraete.h"
#include "app/frmimport.h"
#include "app/frmmaterial.h"
#include "app/frmsikzurueck.h"
#include "app/frmuebersicht.h"
#include "app/reportwindow.h"
#include "app/startup.h"
#include "common/mbtilesfile.h"
#include "common/recordingprinter.h"
#include "common/tileserver.h"
#include "core/maptiles.h"
#include "data/database.h"
#include "data/rideimport.h"
#include "map/frmkarte.h"
#include "map/frmkartealle.h"
#include "map/mapsource.h"
#include "map/tileclient.h"
#include "records/records_renn.h"
#include "records/records_rides.h"
#include "records/recordwindow.h"
#include "ride/frmfahrt.h"
#include "ride/profileview.h"
#include "ride/trackview.h"
#include "training/frmform.h"
#include "training/frmkalender.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/keyguard.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One stream serves every step, and each line ends with Qt::endl, which flushes. What was logged
// before a hang or a crash is therefore already on stdout.
QTextStream out(stdout);

// Keeps the picture folder and one running number for all steps, so the file names sort in the
// order walked even when a step adds or leaves out a picture. The log lines go through the static
// say(), which needs no Walk and can therefore be used by Diary and open() too.
class Walk
{
public:
    explicit Walk(const QString &folder)
        : m_folder(folder)
    {
        // Saving an image does not create folders, so the folder has to be there before the first
        // picture.
        QDir().mkpath(folder);
    }

    // "07-frmAltTE-Notiz.png": the steps in the order walked.
    QString fileName(const QString &name)
    {
        // Counts up before it is used, so the first picture is 01. The padding only fills up to
        // two digits: 7 becomes "07", 100 stays "100". Each call uses up a number, so call it once
        // per file saved.
        return QString::number(++m_step).rightJustified(2, u'0') + u"-"_s + name + u".png"_s;
    }

    // Renders the widget itself rather than the screen: no window frame, and nothing lying on top
    // of it. Use screen() when the frame or the windows of another process matter.
    void picture(QWidget *w, const QString &name)
    {
        // Pending layouts and repaints are worked off first, then 50 ms more are given, so that
        // the keys just sent are visible in the picture.
        QApplication::processEvents();
        QTest::qWait(50);
        w->grab().save(QDir(m_folder).filePath(fileName(name)));
    }

    // For pages painted off the screen, which no widget shows. They share the numbering with the
    // other pictures.
    void image(const QImage &image, const QString &name)
    {
        image.save(QDir(m_folder).filePath(fileName(name)));
    }

    // Takes the root window: frames, several windows at once and those of other processes are all
    // in it. That is why the steps that start the real program use this and not picture().
    void screen(const QString &name)
    {
        QTest::qWait(200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(m_folder).filePath(fileName(name)));
    }

    // The next message box is pictured, told in the log and answered with its default button.
    // Answers with the button captioned `button`, else with the box's default button.
    void answerNextBox(const QString &name, const QString &button = {})
    {
        // Has to be called before the action that opens the box: a modal box holds up its caller,
        // and the timer then fires inside the box's own event loop. It looks just once, after 300
        // ms; a box that opens later is logged as missing and gets no answer from here.
        QTimer::singleShot(300, [this, name, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                say(name + u": no message box"_s);
                return;
            }
            picture(box, name);
            // Line breaks in the text become " / ", so that one box stays one line in the log.
            say(name + u": \""_s + box->text().replace(u"\n"_s, u" / "_s) + u"\""_s);
            // Captions carry the "&" of their shortcut key, so it is taken out before comparing:
            // "&Nein" matches "Nein". If no button has the caption, the default button below is
            // pressed, so a wrong caption does not leave the box open.
            for (QAbstractButton *b : box->buttons())
                if (!button.isEmpty() && b->text().remove(u'&') == button) {
                    b->click();
                    return;
                }
            // A box without a default button is accepted instead; left open, it would hold up the
            // step for good.
            if (QAbstractButton *b = box->defaultButton())
                b->click();
            else
                box->accept();
        });
    }

    static void say(const QString &line) { out << "  " << line << Qt::endl; }

private:
    QString m_folder;
    int m_step = 0;
};

// A complete diary in a folder of its own, with everything the windows need to run on it. The
// context is built from the other members and declared last, so it is destroyed first, before the
// database it was made with. Windows opened on a Diary have to be gone before it is.
struct Diary
{
    explicit Diary(const QString &dataDir)
        : paths(dataDir, dataDir + u"/programm"_s)
    {
        // Both folders have to exist before the database file can be created in one of them.
        QDir().mkpath(paths.dataDir());
        QDir().mkpath(paths.programDir());
        // The order counts: the database is created and knows its backup folder before the context
        // is built from it, and startup's preparation of the data folder needs that context.
        database = std::make_unique<Database>(paths.resolve(AppContext::diaryWindowsPath()));
        database->createIfMissing();
        database->setBackupFolder(paths.resolve(u"C:\\Spur\\sik"_s));
        ctx = std::make_unique<AppContext>(AppContext {paths, *database, dialogs, printer});
        startup::prepareDataFolder(*ctx);
    }

    // Seeds the diary over the writable connection. A statement that fails is logged and the rest
    // still run, so a wrong seed shows up in the log rather than ending the walk.
    void exec(const QStringList &statements)
    {
        QSqlQuery q(database->connection());
        for (const QString &s : statements)
            if (!q.exec(s))
                Walk::say(u"seed failed: "_s + s);
    }

    // Gives the first column of each row, joined with ", "; to see more columns, callers put them
    // together in the SQL with ||. An empty text means no rows or a failed query, the two are not
    // told apart.
    QString rows(const QString &sql)
    {
        QSqlQuery q(database->readOnlyConnection());
        QStringList all;
        if (q.exec(sql))
            while (q.next())
                all << q.value(0).toString();
        return all.join(u", "_s);
    }

    Paths paths;
    std::unique_ptr<Database> database;
    QtDialogs dialogs;
    RecordingPrinter printer;
    std::unique_ptr<AppContext> ctx;
};

// Takes ownership of the window and waits until it is active, because Qt gives the keyboard focus
// only within the active window. If that does not happen in time, it is logged and the step goes
// on, so later lines about keys have to be read with that in mind.
std::unique_ptr<RecordWindow> open(RecordWindow *w)
{
    std::unique_ptr<RecordWindow> window(w);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        Walk::say(window->objectName() + u": not active"_s);
    return window;
}

// Ctrl+End has to move the cursor within the note and not move to another record. With the cursor
// at the start, the middle note should become "Anfang Notiz vom 2026-05-02 Ende"; if the browser
// took the keys for itself, " Ende" would turn up in another note or nowhere.
void notesWithCtrlEnd(Walk &walk, const QString &data)
{
    out << "Notes typed with Ctrl+End in every browser" << Qt::endl;
    // The browsers differ only in their factory, their table and the name of the notes field, so
    // one loop can walk them all. A further browser needs a factory with this same signature.
    struct Browser
    {
        const char *name;
        RecordWindow *(*create)(AppContext &, QWidget *);
        QString table;
        QString notes;
    };
    const QList<Browser> browsers {{"frmAltTE", createFrmAltTE, u"Rad Training"_s, u"txtFields(6)"_s},
        {"frmaltRenn", createFrmaltRenn, u"NeuRennen"_s, u"txtFields(4)"_s},
        {"frmaltErgo", createFrmaltErgo, u"ErgoTest"_s, u"Text7"_s}};
    for (const Browser &b : browsers) {
        // Each browser gets a new diary, so no note typed in one can show up in the log of the
        // next.
        Diary d(data + u"/"_s + QString::fromLatin1(b.name));
        // Three days, so that the record edited below has a neighbour on either side. %2 stands
        // twice in the statement and is filled with the same day both times.
        for (const QString &day : {u"2026-05-01"_s, u"2026-05-02"_s, u"2026-05-03"_s})
            d.exec({u"INSERT INTO [%1] (Datum, Notizen) VALUES ('%2', 'Notiz vom %2')"_s.arg(b.table, day)});
        // Going to the last record and one back lands on the middle one of the three; at either
        // end, a wrong move to the first or last record could go unnoticed.
        auto w = open(b.create(*d.ctx, nullptr));
        w->refreshAndMoveLast();
        w->data().movePrevious();
        auto *notes = w->control<QPlainTextEdit>(b.notes);
        notes->setFocus();
        QTest::keyClicks(notes, u"Anfang "_s);
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(notes, u" Ende"_s);
        walk.picture(w.get(), QString::fromLatin1(b.name) + u"-Notiz"_s);
        // Closing has to store the edited note; the line logged next is read from the database and
        // not from the window.
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        Walk::say(QString::fromLatin1(b.name) + u": "_s
            + d.rows(u"SELECT Notizen FROM [%1] ORDER BY rowid"_s.arg(b.table)));
    }
}

// Tries what happens to a ride typed while the diary cannot be written, and whether the same
// window can store it later. The write protection is a real read-only file system, because root
// may write to files whose mode forbids it.
void readOnlyAndWritableAgain(Walk &walk, const QString &data)
{
    out << "The diary read-only, then writable again, with the window open" << Qt::endl;
    QDir().mkpath(data);
    // True only for exit code 0; a mount program that cannot be started gives a negative number
    // and so counts as failed too. Without root the condition below stops before mount is tried at
    // all.
    const auto mount = [&](const QStringList &args) { return QProcess::execute(u"mount"_s, args) == 0; };
    if (geteuid() != 0 || !mount({u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=4m"_s, u"tmpfs"_s, data})) {
        Walk::say(u"left out: a tmpfs of its own needs root"_s);
        return;
    }
    {
        // The block makes sure that the window and then the diary are destroyed before the file
        // system under them is taken away.
        Diary d(data + u"/Spur"_s);
        // A file system with a file open for writing cannot be made read-only, so the database has
        // to be closed before the remount.
        d.database->close();
        mount({u"-o"_s, u"remount,ro"_s, data});
        auto w = open(createFrmNeuTE(*d.ctx, nullptr));
        QTest::mouseClick(w->control<QPushButton>(u"cmdAktDatum"_s), Qt::LeftButton);
        // Kilometres and minutes are typed as a rider would, with a decimal comma, so the form has
        // something that needs storing.
        for (const auto &[box, text] :
            {std::pair {u"txtFields(3)"_s, u"42,5"_s}, {u"txtFields(4)"_s, u"95"_s}}) {
            w->control(box)->setFocus();
            QTest::keyClicks(w->control(box), text);
        }
        // "Nein": the window stays open with what was typed, to be stored once the diary can be written.
        walk.answerNextBox(u"schreibgeschuetzt"_s, u"Nein"_s);
        // The click returns only once the message box is answered, which is why the answer is
        // armed before it.
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        walk.picture(w.get(), u"frmNeuTE-nach-Meldung"_s);
        mount({u"-o"_s, u"remount,rw"_s, data});
        // Should the store still be refused, the message is pictured and answered, not waited on.
        walk.answerNextBox(u"schreibgeschuetzt-wieder"_s);
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        // No ride was seeded, so nothing after "rides:" means that nothing was stored, and a
        // number there can only come from the window.
        Walk::say(u"window %1 after the second \"Beenden\"; rides: %2"_s.arg(
            w->isVisible() ? u"still open"_s : u"closed"_s,
            d.rows(u"SELECT KM || ' km' FROM [Rad Training]"_s)));
    }
    // The lazy unmount detaches the folder even if something still holds a file in it, so the
    // temporary folder can be removed at the end.
    QProcess::execute(u"umount"_s, {u"-l"_s, data});
}

// The three routes differ in length, and one also in kind, so the log shows whether the other
// fields followed the selection: "Talsperre" belongs with RR and 62.5 km, "Waldweg" with MTB and
// 48.
void routeByArrowKeys(Walk &walk, const QString &data)
{
    out << "A route changed with the arrow keys" << Qt::endl;
    Diary d(data);
    d.exec({u"INSERT INTO Strecken VALUES ('Hausrunde', 'RR', 35, 300)"_s,
        u"INSERT INTO Strecken VALUES ('Talsperre', 'RR', 62.5, 700)"_s,
        u"INSERT INTO Strecken VALUES ('Waldweg', 'MTB', 48, 420)"_s});
    auto w = open(createFrmNeuTE(*d.ctx, nullptr));
    auto *routes = w->control<QComboBox>(u"Combo1"_s);
    routes->setFocus();
    // Sent to the closed box: Down then changes the selection directly, without the list ever
    // being opened.
    QTest::keyClick(routes, Qt::Key_Down);
    QTest::keyClick(routes, Qt::Key_Down);
    walk.picture(w.get(), u"frmNeuTE-Strecke"_s);
    Walk::say(u"route \"%1\": Art \"%2\", KM \"%3\""_s.arg(routes->currentText(),
        w->control<QComboBox>(u"cboArt"_s)->currentText(), w->control<QLineEdit>(u"txtFields(3)"_s)->text()));
    // Gives up the entry begun by the selection instead of storing it. This step arms no answer,
    // so a question on closing would be left standing.
    w->data().cancelUpdate();
}

// Four kinds spread over two months: March has 40 + 60 = 100 km, April 25 + 30 = 55, together 155.
// The picture of the report can be checked against these sums.
void reportWithOtherKinds(Walk &walk, const QString &data)
{
    out << "The km report on a diary with other kinds" << Qt::endl;
    Diary d(data);
    d.exec({u"INSERT INTO [Rad Training] (Datum, Art, KM, MIN) VALUES ('2026-03-02', 'RR', 40, 80)"_s,
        u"INSERT INTO [Rad Training] (Datum, Art, KM, MIN) VALUES ('2026-03-09', 'GA1', 60, 150)"_s,
        u"INSERT INTO [Rad Training] (Datum, Art, KM, MIN) VALUES ('2026-04-11', 'KB', 25, 60)"_s,
        u"INSERT INTO [Rad Training] (Datum, Art, KM, MIN) VALUES ('2026-04-12', 'MTB', 30, 90)"_s});
    CrystalReport report(*d.ctx, nullptr);
    // The path is fixed when the walk is built, so the report files are read from the source tree,
    // which has to be present where it runs.
    report.setInstalledFolder(QString::fromUtf8(SPURWERK_SOURCE_DIR "/reports"));
    runReport(*d.ctx, report, u"KMg.rpt"_s, u"KM - Bericht / Grafik"_s);
    if (ReportWindow *w = report.lastWindow()) {
        // Nine tenths of the free screen area, so the report is large enough to read and still
        // fits whatever screen is used.
        w->resize(w->screen()->availableSize() * 0.9);
        walk.picture(w, u"Bericht-KMg"_s);
        w->close();
        Walk::say(u"report shown"_s);
    } else {
        Walk::say(u"no report window"_s);
    }
}

// The backup is taken between two rides. Before the restore the log should say 40 and 55,
// afterwards only 40: the ride added after the copy has to be gone.
void backupPutBack(Walk &walk, const QString &data)
{
    out << "A backup put back" << Qt::endl;
    Diary d(data);
    d.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('2026-05-01', 40, 80)"_s});
    // Closed first, so that the file copied below is complete and has nothing pending.
    d.database->close();
    QDir().mkpath(d.database->backupFolder());
    // The name comes from the program's own naming function, so the restore window meets a backup
    // named like any other.
    QFile::copy(d.database->path(),
        QDir(d.database->backupFolder()).filePath(backup::baseName(QDate(2026, 5, 1)) + u".mdb"_s));
    d.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('2026-05-02', 55, 100)"_s});
    Walk::say(u"rides before: "_s + d.rows(u"SELECT KM FROM [Rad Training]"_s));
    FrmSikZurueck restore(*d.ctx, nullptr);
    restore.show();
    walk.picture(&restore, u"frmSikZurueck"_s);
    walk.answerNextBox(u"zurueckholen-Frage"_s);
    // Two boxes follow each other during one click. The first answer looks after 300 ms, the
    // second is armed at 900 and looks at 1200, when the question should be gone and the result on
    // show. Changing one of these times means checking the others, also the wait of 1500 below.
    QTimer::singleShot(900, [&walk] { walk.answerNextBox(u"zurueckgeholt"_s); });
    QTest::mouseClick(restore.findChild<QPushButton *>(u"cmdZurueckholen"_s), Qt::LeftButton);
    QTest::qWait(1500);
    Walk::say(u"rides after: "_s + d.rows(u"SELECT KM FROM [Rad Training]"_s));
    // One copy was put there by this step; any further file was made by the restore itself.
    Walk::say(u"copies in sik: "_s + QDir(d.database->backupFolder()).entryList(QDir::Files).join(u", "_s));
}

// Starts the built program itself, since two copies getting in each other's way needs separate
// processes. All copies get the same HOME and so meet over the same diary, away from that of the
// user running the walk.
void twoCopies(Walk &walk, const QString &home, const QString &program)
{
    out << "The program started twice" << Qt::endl;
    if (program.isEmpty() || !QFile::exists(program)) {
        Walk::say(u"left out: no program given"_s);
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    // waitForStarted() only means that the process exists, not that its window is up; hence the
    // fixed waits before the pictures.
    const auto start = [&](QProcess &p) {
        p.setProcessEnvironment(env);
        p.start(program, {});
        p.waitForStarted();
    };
    QProcess first, second, third;
    start(first);
    QTest::qWait(4000);
    walk.screen(u"erste-Kopie"_s);
    start(second);
    // Both outcomes are accepted and logged: the second copy may end by itself within 8 seconds or
    // go on running. In the second case it is killed below, so that it cannot disturb the start
    // after the crash.
    const bool ended = second.waitForFinished(8000);
    Walk::say(u"second copy: %1"_s.arg(
        ended ? u"ended with %1"_s.arg(second.exitCode()) : u"still running (read-only?)"_s));
    walk.screen(u"zweite-Kopie"_s);
    if (!ended)
        second.kill();
    first.kill(); // as a crash: its lock stays behind
    // The first copy has to be really gone before the third starts, otherwise that would be one
    // more second copy and not a start after a crash.
    first.waitForFinished();
    start(third);
    QTest::qWait(4000);
    walk.screen(u"nach-Absturz-neu-gestartet"_s);
    Walk::say(u"third copy after the crash: %1"_s.arg(
        third.state() == QProcess::Running ? u"running"_s : u"ended"_s));
    third.kill();
    third.waitForFinished();
}

QString fixture(const QString &name)
{
    return QString::fromUtf8(SPURWERK_SOURCE_DIR "/tests/fixtures/") + name;
}

// Runs `act` on the modal window of that kind once it is open (looking for ten seconds).
template <class T>
void whenModal(const std::function<void(T *)> &act)
{
    // Lives on the heap because this function returns before the window opens. For the same
    // reason, whatever `act` holds by reference has to be alive when it runs. Call this before the
    // action that opens the window, as with answerNextBox(); the timer goes on ticking in the
    // event loops of modal windows.
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs: `act` usually takes pictures and so lets events through,
            // and a timer still ticking would run it again on the same window.
            timer->stop();
            timer->deleteLater();
            // Each waiter looks only for its own type, so several can be armed at once and in any
            // order.
            act(w);
        } else if (++*tries > 100) {
            // One look every 100 ms, given up at the 101st miss, a little over ten seconds. The
            // time counts from the call, so it includes windows that come before the one waited
            // for.
            timer->stop();
            timer->deleteLater();
            Walk::say(QString::fromLatin1(T::staticMetaObject.className()) + u" did not open"_s);
        }
    });
    timer->start(100);
}

// Tells in words where the next key would go, also when nothing has the focus or no window of the
// walk is active.
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *active = QApplication::activeWindow();
    return u"focus on %1 in %2"_s.arg(
        focus ? focus->objectName() : u"nothing"_s, active ? active->objectName() : u"no window"_s);
}

// Stores a real recording as a ride of kind RR and returns its row. The highest rowid is taken as
// the newest; on an empty diary the text is empty and the result 0. If storing fails, the number
// is that of an earlier ride, so mind the log line.
qint64 importedRide(Diary &d)
{
    QList<ImportedRide> rides;
    // Rows of the file without a ride are passed over, since only rides can be stored.
    for (const ImportRow &row : rowsOfFile(fixture(u"devices/garmin-edge530-ride.fit"_s)))
        if (row.hasRide())
            rides << row.ride;
    if (!rideimport::store(*d.database, rides, u"RR"_s))
        Walk::say(u"the Edge 530 ride could not be imported"_s);
    return d.rows(u"SELECT max(rowid) FROM [Rad Training]"_s).toLongLong();
}

void windowsOnTheScreen(Walk &walk, const QString &data)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The free area leaves out panels and docks, where there are any, so a window has to fit
    // beside them too.
    const QRect free = screen->availableGeometry();
    out << "The larger windows on a screen of " << free.width() << " x " << free.height() << " (scale "
        << qgetenv("QT_SCALE_FACTOR") << ")" << Qt::endl;
    Diary d(data);
    d.exec({u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-12-02', 'RR', 42.5, 90)"_s,
        u"INSERT INTO NeuRennen (Datum, Strecke, Art) VALUES ('2026-12-02', 'Rund um den Ammersee', 'RR')"_s});
    const qint64 ride = importedRide(d);
    const auto look = [&](QWidget *w, const QString &name) {
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowExposed(w))
            Walk::say(name + u": not shown"_s);
        walk.screen(name);
        // Measured with title bar and borders. contains() wants the whole frame inside: on a free
        // area 1280 wide, a frame 700 wide at x = 600 ends at 1300 and fails by 20 pixels.
        const QRect frame = w->frameGeometry();
        Walk::say(u"%1: %2 x %3 with its frame at %4,%5: %6"_s.arg(name)
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(free.contains(frame) ? u"on the screen"_s : u"LARGER THAN THE SCREEN"_s));
        w->close();
    };
    FrmUebersicht overview(*d.ctx);
    // An empty function in place of the real one, so whatever the overview ends through it does
    // not end the walk.
    overview.quit = [] {};
    look(&overview, u"frmUebersicht"_s);
    look(new FrmKalender(*d.ctx), u"frmKalender"_s);
    look(new FrmMaterial(*d.ctx, nullptr), u"frmMaterial"_s);
    {
        FrmImport preview(*d.ctx,
            {fixture(u"fit/garmin-edge-820-bike.fit"_s), fixture(u"track/two-laps.tcx"_s),
                fixture(u"devices/garmin-edge530-ride.fit"_s), fixture(u"fit/activity-unexpected-eof.fit"_s)},
            nullptr);
        look(&preview, u"frmImport"_s);
    }
    look(new FrmFahrt(*d.ctx, ride), u"frmFahrt"_s);
}

void keyboardOnly(Walk &walk, const QString &data)
{
    out << "Keyboard only: an import, the calendar, the ride window, the form's dates" << Qt::endl;
    Diary d(data);
    FrmUebersicht overview(*d.ctx);
    overview.quit = [] {};
    overview.show();
    overview.activateWindow();
    if (!QTest::qWaitForWindowActive(&overview))
        Walk::say(u"not active"_s);
    // The file dialog takes the two files, the preview its keys: Space in the km column
    // unchecks the first ride, F2 gives the second its kind, Tab leaves the table, Enter takes.
    whenModal<FrmImport>([&](FrmImport *preview) {
        // Runs second, though armed first: it finds its window only after the file dialog has
        // closed.
        QTableWidget *grid = preview->grid();
        grid->setFocus();
        grid->setCurrentCell(0, FrmImport::KM);
        QTest::keyClick(grid, Qt::Key_Space);
        grid->setCurrentCell(2, FrmImport::Art);
        QTest::keyClick(grid, Qt::Key_F2);
        // The editor opened by F2 is a widget of its own and has the focus, so its keys have to go
        // there and not to the table.
        if (QWidget *box = QApplication::focusWidget()) {
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Return);
        }
        walk.picture(preview, u"frmImport-Tasten"_s);
        QTest::keyClick(grid, Qt::Key_Tab);
        Walk::say(u"preview after Tab: "_s + focusName());
        walk.answerNextBox(u"uebernommen"_s);
        // Return goes to whatever has the focus after Tab, as with a real keyboard. The line
        // logged before names that widget, which explains a wrong result.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    whenModal<QFileDialog>([&](QFileDialog *files) {
        // Set before the names, because these are given without a folder and are looked up in this
        // one.
        files->setDirectory(fixture(u"track"_s));
        // Several files are written as Qt's dialog reads them: each name in quotes, with a space
        // between.
        if (auto *name = files->findChild<QLineEdit *>(u"fileNameEdit"_s))
            name->setText(u"\"two-laps.tcx\" \"stop-with-pulse.gpx\""_s);
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base class still reaches the file dialog's version.
        static_cast<QDialog *>(files)->accept(); // through Qt's own checks of the names
    });
    overview.menuItem(u"mnuImportieren"_s)->trigger();
    QTest::qWait(300);
    Walk::say(u"after the import: "_s + focusName());
    Walk::say(u"stored: "_s + d.rows(u"SELECT Datum || ' ' || Art FROM [Rad Training] ORDER BY Datum"_s));
    walk.screen(u"nach-Import"_s);

    auto *calendar = new FrmKalender(*d.ctx);
    // A fixed month, so the picture and the day in the log do not depend on today's date.
    calendar->showMonth(2024, 5);
    calendar->show();
    calendar->activateWindow();
    if (!QTest::qWaitForWindowActive(calendar))
        Walk::say(u"not active"_s);
    QTest::keyClick(calendar, Qt::Key_Tab);
    // Tabs on until a day has the focus, however many controls come before the days. The limit of
    // 8 keeps a calendar whose days cannot be reached from looping for ever; the log then names
    // another widget.
    for (int i = 0; i < 8 && !qobject_cast<DayCell *>(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right})
        QTest::keyClick(QApplication::focusWidget(), key);
    walk.picture(calendar, u"frmKalender-Tasten"_s);
    Walk::say(u"calendar: Tab, Down, Right, Right: day %1, %2"_s.arg(
        calendar->currentDay().toString(u"dd.MM.yyyy"_s), focusName()));
    calendar->close();

    auto *ride = new FrmFahrt(*d.ctx, importedRide(d));
    ride->show();
    ride->activateWindow();
    if (!QTest::qWaitForWindowActive(ride))
        Walk::say(u"not active"_s);
    // The focus is given with the reason Tab, so the view reacts as if it had been reached by
    // keyboard and can show its focus mark.
    ride->track()->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Left, Qt::Key_Up})
        QTest::keyClick(ride->track(), key);
    ride->profile()->setFocus(Qt::TabFocusReason);
    // Home first, so that the steps to the right start from the same place on every run.
    QTest::keyClick(ride->profile(), Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(ride->profile(), Qt::Key_Right, Qt::ControlModifier);
    for (int i = 0; i < 15; ++i)
        QTest::keyClick(ride->profile(), Qt::Key_Right, Qt::ShiftModifier);
    walk.picture(ride, u"frmFahrt-Tasten"_s);
    // scale() is in pixels per metre: 0.05 is logged as 50 pixels per km.
    Walk::say(u"ride: track at %1 pixels per km, stretch %2"_s.arg(ride->track()->scale() * 1000, 0, 'g', 3)
                  .arg(ride->figureText(u"strecke"_s, true)));
    ride->close();

    auto *form = new FrmForm(*d.ctx);
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        Walk::say(u"not active"_s);
    auto *von = form->findChild<QDateEdit *>(u"dtpVon"_s);
    von->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(von, u"01.11.26"_s);
    // Leaving the field ends the input, so the date is read only after the typed text has been
    // taken over. The log prints the year with four digits, which shows the century chosen for
    // "26".
    QTest::keyClick(von, Qt::Key_Tab);
    walk.picture(form, u"frmForm-von"_s);
    Walk::say(u"form: \"01.11.26\" typed into von gives %1"_s.arg(von->date().toString(u"dd.MM.yyyy"_s)));
    form->close();
}

// The ride on the map: tiles from a tile server of the walk's own on 127.0.0.1, pan and zoom,
// the printout with its attribution, the server gone ("offline"), an MBTiles file, the window
// "Karte" and every ride on one map. No other server is ever asked.
void rideOnTheMap(Walk &walk, const QString &data)
{
    out << "The map: a local tile server, pan and zoom, print, offline, an MBTiles file" << Qt::endl;
    Diary d(data);
    const qint64 rideId = importedRide(d);
    TileServer server;
    // Every answer comes a little late, as over a real network, so there is something to see
    // between the first picture and the loaded map.
    server.delayMs = 30;
    // Saved before the ride window is made, so that its very first map already asks the local
    // server.
    mapsource::save(*d.database, {mapsource::Kind::Address, server.urlTemplate(), {}});
    auto *ride = new FrmFahrt(*d.ctx, rideId);
    ride->show();
    ride->activateWindow();
    if (!QTest::qWaitForWindowExposed(ride))
        Walk::say(u"ride: the window was not shown"_s);
    QTest::qWait(1500);
    walk.picture(ride, u"frmFahrt-Karte"_s);
    // value(0) gives an empty entry if no request came, so the line then shows 0 requests and an
    // empty User-Agent instead of failing.
    Walk::say(u"server: %1 requests, at most %2 at once, User-Agent \"%3\""_s.arg(server.requests)
                  .arg(server.mostOpen)
                  .arg(QString::fromLatin1(server.headers.value(0).value("user-agent"))));
    TrackView *track = ride->track();
    track->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up})
        QTest::keyClick(track, key);
    // Taken at once and again 1.5 seconds later, to compare the map while the new tiles are on
    // their way with the map once they are there.
    walk.picture(ride, u"frmFahrt-Karte-sofort"_s);
    QTest::qWait(1500);
    walk.picture(ride, u"frmFahrt-Karte-nachgeladen"_s);
    // At level n the world is tileSize * 2^n pixels wide, so the level is the logarithm of the
    // quotient: 16384 gives 14. A fraction means a scale between two levels.
    Walk::say(u"after + and three arrows: %1 requests, level %2"_s.arg(server.requests)
                  .arg(std::log2(track->pixelsPerUnit() / maptiles::tileSize)));
    QImage page(842, 595, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the page is made white before anything is painted on
    // it.
    page.fill(Qt::white);
    {
        // The braces end the painter before the image is saved, as Qt requires.
        QPainter p(&page);
        ride->paintPage(p, 1.0);
    }
    walk.image(page, u"frmFahrt-Karte-Druck"_s);

    QTcpServer closed;
    // Port 0 lets the system choose a free port. It is read while the server listens and closed
    // again, so nobody answers there and the connection is refused at once instead of running into
    // a timeout.
    closed.listen(QHostAddress::LocalHost, 0);
    const QString gone = u"http://127.0.0.1:%1/{z}/{x}/{y}.png"_s.arg(closed.serverPort());
    closed.close();
    mapsource::save(*d.database, {mapsource::Kind::Address, gone, {}});
    QTest::qWait(1500);
    walk.picture(ride, u"frmFahrt-Karte-offline"_s);

    const QString file = QDir(data).filePath(u"karte.mbtiles"_s);
    const Recording &r = ride->recording();
    double lat = 0, lon = 0;
    // Looks for the first sample with a position, as NaN marks those without. Should there be
    // none, both stay 0 and the tiles lie around 0/0, away from the ride.
    for (qsizetype i = 0; i < r.lat.size(); ++i)
        if (!std::isnan(r.lat[i]) && !std::isnan(r.lon[i])) {
            lat = r.lat[i];
            lon = r.lon[i];
            break;
        }
    QList<MbTile> tiles;
    // A square of tiles around that point: 5 x 5 on each of levels 10 to 12 and 11 x 11 on 13 to
    // 15, that is 75 + 363 = 438 tiles. The higher levels reach further because a tile covers half
    // the width at each step.
    for (int z = 10; z <= 15; ++z) {
        const maptiles::Tile c = maptiles::tileOf(lat, lon, z);
        const int reach = z < 13 ? 2 : 5;
        for (int x = c.x - reach; x <= c.x + reach; ++x)
            for (int y = c.y - reach; y <= c.y + reach; ++y)
                tiles.append({z, x, y, TileServer::png(z, x, y)});
    }
    // minzoom and maxzoom have to match the loop above, since readers rely on them to know which
    // levels the file holds.
    writeMbTiles(file, tiles,
        {{u"minzoom"_s, u"10"_s}, {u"maxzoom"_s, u"15"_s},
            {u"attribution"_s, u"© OpenStreetMap-Mitwirkende (Datei)"_s}});
    mapsource::save(*d.database, {mapsource::Kind::File, {}, file});
    QTest::keyClick(track, Qt::Key_Home);
    walk.picture(ride, u"frmFahrt-MBTiles"_s);
    // The number should be the one logged after the arrow keys: neither the dead address nor the
    // file leads to this server.
    Walk::say(u"MBTiles: no request since (%1 in all)"_s.arg(server.requests));

    auto *karte = new FrmKarte(*d.ctx, ride);
    karte->show();
    if (!QTest::qWaitForWindowExposed(karte))
        Walk::say(u"karte: the window was not shown"_s);
    walk.picture(karte, u"frmKarte"_s);
    // Closed before the ride window, which it was given when it was made.
    karte->close();
    ride->close();

    auto *all = new FrmKarteAlle(*d.ctx);
    all->findChild<QComboBox *>(u"cboZeitraum"_s)->setCurrentIndex(1);
    all->show();
    if (!QTest::qWaitForWindowExposed(all))
        Walk::say(u"all: the window was not shown"_s);
    QTest::qWait(300);
    walk.picture(all, u"frmKarteAlle"_s);
    all->close();
}

} // namespace

// A folder chosen in "Geräte und Ordner" through the folder dialog; rides copied into it come
// up in the preview by themselves; one is marked "Nicht mehr anbieten", the others taken. After
// a restart (the program itself when given, else the overview anew) none of them is offered
// again, and a ride copied in afterwards is, alone.
void devicesWatched(Walk &walk, const QString &home, const QString &program)
{
    out << "A folder watched for new rides" << Qt::endl;
    const QString data = home + u"/Spur"_s; // where the program keeps its diary under this HOME
    const QString folder = home + u"/Fahrten vom Radcomputer"_s;
    // The folder has to exist before it can be chosen in the dialog and filled.
    QDir().mkpath(folder);
    // QFile::copy() never overwrites, so every file needs a new name; a second copy under the same
    // name is logged as failed.
    const auto drop = [&](const QString &name, const QString &as) {
        if (!QFile::copy(fixture(u"devices/"_s + name), QDir(folder).filePath(as)))
            Walk::say(u"could not copy "_s + name);
    };
    // Keeps events going while it waits, so the handlers armed before can do their work, and gives
    // up after 30 seconds.
    const auto waitForNoModal
        = [] { return QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 30000); };
    // Shared by the first start and the restart, so both watch in the same way. The diary has to
    // outlive the overview; the callers declare it first for that reason.
    const auto overviewWithWatch = [](Diary &d) {
        auto overview = std::make_unique<FrmUebersicht>(*d.ctx);
        overview->quit = [] {};
        overview->show();
        if (!QTest::qWaitForWindowExposed(overview.get()))
            Walk::say(u"overview: the window was not shown"_s);
        // Only the folder: no mount roots, so the machine's own drives stay out of the walk.
        overview->watchDevices(new DeviceWatch(*d.database, {}, overview.get()));
        return overview;
    };
    // Used both for the copy and to find its row in the preview, so the two cannot drift apart.
    const QString refusedName = u"Runner-Lauf.fit"_s;
    {
        Diary d(data);
        std::unique_ptr<FrmUebersicht> overview = overviewWithWatch(d);
        whenModal<FrmGeraete>([&](FrmGeraete *w) {
            walk.picture(w, u"frmGeraete-leer"_s);
            // Armed inside the handler of the outer window, because the click below does not
            // return while the folder dialog is open. `w` is copied: the inner handler may run
            // after the outer one's own variables are gone.
            whenModal<QFileDialog>([&, w](QFileDialog *dialog) {
                walk.picture(dialog, u"frmGeraete-Ordner-waehlen"_s);
                if (auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s))
                    name->setText(folder);
                static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button
                // The click on "cmdOrdnerNeu" has to return and the list has to take up the new
                // folder first; only then is the window pictured and confirmed.
                QTimer::singleShot(300, [&walk, w] {
                    walk.picture(w, u"frmGeraete"_s);
                    w->findChild<QPushButton *>(u"cmdOK"_s)->click();
                });
            });
            w->findChild<QPushButton *>(u"cmdOrdnerNeu"_s)->click();
        });
        overview->findChild<QAction *>(u"mnuGeraete"_s)->trigger();
        waitForNoModal();
        Walk::say(u"folders watched: "_s + FrmGeraete::folders(*d.ctx).join(u", "_s));

        // Armed before the files are copied, since the preview opens by itself and no call here
        // tells when.
        whenModal<FrmImport>([&](FrmImport *preview) {
            walk.picture(preview, u"frmImport-von-selbst"_s);
            QStringList rows;
            for (const ImportRow &row : preview->rows())
                rows << row.fileName;
            Walk::say(u"offered: "_s + rows.join(u", "_s));
            // The row is found by its file name, as the order in which the files were noticed is
            // not certain.
            for (int r = 0; r < preview->grid()->rowCount(); ++r)
                if (preview->grid()->item(r, FrmImport::Datei)->text() == refusedName)
                    preview->grid()->item(r, FrmImport::NichtMehr)->setCheckState(Qt::Checked);
            walk.picture(preview, u"frmImport-nicht-mehr-anbieten"_s);
            walk.answerNextBox(u"frmImport-uebernommen"_s);
            preview->findChild<QPushButton *>(u"cmdUebernehmen"_s)->click();
        });
        drop(u"zwift-turbo.fit"_s, u"Zwift-Rolle.fit"_s);
        drop(u"tomtom-runner3-ride.fit"_s, refusedName);
        drop(u"garmin-edge530-ride.fit"_s, u"2020-07-15-Edge.fit"_s);
        QTest::qWait(8000);
        waitForNoModal();
        walk.screen(u"frmUebersicht-nach-Import"_s);
        // Three files were copied and one refused, so 2 is the number to expect if each of the
        // others holds one ride.
        Walk::say(u"rides in the diary: "_s + d.rows(u"SELECT count(*) FROM [Rad Training]"_s));
        // Only the last 21 characters of the path are shown: from position length - 20 to the end.
        // That keeps the long temporary folder out of the log.
        Walk::say(u"files seen (state 1 taken, 2 refused): "_s
            + d.rows(u"SELECT Zustand || ' ' || substr(Pfad, length(Pfad) - 20) FROM GeseheneDatei "
                     "ORDER BY Pfad"_s));
        overview->close();
    }

    // Started again: nothing is offered; a ride copied in now is, alone.
    if (!program.isEmpty() && QFile::exists(program)) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        QProcess again;
        again.setProcessEnvironment(env);
        again.start(program, {});
        again.waitForStarted();
        QTest::qWait(6000);
        // Another process cannot be asked for its windows, so on this way the two pictures are the
        // only evidence.
        walk.screen(u"neu-gestartet-nichts-angeboten"_s);
        drop(u"0134902991.fit"_s, u"Neue-Fahrt.fit"_s);
        QTest::qWait(7000);
        walk.screen(u"neu-gestartet-neue-Fahrt"_s);
        again.kill();
        again.waitForFinished();
        Walk::say(u"restarted: the program itself (see the pictures)"_s);
    } else {
        Diary d(data);
        std::unique_ptr<FrmUebersicht> overview = overviewWithWatch(d);
        QTest::qWait(5000);
        // Five seconds without a window count as nothing offered. The handler for the preview is
        // armed only after this check; earlier, it would take a wrongly offered preview and hide
        // it.
        const bool offered = QApplication::activeModalWidget() != nullptr;
        walk.screen(u"neu-gestartet-nichts-angeboten"_s);
        Walk::say(offered ? u"restarted: SOMETHING OFFERED AGAIN"_s : u"restarted: nothing offered"_s);
        whenModal<FrmImport>([&](FrmImport *preview) {
            QStringList rows;
            for (const ImportRow &row : preview->rows())
                rows << row.fileName;
            Walk::say(u"offered after the restart: "_s + rows.join(u", "_s));
            walk.picture(preview, u"frmImport-nur-die-neue"_s);
            // Leaves the preview without taking the ride, so no further box has to be answered.
            preview->reject();
        });
        drop(u"0134902991.fit"_s, u"Neue-Fahrt.fit"_s);
        QTest::qWait(8000);
        waitForNoModal();
        overview->close();
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fonts, key handling and German texts apply to the whole application and are set up before
    // the first window, so the pictures show what the rider sees.
    installFontSubstitutions();
    installKeyGuard(app);
    installQtGerman();
    QStringList args = QCoreApplication::arguments();
    // "--nur=bildschirm,tasten" walks only those steps.
    QStringList only;
    // Goes backwards, so that taking an argument out does not move those still to be looked at,
    // and stops before the program's own name. Afterwards the folder is argument 1 wherever the
    // option stood. Given twice, the one further left counts.
    for (qsizetype i = args.size() - 1; i > 0; --i)
        if (args[i].startsWith(u"--nur="_s))
            only = args.takeAt(i).mid(6).split(u',');
    // Without the option every step is walked. "--nur=" with nothing behind it gives a list with
    // one empty name, which matches no step.
    const auto walks = [&only](const QString &step) { return only.isEmpty() || only.contains(step); };
    const QString folder = args.value(1, u"walk"_s);
    // Empty when not given; the steps that need the program check for that themselves.
    const QString program = args.value(2);
    // Each step gets its own folder in here, so steps can be left out or moved without changing
    // what another one finds. The folder is removed with its contents at the end; only the
    // pictures stay.
    QTemporaryDir dir;
    Walk walk(folder);
    if (walks(u"notizen"_s))
        notesWithCtrlEnd(walk, dir.filePath(u"notes"_s));
    if (walks(u"schreibgeschuetzt"_s))
        readOnlyAndWritableAgain(walk, dir.filePath(u"ro"_s));
    if (walks(u"strecke"_s))
        routeByArrowKeys(walk, dir.filePath(u"route"_s));
    if (walks(u"bericht"_s))
        reportWithOtherKinds(walk, dir.filePath(u"report"_s));
    if (walks(u"sicherung"_s))
        backupPutBack(walk, dir.filePath(u"backup"_s));
    if (walks(u"zweimal"_s))
        twoCopies(walk, dir.filePath(u"home"_s), program);
    if (walks(u"bildschirm"_s))
        windowsOnTheScreen(walk, dir.filePath(u"screen"_s));
    if (walks(u"tasten"_s))
        keyboardOnly(walk, dir.filePath(u"keys"_s));
    if (walks(u"karte"_s))
        rideOnTheMap(walk, dir.filePath(u"map"_s));
    if (walks(u"geraete"_s))
        devicesWatched(walk, dir.filePath(u"geraete"_s), program);
    out << "pictures in " << QDir(folder).absolutePath() << Qt::endl;
    // The exit code is 0 whatever the steps logged: the result of a walk is in its lines and
    // pictures.
    return 0;
}
