// Faults from outside: a diary missing, emptied, replaced by random bytes or damaged
// behind its header, locked by another program, a data folder that cannot be written,
// a full disk. Each is told in German, the program goes on, and nothing stored is lost.

#include "app/frmuebersicht.h"
#include "app/startup.h"
#include "common/leavetext.h"
#include "common/testcontext.h"
#include "common/testfiles.h"
#include "core/printtext.h"
#include "records/records_rides.h"
#include "records/recordwindow.h"
#include "ui/failuretext.h"
#include "ui/printfile.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(random.bounded(256));
    return out;
}

// The diary's own verdict on itself, read on a connection of its own.
// A data folder of its own on a small tmpfs, so it can be made read-only or full even
// for root; without root the folder's permissions do for read-only.
struct OwnFolder
{
    QTemporaryDir dir;
    bool mounted = false;
    QString skipReason;

    explicit OwnFolder(const QString &size)
    {
        if (geteuid() != 0) {
            skipReason = u"a tmpfs can only be mounted by root"_s;
            return;
        }
        mounted = QProcess::execute(
                      u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size="_s + size, u"tmpfs"_s, dir.path()})
            == 0;
        if (!mounted)
            skipReason = u"no tmpfs could be mounted here"_s;
    }
    ~OwnFolder()
    {
        if (mounted)
            QProcess::execute(u"umount"_s, {u"-l"_s, dir.path()});
        else
            chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }
    bool makeReadOnly()
    {
        if (mounted)
            return QProcess::execute(u"mount"_s, {u"-o"_s, u"remount,ro"_s, dir.path()}) == 0;
        return chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0;
    }
};

// Paths, diary and dialogs over a given data folder.
struct FolderContext
{
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    std::unique_ptr<Database> database;
    std::unique_ptr<AppContext> ctx;

    explicit FolderContext(const QString &folder)
    {
        const QString program = folder + u"/../programm"_s;
        QDir().mkpath(program);
        Paths paths(folder, QDir::cleanPath(program));
        database = std::make_unique<Database>(paths.resolve(AppContext::diaryWindowsPath()));
        database->createIfMissing();
        ctx = std::make_unique<AppContext>(AppContext {paths, *database, dialogs, printer});
        ctx->today = [] { return QDate(1999, 9, 8); };
    }
    QStringList rides()
    {
        QStringList out;
        QSqlQuery q(database->connection());
        q.exec(u"SELECT KM, MIN FROM [Rad Training] ORDER BY rowid"_s);
        while (q.next())
            out << q.value(0).toString() + u'|' + q.value(1).toString();
        return out;
    }
};

// Fills the disk of `path` to the last byte.
void fill(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size() && f.flush()) { }
    const QByteArray one(1, 'x');
    while (f.write(one) == 1 && f.flush()) { }
}

// Waits until another program holds the diary's lock: reading fails at once.
bool waitForLock(const QString &path)
{
    bool locked = false;
    for (int i = 0; i < 200 && !locked; ++i) {
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"probe"_s);
            probe.setDatabaseName(path);
            probe.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=0"_s);
            if (probe.open()) {
                QSqlQuery q(probe);
                locked = !q.exec(u"SELECT count(*) FROM sqlite_master"_s);
            }
            probe.close();
        }
        QSqlDatabase::removeDatabase(u"probe"_s);
        if (!locked)
            QTest::qWait(50);
    }
    return locked;
}

std::unique_ptr<RecordWindow> openEntry(AppContext &ctx)
{
    std::unique_ptr<RecordWindow> w(createFrmNeuTE(ctx, nullptr));
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window did not become active");
    return w;
}

void type(RecordWindow &w, const QString &name, const QString &text)
{
    auto *box = w.control<QLineEdit>(name);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Types a ride of km and minutes into a new training unit and clicks "Beenden".
void enterRide(RecordWindow &w, const QString &km, const QString &minutes)
{
    type(w, u"txtFields(3)"_s, km);
    type(w, u"txtFields(4)"_s, minutes);
    QTest::mouseClick(w.control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
}

} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedDiary_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<diary::Failure>("failure");
        QTest::addRow("missing") << u"missing"_s << diary::Failure::Missing;
        QTest::addRow("emptied") << u"emptied"_s << diary::Failure::Damaged;
        QTest::addRow("random bytes") << u"random"_s << diary::Failure::Damaged;
        QTest::addRow("damaged behind its header") << u"body"_s << diary::Failure::Damaged;
    }

    void damagedDiary()
    {
        QFETCH(QString, damage);
        QFETCH(diary::Failure, failure);
        TestContext t;
        t.ctx->today = [] { return QDate(1999, 9, 8); };
        const QString path = t.diaryPath();
        if (damage == u"missing"_s) {
            QVERIFY(QFile::remove(path));
        } else if (damage == u"emptied"_s) {
            writeBytes(path, {});
        } else if (damage == u"random"_s) {
            writeBytes(path, randomBytes(8192, 10));
        } else {
            // The header of a real diary, every page after it overwritten.
            const QByteArray real = bytesOf(path);
            writeBytes(path, real.left(100) + randomBytes(int(real.size()) - 100, 11));
        }
        const QByteArray before = bytesOf(path);
        const bool existed = QFile::exists(path);

        FrmUebersicht w(*t.ctx);
        w.quit = [] {};
        w.startBackup = [](bool) {};
        for (const QString &id : {u"frmNeuTE"_s, u"frmAltTE"_s, u"frmNeuStrecken"_s, u"frmAltStrec"_s}) {
            t.dialogs.calls.clear();
            w.runCommand(id);
            QCOMPARE(t.dialogs.messages().size(), 1);
            QCOMPARE(t.dialogs.lastMessage().text, diary::failureText(failure, path));
            QVERIFY2(!w.openedWindow(id), qPrintable(id));
        }
        QVERIFY(!w.DBOpened());
        // The overview goes on, and the file is left exactly as it was.
        t.dialogs.calls.clear();
        w.runCommand(overview::Action::About);
        QCOMPARE(t.dialogs.messages().size(), 1);
        if (damage != u"missing"_s)
            startup::prepareDataFolder(*t.ctx);
        QCOMPARE(QFile::exists(path), existed);
        QCOMPARE(bytesOf(path), before);
    }

    void lockedByAnotherProgram()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(1999, 9, 8); };
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('1999-09-07', 42, 84)"_s});
        auto entry = openEntry(*t.ctx); // opened before the other program takes the diary

        QProcess shell;
        shell.start(u"sqlite3"_s, {t.diaryPath()});
        if (!shell.waitForStarted())
            QSKIP("the sqlite3 shell is not installed");
        shell.write("BEGIN EXCLUSIVE;\nSELECT count(*) FROM [Rad Training];\n");
        QVERIFY(waitForLock(t.diaryPath()));

        // Opening a window now is refused with the reason, not called a damaged file.
        FrmUebersicht w(*t.ctx);
        w.quit = [] {};
        w.runCommand(u"frmAltTE"_s);
        QCOMPARE(t.dialogs.messages().size(), 1);
        // The diary is open already (the entry window), so the browser's own reading tells it.
        QCOMPARE(t.dialogs.lastMessage().text,
            u"Errore di eventi dei dati:"_s + diary::failureText(diary::Failure::Busy, t.diaryPath()));
        QVERIFY(!w.openedWindow(u"frmAltTE"_s) || !w.openedWindow(u"frmAltTE"_s)->isVisible());

        // A ride typed meanwhile is not stored but told, and stays in the window.
        t.dialogs.calls.clear();
        enterRide(*entry, u"20"_s, u"50"_s);
        QCOMPARE(t.dialogs.messages().size(), 1);
        const QString text = t.dialogs.lastMessage().text;
        QCOMPARE(text,
            leaveUnstoredText(
                u"Errore di eventi dei dati:Der Datensatz konnte nicht gespeichert werden.\r\n"_s
                    + diary::failureText(diary::Failure::Busy, t.diaryPath()),
                {u"KM: 20"_s, u"MIN: 50"_s}));
        QCOMPARE(t.dialogs.lastMessage().buttons, MsgButtons::YesNo);
        QVERIFY(entry->isVisible());
        QCOMPARE(entry->control<QLineEdit>(u"txtFields(3)"_s)->text(), u"20"_s);

        // Once the other program lets go, "Beenden" stores it.
        shell.write("COMMIT;\n.quit\n");
        shell.closeWriteChannel();
        QVERIFY(shell.waitForFinished(10000));
        QTest::mouseClick(entry->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        QVERIFY(entry->isHidden());
        QCOMPARE(t.rows(u"SELECT Datum, KM, MIN FROM [Rad Training] ORDER BY rowid"_s),
            (QStringList {u"1999-09-07|42|84"_s, u"NULL|20|50"_s}));
        QCOMPARE(integrity(t.diaryPath()), u"ok"_s);
    }

    void dataFolderReadOnly()
    {
        OwnFolder folder(u"4m"_s);
        if (!folder.skipReason.isEmpty() && geteuid() == 0)
            QSKIP(qPrintable(folder.skipReason));
        const QString data = folder.dir.filePath(u"Spur"_s);
        QVERIFY(QDir().mkpath(data));
        FolderContext c(data);
        {
            auto w = openEntry(*c.ctx);
            enterRide(*w, u"42"_s, u"84"_s);
            QVERIFY(w->isHidden());
        }
        c.database->close();
        if (folder.mounted) {
            QVERIFY(folder.makeReadOnly());
        } else {
            QVERIFY(chmod(QFile::encodeName(data).constData(), 0555) == 0);
        }

        auto w = openEntry(*c.ctx);
        enterRide(*w, u"20"_s, u"50"_s);
        QCOMPARE(c.dialogs.messages().size(), 1);
        const QString text = c.dialogs.lastMessage().text;
        QCOMPARE(text,
            leaveUnstoredText(
                u"Errore di eventi dei dati:Der Datensatz konnte nicht gespeichert werden.\r\n"_s
                    + diary::failureText(diary::Failure::ReadOnly, c.database->path()),
                {u"KM: 20"_s, u"MIN: 50"_s}));
        QVERIFY(w->isVisible());
        QCOMPARE(c.rides(), QStringList {u"42|84"_s});

        // The print text cannot be written there either: told, nothing half-written left.
        PrintText print;
        print.at(1, u"Trainings - Tagebuch"_s).endLine();
        const QString printPath = QDir(data).filePath(u"spur.txt"_s);
        QVERIFY(!savePrintText(print, printPath, c.dialogs, nullptr));
        QVERIFY2(c.dialogs.lastMessage().text.startsWith(u"Die Druckdatei"_s),
            qPrintable(c.dialogs.lastMessage().text));
        QVERIFY(!QFile::exists(printPath));
        w->hide();
        w.reset();
        c.database->close();
        if (!folder.mounted)
            chmod(QFile::encodeName(data).constData(), 0700);
        QCOMPARE(integrity(c.database->path()), u"ok"_s);
    }

    // The diary opened while its file system was read-only: once writable again, the next
    // store succeeds, in the window that was refused and in one opened afresh.
    void writableAgainWithoutRestart()
    {
        OwnFolder folder(u"4m"_s);
        if (!folder.mounted)
            QSKIP(qPrintable(folder.skipReason));
        const QString data = folder.dir.filePath(u"Spur"_s);
        QVERIFY(QDir().mkpath(data));
        FolderContext c(data);
        c.database->close();
        QVERIFY(folder.makeReadOnly());
        auto w = openEntry(*c.ctx);
        enterRide(*w, u"20"_s, u"50"_s);
        QCOMPARE(c.dialogs.messages().size(), 1);
        QVERIFY(w->isVisible());

        QVERIFY(QProcess::execute(u"mount"_s, {u"-o"_s, u"remount,rw"_s, folder.dir.path()}) == 0);
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        QVERIFY(w->isHidden());
        QCOMPARE(c.dialogs.messages().size(), 1);
        w = openEntry(*c.ctx);
        enterRide(*w, u"42"_s, u"84"_s);
        QVERIFY(w->isHidden());
        QCOMPARE(c.rides(), (QStringList {u"20|50"_s, u"42|84"_s}));
        w.reset();
        c.database->close();
        QCOMPARE(integrity(c.database->path()), u"ok"_s);
    }

    // A diary that has reached its page limit fails as on a full disk, without root.
    void diaryFullAtItsPageLimit()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(1999, 9, 8); };
        auto w = openEntry(*t.ctx);
        QSqlQuery q(t.database->connection());
        QVERIFY(q.exec(u"PRAGMA page_count"_s) && q.next());
        QVERIFY(q.exec(u"PRAGMA max_page_count = %1"_s.arg(q.value(0).toInt() + 4)));
        // Filled to the last byte with notes of ever fewer bytes.
        for (int size : {1000, 100, 10, 1}) {
            const QString note
                = u"INSERT INTO [Rad Training] (Notizen) VALUES (hex(randomblob(%1)))"_s.arg(size);
            while (q.exec(note))
                continue;
        }
        QCOMPARE(diary::failureOf(q.lastError()), diary::Failure::Full);

        enterRide(*w, u"20"_s, u"50"_s);
        QCOMPARE(t.dialogs.messages().size(), 1);
        QCOMPARE(t.dialogs.lastMessage().text,
            leaveUnstoredText(
                u"Errore di eventi dei dati:Der Datensatz konnte nicht gespeichert werden.\r\n"_s
                    + diary::failureText(diary::Failure::Full, t.diaryPath()),
                {u"KM: 20"_s, u"MIN: 50"_s}));
        QVERIFY(w->isVisible());

        // Room again: the ride still in the boxes is stored.
        t.exec({u"DELETE FROM [Rad Training] WHERE Notizen IS NOT NULL"_s});
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        QVERIFY(w->isHidden());
        QCOMPARE(t.rows(u"SELECT KM, MIN FROM [Rad Training]"_s), QStringList {u"20|50"_s});
        QCOMPARE(integrity(t.diaryPath()), u"ok"_s);
    }

    void diskFull()
    {
        OwnFolder folder(u"512k"_s);
        if (!folder.mounted)
            QSKIP(qPrintable(folder.skipReason));
        const QString data = folder.dir.filePath(u"Spur"_s);
        QVERIFY(QDir().mkpath(data));
        FolderContext c(data);
        {
            auto w = openEntry(*c.ctx);
            enterRide(*w, u"42"_s, u"84"_s);
            QVERIFY(w->isHidden());
        }
        const QString printPath = QDir(data).filePath(u"spur.txt"_s);
        writeBytes(printPath, "alt\r\n");
        const QString filler = folder.dir.filePath(u"filler"_s);
        fill(filler);
        auto w = openEntry(*c.ctx);
        enterRide(*w, u"20"_s, u"50"_s);
        QCOMPARE(c.dialogs.messages().size(), 1);
        const QString text = c.dialogs.lastMessage().text;
        // A full disk is told as such, or as a file that cannot be written when SQLite fails
        // already at making its journal.
        const QString storing
            = u"Errore di eventi dei dati:Der Datensatz konnte nicht gespeichert werden.\r\n"_s;
        const QStringList typed {u"KM: 20"_s, u"MIN: 50"_s};
        QVERIFY2(text
                    == leaveUnstoredText(
                        storing + diary::failureText(diary::Failure::Full, c.database->path()), typed)
                || text
                    == leaveUnstoredText(
                        storing + diary::failureText(diary::Failure::ReadOnly, c.database->path()), typed),
            qPrintable(text));
        QVERIFY(w->isVisible());

        fill(filler);
        PrintText print;
        print.at(1, QString(2000, u'x')).endLine();
        // The print text is not written, and the one before is not replaced by an empty file.
        QVERIFY(!savePrintText(print, printPath, c.dialogs, nullptr));
        QCOMPARE(bytesOf(printPath), QByteArray("alt\r\n"));

        // Room again: the ride still in the boxes is stored, the older one is kept.
        QVERIFY(QFile::remove(filler));
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        QVERIFY(w->isHidden());
        QCOMPARE(c.rides(), (QStringList {u"42|84"_s, u"20|50"_s}));
        w.reset();
        c.database->close();
        QCOMPARE(integrity(c.database->path()), u"ok"_s);
    }
};

QTEST_MAIN(FaultsTest)
#include "faults_test.moc"
