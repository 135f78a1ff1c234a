// Rides found without a click, on the tests' own temporary tree: a watched folder receiving
// files, a file still being written, a folder removed, a mount root with a fake device, files
// seen before by name and by content, a refused one; the overview's preview and status line.

#include "app/devicewatch.h"
#include "app/frmgeraete.h"
#include "app/frmimport.h"
#include "app/frmuebersicht.h"
#include "common/sourcepath.h"
#include "common/testcontext.h"
#include "data/seenfilestore.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(sourcePath(u"tests/fixtures/devices/"_s + name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture missing");
    return f.readAll();
}

void put(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(mode));
    f.write(bytes);
}

QStringList names(const QList<QVariant> &signal)
{
    QStringList out;
    for (const QString &path : signal.at(0).toStringList())
        out << QFileInfo(path).fileName();
    out.sort();
    return out;
}

// A watch on a watched folder and a mount root, looked at by hand (the settling never fires alone).
struct Tree
{
    TestContext t;
    QTemporaryDir dir;
    QString folder = dir.filePath(u"Fahrten"_s);
    QString root = dir.filePath(u"media"_s);
    DeviceWatch watch {*t.database, {root}};
    QSignalSpy found {&watch, &DeviceWatch::found};

    Tree()
    {
        QDir().mkpath(folder);
        QDir().mkpath(root);
        watch.setSettleMs(600000);
    }
    // Two looks: a file is offered once it stood still between them.
    void settle()
    {
        watch.look();
        watch.look();
    }
};

} // namespace

class DeviceWatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // At start the files of the folder and of a device plugged in are offered once they stand
    // still, and once only; a file arriving later is offered by itself.
    void foldersAndDevices()
    {
        Tree w;
        put(w.folder + u"/zwift.fit"_s, fixture(u"zwift-turbo.fit"_s));
        put(w.root + u"/EDGE530/Garmin/Activity/2020-07-15.FIT"_s, fixture(u"garmin-edge530-ride.fit"_s));
        put(w.root + u"/EDGE530/Garmin/Courses/route.fit"_s, "a course, not a ride");
        w.watch.configure({w.folder}, true);
        QCOMPARE(w.found.size(), 0); // not yet seen standing still
        w.watch.look();
        QCOMPARE(w.found.size(), 1);
        QCOMPARE(names(w.found.takeFirst()), (QStringList {u"2020-07-15.FIT"_s, u"zwift.fit"_s}));
        w.settle();
        QCOMPARE(w.found.size(), 0); // once per appearance
        QVERIFY(w.watch.watched().contains(QDir(w.root).filePath(u"EDGE530/Garmin/Activity"_s)));

        // Devices not looked for: only the folder counts.
        Tree off;
        put(off.root + u"/WATCH/ACTIVITIES/run.fit"_s, fixture(u"tomtom-runner3-ride.fit"_s));
        off.watch.configure({off.folder}, false);
        off.settle();
        QCOMPARE(off.found.size(), 0);
        QVERIFY(!off.watch.watched().contains(off.root));
    }

    // The watcher's own signal: a file copied into the folder comes up after settling.
    void fileArrivingIsFound()
    {
        Tree w;
        w.watch.setSettleMs(50);
        w.watch.configure({w.folder}, false);
        put(w.folder + u"/neu.fit"_s, fixture(u"tomtom-runner3-ride.fit"_s));
        QTRY_COMPARE_WITH_TIMEOUT(w.found.size(), 1, 10000);
        QCOMPARE(names(w.found.takeFirst()), QStringList {u"neu.fit"_s});
    }

    // A file still growing is not offered until it stops changing.
    void halfWrittenWaits()
    {
        Tree w;
        w.watch.configure({w.folder}, false);
        const QByteArray ride = fixture(u"zwift-turbo.fit"_s);
        put(w.folder + u"/halb.fit"_s, ride.left(1000));
        w.watch.look();
        put(w.folder + u"/halb.fit"_s, ride.mid(1000), QIODevice::Append);
        w.watch.look();
        QCOMPARE(w.found.size(), 0);
        w.watch.look();
        QCOMPARE(w.found.size(), 1);
        QCOMPARE(QFileInfo(w.found.first().at(0).toStringList().first()).size(), ride.size());
    }

    // Seen before, by path and time or by its bytes under another name, or refused: not offered.
    // A ride deleted from the diary leaves its file seen.
    void seenBeforeNotOffered()
    {
        Tree w;
        const QByteArray imported = fixture(u"zwift-turbo.fit"_s);
        const QByteArray refused = fixture(u"tomtom-runner3-ride.fit"_s);
        QVERIFY(
            SeenFileStore(*w.t.database)
                .remember({{seenfiles::hashOf(imported), seenfiles::State::Imported, u"/alt/zwift.fit"_s, 1,
                               1},
                    {seenfiles::hashOf(refused), seenfiles::State::Refused, u"/alt/tomtom.fit"_s, 1, 1}}));
        put(w.folder + u"/umbenannt.fit"_s, imported);
        put(w.folder + u"/tomtom.fit"_s, refused);
        put(w.folder + u"/neu.fit"_s, fixture(u"0134902991.fit"_s));
        w.watch.configure({w.folder}, false);
        w.watch.look();
        QCOMPARE(w.found.size(), 1);
        QCOMPARE(names(w.found.first()), QStringList {u"neu.fit"_s});
        // The renamed copy is remembered where it lies now, still imported.
        const Result<QHash<QString, seenfiles::Seen>> seen = SeenFileStore(*w.t.database).all();
        QCOMPARE(seen->value(seenfiles::hashOf(imported)).path,
            QFileInfo(w.folder + u"/umbenannt.fit"_s).absoluteFilePath());
        QCOMPARE(seen->value(seenfiles::hashOf(imported)).state, seenfiles::State::Imported);
    }

    // Windows: a device comes as a new drive letter. The drives there at the first asking are
    // the computer's own and never looked at; one that comes is, while devices are looked for.
    void newDriveLetters()
    {
        Tree w;
        const QString own = w.dir.filePath(u"C"_s);
        const QString device = w.dir.filePath(u"E"_s);
        put(own + u"/Activities/alt.fit"_s, fixture(u"zwift-turbo.fit"_s));
        auto drives = std::make_shared<QStringList>(QStringList {own});
        w.watch.setSettleMs(50);
        w.watch.watchDrives([drives] { return *drives; }, 20);
        w.watch.configure({}, true);
        put(device + u"/Garmin/Activity/neu.FIT"_s, fixture(u"garmin-edge530-ride.fit"_s));
        put(device + u"/Garmin/Courses/route.fit"_s, "a course, not a ride");
        *drives << device;
        QTRY_COMPARE_WITH_TIMEOUT(w.found.size(), 1, 10000);
        QCOMPARE(names(w.found.takeFirst()), QStringList {u"neu.FIT"_s});
        QVERIFY(w.watch.watched().contains(QFileInfo(device + u"/Garmin/Activity"_s).absoluteFilePath()));

        Tree off;
        auto offDrives = std::make_shared<QStringList>(QStringList {own});
        off.watch.watchDrives([offDrives] { return *offDrives; }, 600000);
        off.watch.configure({}, false);
        *offDrives << device;
        off.settle();
        QCOMPARE(off.found.size(), 0);
    }

    // A watched folder removed, or a device unplugged between two looks, is no error.
    void folderRemoved()
    {
        Tree w;
        put(w.root + u"/STICK/Activities/a.fit"_s, fixture(u"zwift-turbo.fit"_s));
        w.watch.configure({w.folder}, true);
        QVERIFY(QDir(w.folder).removeRecursively());
        QVERIFY(QDir(w.root + u"/STICK"_s).removeRecursively());
        w.settle();
        QCOMPARE(w.found.size(), 0);
        QVERIFY(!w.watch.watched().contains(QFileInfo(w.folder).absoluteFilePath()));
    }

    // The overview opens the preview with what was found; while another window is modal the
    // files wait and the status line counts them.
    void overviewOffers()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(2026, 12, 18); };
        QTemporaryDir dir;
        put(dir.filePath(u"a.fit"_s), fixture(u"zwift-turbo.fit"_s));
        put(dir.filePath(u"b.fit"_s), fixture(u"garmin-edge530-ride.fit"_s));
        FrmUebersicht o(*t.ctx);
        o.show();
        QDialog other(&o);
        other.setModal(true);
        other.show();
        o.offerFound({dir.filePath(u"a.fit"_s), dir.filePath(u"b.fit"_s)});
        QVERIFY2(o.statusText().contains(u"2 neue Fahrten auf dem Gerät"_s), qPrintable(o.statusText()));
        other.close();
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<FrmImport *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            for (const ImportRow &row : preview->rows())
                shown << row.fileName;
            QVERIFY(!o.statusText().contains(u"auf dem Gerät"_s));
            preview->reject();
        });
        o.offerFound({});
        QCOMPARE(shown, (QStringList {u"a.fit"_s, u"b.fit"_s}));
        QVERIFY(o.waitingFiles().isEmpty());
        QVERIFY(!o.statusText().contains(u"auf dem Gerät"_s));
    }

    // "Geräte und Ordner": folders added and removed, devices on by default, kept in the diary.
    void settingsWindow()
    {
        TestContext t;
        QCOMPARE(FrmGeraete::folders(*t.ctx), QStringList());
        QVERIFY(FrmGeraete::devices(*t.ctx));
        FrmGeraete w(*t.ctx);
        QCOMPARE(w.objectName(), u"frmGeraete"_s);
        auto *list = w.findChild<QListWidget *>(u"lstOrdner"_s);
        t.dialogs.answerFile(t.dir.filePath(u"eins"_s));
        w.findChild<QPushButton *>(u"cmdOrdnerNeu"_s)->click();
        t.dialogs.answerFile(t.dir.filePath(u"zwei"_s));
        w.findChild<QPushButton *>(u"cmdOrdnerNeu"_s)->click();
        t.dialogs.answerFile(t.dir.filePath(u"zwei"_s)); // twice is once
        w.findChild<QPushButton *>(u"cmdOrdnerNeu"_s)->click();
        QCOMPARE(t.dialogs.calls.first().kind, ScriptedDialogs::Kind::Folder);
        QCOMPARE(list->count(), 2);
        list->setCurrentRow(0);
        w.findChild<QPushButton *>(u"cmdOrdnerWeg"_s)->click();
        w.findChild<QCheckBox *>(u"chkGeraete"_s)->setChecked(false);
        w.findChild<QPushButton *>(u"cmdOK"_s)->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(FrmGeraete::folders(*t.ctx), QStringList {t.dir.filePath(u"zwei"_s)});
        QVERIFY(!FrmGeraete::devices(*t.ctx));
    }
};

QTEST_MAIN(DeviceWatchTest)
#include "devicewatch_test.moc"
