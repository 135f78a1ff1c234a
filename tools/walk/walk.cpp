// Goes the ways a rider went in the first week of real use, on the real window system, and
// writes a picture and a line for every step: notes typed with Ctrl+End in every browser, a
// diary made read-only and writable again while a window is open, a route changed with the
// arrow keys, a report on a diary with other kinds of bikes, a backup put back, and the
// program started twice (and again after the first copy was killed).
//
// Usage: xvfb-run -s "-screen 0 1280x1024x24" walk <folder> [program]
// `program` is the built spurwerk, for the steps with two copies; QT_SCALE_FACTOR applies.
// Message boxes are the program's own (QtDialogs): each is pictured and answered with its
// default button. Read-only needs a tmpfs of its own, that is root; otherwise it is left out.

#include "app/backup.h"
#include "app/crystalreport.h"
#include "app/frmsikzurueck.h"
#include "app/reportwindow.h"
#include "app/startup.h"
#include "common/recordingprinter.h"
#include "data/database.h"
#include "records/records_renn.h"
#include "records/records_rides.h"
#include "records/recordwindow.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QTextStream out(stdout);

class Walk
{
public:
    explicit Walk(const QString &folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
    }

    // "07-frmAltTE-Notiz.png": the steps in the order walked.
    QString fileName(const QString &name)
    {
        return QString::number(++m_step).rightJustified(2, u'0') + u"-"_s + name + u".png"_s;
    }

    void picture(QWidget *w, const QString &name)
    {
        QApplication::processEvents();
        QTest::qWait(50);
        w->grab().save(QDir(m_folder).filePath(fileName(name)));
    }

    void screen(const QString &name)
    {
        QTest::qWait(200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(m_folder).filePath(fileName(name)));
    }

    // The next message box is pictured, told in the log and answered with its default button.
    void answerNextBox(const QString &name)
    {
        QTimer::singleShot(300, [this, name] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                say(name + u": no message box"_s);
                return;
            }
            picture(box, name);
            say(name + u": \""_s + box->text().replace(u"\n"_s, u" / "_s) + u"\""_s);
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

struct Diary
{
    explicit Diary(const QString &dataDir)
        : paths(dataDir, dataDir + u"/programm"_s)
    {
        QDir().mkpath(paths.dataDir());
        QDir().mkpath(paths.programDir());
        database = std::make_unique<Database>(paths.resolve(AppContext::diaryWindowsPath()));
        database->createIfMissing();
        database->setBackupFolder(paths.resolve(u"C:\\Spur\\sik"_s));
        ctx = std::make_unique<AppContext>(AppContext {paths, *database, dialogs, printer});
        startup::prepareDataFolder(*ctx);
    }

    void exec(const QStringList &statements)
    {
        QSqlQuery q(database->connection());
        for (const QString &s : statements)
            if (!q.exec(s))
                Walk::say(u"seed failed: "_s + s);
    }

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

std::unique_ptr<RecordWindow> open(RecordWindow *w)
{
    std::unique_ptr<RecordWindow> window(w);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        Walk::say(window->objectName() + u": not active"_s);
    return window;
}

void notesWithCtrlEnd(Walk &walk, const QString &data)
{
    out << "Notes typed with Ctrl+End in every browser" << Qt::endl;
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
        Diary d(data + u"/"_s + QString::fromLatin1(b.name));
        for (const QString &day : {u"2026-05-01"_s, u"2026-05-02"_s, u"2026-05-03"_s})
            d.exec({u"INSERT INTO [%1] (Datum, Notizen) VALUES ('%2', 'Notiz vom %2')"_s.arg(b.table, day)});
        auto w = open(b.create(*d.ctx, nullptr));
        w->refreshAndMoveLast();
        w->data().movePrevious();
        auto *notes = w->control<QPlainTextEdit>(b.notes);
        notes->setFocus();
        QTest::keyClicks(notes, u"Anfang "_s);
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(notes, u" Ende"_s);
        walk.picture(w.get(), QString::fromLatin1(b.name) + u"-Notiz"_s);
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        Walk::say(QString::fromLatin1(b.name) + u": "_s
            + d.rows(u"SELECT Notizen FROM [%1] ORDER BY rowid"_s.arg(b.table)));
    }
}

void readOnlyAndWritableAgain(Walk &walk, const QString &data)
{
    out << "The diary read-only, then writable again, with the window open" << Qt::endl;
    QDir().mkpath(data);
    const auto mount = [&](const QStringList &args) { return QProcess::execute(u"mount"_s, args) == 0; };
    if (geteuid() != 0 || !mount({u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=4m"_s, u"tmpfs"_s, data})) {
        Walk::say(u"left out: a tmpfs of its own needs root"_s);
        return;
    }
    {
        Diary d(data + u"/Spur"_s);
        d.database->close();
        mount({u"-o"_s, u"remount,ro"_s, data});
        auto w = open(createFrmNeuTE(*d.ctx, nullptr));
        QTest::mouseClick(w->control<QPushButton>(u"cmdAktDatum"_s), Qt::LeftButton);
        for (const auto &[box, text] :
            {std::pair {u"txtFields(3)"_s, u"42,5"_s}, {u"txtFields(4)"_s, u"95"_s}}) {
            w->control(box)->setFocus();
            QTest::keyClicks(w->control(box), text);
        }
        walk.answerNextBox(u"schreibgeschuetzt"_s);
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        walk.picture(w.get(), u"frmNeuTE-nach-Meldung"_s);
        mount({u"-o"_s, u"remount,rw"_s, data});
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        Walk::say(u"window %1 after the second \"Beenden\"; rides: %2"_s.arg(
            w->isVisible() ? u"still open"_s : u"closed"_s,
            d.rows(u"SELECT KM || ' km' FROM [Rad Training]"_s)));
    }
    QProcess::execute(u"umount"_s, {u"-l"_s, data});
}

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
    QTest::keyClick(routes, Qt::Key_Down);
    QTest::keyClick(routes, Qt::Key_Down);
    walk.picture(w.get(), u"frmNeuTE-Strecke"_s);
    Walk::say(u"route \"%1\": Art \"%2\", KM \"%3\""_s.arg(routes->currentText(),
        w->control<QComboBox>(u"cboArt"_s)->currentText(), w->control<QLineEdit>(u"txtFields(3)"_s)->text()));
    w->data().cancelUpdate();
}

void reportWithOtherKinds(Walk &walk, const QString &data)
{
    out << "The km report on a diary with other kinds" << Qt::endl;
    Diary d(data);
    d.exec({u"INSERT INTO [Rad Training] (Datum, Art, KM, MIN) VALUES ('2026-03-02', 'RR', 40, 80)"_s,
        u"INSERT INTO [Rad Training] (Datum, Art, KM, MIN) VALUES ('2026-03-09', 'GA1', 60, 150)"_s,
        u"INSERT INTO [Rad Training] (Datum, Art, KM, MIN) VALUES ('2026-04-11', 'KB', 25, 60)"_s,
        u"INSERT INTO [Rad Training] (Datum, Art, KM, MIN) VALUES ('2026-04-12', 'MTB', 30, 90)"_s});
    CrystalReport report(*d.ctx, nullptr);
    report.setInstalledFolder(QString::fromUtf8(SPURWERK_SOURCE_DIR "/reports"));
    runReport(*d.ctx, report, u"KMg.rpt"_s, u"KM - Bericht / Grafik"_s);
    if (ReportWindow *w = report.lastWindow()) {
        w->resize(w->screen()->availableSize() * 0.9);
        walk.picture(w, u"Bericht-KMg"_s);
        w->close();
        Walk::say(u"report shown"_s);
    } else {
        Walk::say(u"no report window"_s);
    }
}

void backupPutBack(Walk &walk, const QString &data)
{
    out << "A backup put back" << Qt::endl;
    Diary d(data);
    d.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('2026-05-01', 40, 80)"_s});
    d.database->close();
    QDir().mkpath(d.database->backupFolder());
    QFile::copy(d.database->path(),
        QDir(d.database->backupFolder()).filePath(backup::baseName(QDate(2026, 5, 1)) + u".mdb"_s));
    d.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('2026-05-02', 55, 100)"_s});
    Walk::say(u"rides before: "_s + d.rows(u"SELECT KM FROM [Rad Training]"_s));
    FrmSikZurueck restore(*d.ctx, nullptr);
    restore.show();
    walk.picture(&restore, u"frmSikZurueck"_s);
    walk.answerNextBox(u"zurueckholen-Frage"_s);
    QTimer::singleShot(900, [&walk] { walk.answerNextBox(u"zurueckgeholt"_s); });
    QTest::mouseClick(restore.findChild<QPushButton *>(u"cmdZurueckholen"_s), Qt::LeftButton);
    QTest::qWait(1500);
    Walk::say(u"rides after: "_s + d.rows(u"SELECT KM FROM [Rad Training]"_s));
    Walk::say(u"copies in sik: "_s + QDir(d.database->backupFolder()).entryList(QDir::Files).join(u", "_s));
}

void twoCopies(Walk &walk, const QString &home, const QString &program)
{
    out << "The program started twice" << Qt::endl;
    if (program.isEmpty() || !QFile::exists(program)) {
        Walk::say(u"left out: no program given"_s);
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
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
    const bool ended = second.waitForFinished(8000);
    Walk::say(u"second copy: %1"_s.arg(
        ended ? u"ended with %1"_s.arg(second.exitCode()) : u"still running (read-only?)"_s));
    walk.screen(u"zweite-Kopie"_s);
    if (!ended)
        second.kill();
    first.kill(); // as a crash: its lock stays behind
    first.waitForFinished();
    start(third);
    QTest::qWait(4000);
    walk.screen(u"nach-Absturz-neu-gestartet"_s);
    Walk::say(u"third copy after the crash: %1"_s.arg(
        third.state() == QProcess::Running ? u"running"_s : u"ended"_s));
    third.kill();
    third.waitForFinished();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    installQtGerman();
    const QStringList args = QCoreApplication::arguments();
    const QString folder = args.value(1, u"walk"_s);
    const QString program = args.value(2);
    QTemporaryDir dir;
    Walk walk(folder);
    notesWithCtrlEnd(walk, dir.filePath(u"notes"_s));
    readOnlyAndWritableAgain(walk, dir.filePath(u"ro"_s));
    routeByArrowKeys(walk, dir.filePath(u"route"_s));
    reportWithOtherKinds(walk, dir.filePath(u"report"_s));
    backupPutBack(walk, dir.filePath(u"backup"_s));
    twoCopies(walk, dir.filePath(u"home"_s), program);
    out << "pictures in " << QDir(folder).absolutePath() << Qt::endl;
    return 0;
}
