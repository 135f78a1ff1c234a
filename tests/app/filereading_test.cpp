// Reading the files of a large import off the interface's thread: the rows come file by file
// while the interface's own timer keeps firing, in the order a reading at once gives them;
// the bar counts the files; cancelling leaves the diary as it was and opens no preview.

#include "app/frmeinlesen.h"
#include "app/frmuebersicht.h"
#include "common/sourcepath.h"
#include "common/testcontext.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// `count` copies of the largest device fixture (8 627 samples each).
QStringList copies(TestContext &t, int count)
{
    const QString folder = t.dir.filePath(u"geraet"_s);
    QDir().mkpath(folder);
    const QString from = sourcePath(u"tests/fixtures/devices/garmin-edge530-ride.fit"_s);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QString to = folder + u"/fahrt%1.fit"_s.arg(i, 3, 10, QChar(u'0'));
        if (!QFile::copy(from, to))
            qFatal("cannot copy %s", qPrintable(from));
        out << to;
    }
    return out;
}

} // namespace

class FileReadingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void interfaceKeepsRunning()
    {
        TestContext t;
        const QStringList paths = copies(t, 24);
        FileReading reading(paths);
        QSignalSpy done(&reading, &FileReading::done);
        int filesSeen = 0;
        int ticksWhileReading = 0;
        int ticksBetweenFiles = 0; // timer ticks after a file's rows came and before the last's
        connect(&reading, &FileReading::fileRead, this, [&](int n, int total, const QList<ImportRow> &rows) {
            QCOMPARE(n, filesSeen + 1);
            QCOMPARE(total, 24);
            QCOMPARE(rows.size(), 1);
            filesSeen = n;
        });
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [&] {
            if (!reading.running())
                return;
            ++ticksWhileReading;
            if (filesSeen > 0 && filesSeen < 24)
                ++ticksBetweenFiles;
        });
        timer.start();
        reading.start();
        QVERIFY(done.wait(60000));
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(filesSeen, 24);
        QVERIFY2(ticksWhileReading > 0, "the interface's timer stood still while the files were read");
        QVERIFY(ticksBetweenFiles > 0);

        // The same rows as reading them at once, in the files' order.
        QList<ImportRow> atOnce;
        for (const QString &path : paths)
            atOnce += rowsOfFile(path);
        QCOMPARE(reading.rows().size(), atOnce.size());
        for (qsizetype i = 0; i < atOnce.size(); ++i) {
            QCOMPARE(reading.rows()[i].fileName, atOnce[i].fileName);
            QCOMPARE(reading.rows()[i].ride.datum, atOnce[i].ride.datum);
            QCOMPARE(reading.rows()[i].ride.km, atOnce[i].ride.km);
            QCOMPARE(reading.rows()[i].ride.recording.size(), atOnce[i].ride.recording.size());
        }
    }

    // Through the menu: the bar counts the files; "Abbrechen" after the first closes it, no
    // preview opens and the diary holds what it held.
    void cancelThroughTheMenu()
    {
        TestContext t;
        FrmUebersicht o(*t.ctx);
        o.quit = [] {};
        t.dialogs.answerFiles(copies(t, 24));
        o.show();
        QVERIFY(QTest::qWaitForWindowActive(&o));
        const QStringList before = t.rows(u"SELECT COUNT(*) FROM [Rad Training]"_s);
        QString counted;
        bool previewOpened = false;
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            if (w->objectName() == u"frmImport"_s) {
                previewOpened = true;
                w->close();
                return;
            }
            auto *bar = w->findChild<QProgressBar *>(u"prgDateien"_s);
            if (w->objectName() == u"frmEinlesen"_s && bar && bar->value() >= 1 && counted.isEmpty()) {
                counted = bar->text();
                QTest::mouseClick(w->findChild<QPushButton *>(u"cmdAbbrechen"_s), Qt::LeftButton);
            }
        });
        watch.start();
        o.menuItem(u"mnuImportieren"_s)->trigger();
        watch.stop();
        QVERIFY2(counted.endsWith(u" von 24 Dateien"_s), qPrintable(counted));
        QVERIFY(!previewOpened);
        QCOMPARE(t.rows(u"SELECT COUNT(*) FROM [Rad Training]"_s), before);
    }
};

QTEST_MAIN(FileReadingTest)
#include "filereading_test.moc"
