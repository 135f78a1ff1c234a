// One writer per diary: the lock file in the diary's folder, a stale one taken over, a later
// start bringing the running copy to the front or, where it does not answer, only reading.

#include "app/singleinstance.h"
#include "app/startup.h"
#include "common/testcontext.h"
#include "records/records_rides.h"
#include "records/recordwindow.h"
#include "ui/failuretext.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The id of a process that has ended.
qint64 endedProcess()
{
    QProcess p;
    p.start(u"true"_s, QStringList {});
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void claims_data()
    {
        QTest::addColumn<QString>("before"); // what lies in the folder when the copy starts
        QTest::addColumn<SingleInstance::Outcome>("outcome");
        QTest::addRow("nothing") << u"nothing"_s << SingleInstance::Outcome::Sole;
        QTest::addRow("stale lock of a crashed run") << u"stale"_s << SingleInstance::Outcome::Sole;
        QTest::addRow("a running copy") << u"running"_s << SingleInstance::Outcome::RaisedOther;
        QTest::addRow("a running copy that does not answer")
            << u"silent"_s << SingleInstance::Outcome::AlreadyOpen;
        QTest::addRow("a folder that takes no lock")
            << u"readonly"_s << SingleInstance::Outcome::FolderReadOnly;
    }

    void claims()
    {
        QFETCH(QString, before);
        QTemporaryDir temp;
        // Where no lock can be written: a "folder" below a file (read-only for root too).
        const QString folder = before == u"readonly"_s ? temp.filePath(u"datei/Spur"_s) : temp.path();
        if (before == u"readonly"_s) {
            QFile file(temp.filePath(u"datei"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        struct
        {
            QString folder;
            QString filePath(const QString &name) const { return QDir(folder).filePath(name); }
            QString path() const { return folder; }
        } dir {folder};
        std::unique_ptr<SingleInstance> running;
        std::unique_ptr<QLockFile> silent;
        int raised = 0;
        if (before == u"stale"_s) {
            QFile lock(dir.filePath(u"Spurwerk.lock"_s));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(endedProcess()) + "\nspurwerk\n"
                + QSysInfo::machineHostName().toUtf8() + "\n");
        } else if (before == u"running"_s) {
            running = std::make_unique<SingleInstance>(dir.path());
            QCOMPARE(running->claim(), SingleInstance::Outcome::Sole);
            running->raise = [&] { ++raised; };
        } else if (before == u"silent"_s) {
            silent = std::make_unique<QLockFile>(dir.filePath(u"Spurwerk.lock"_s));
            QVERIFY(silent->tryLock(0));
        }
        SingleInstance later(dir.path());
        QTEST(later.claim(), "outcome");
        if (before == u"readonly"_s) {
            // Not another copy's words; the lock is taken once the folder takes it.
            QVERIFY(
                !startup::readOnlyFolderMessage(dir.filePath(u"Spur.mdb"_s)).contains(u"schon geöffnet"_s));
            QVERIFY(!later.holdsLock());
            QVERIFY(!later.claimAgain());
            QVERIFY(QFile::remove(temp.filePath(u"datei"_s)));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(later.claimAgain());
            QVERIFY(later.holdsLock());
            // A later start now finds this copy.
            SingleInstance third(dir.path());
            QCOMPARE(third.claim(), SingleInstance::Outcome::RaisedOther);
            return;
        }
        if (before == u"running"_s)
            QTRY_COMPARE(raised, 1);
        if (later.claim() == SingleInstance::Outcome::Sole || before == u"nothing"_s) {
            // The lock names this program's process.
            QFile lock(later.lockPath());
            QVERIFY(lock.open(QIODevice::ReadOnly));
            QCOMPARE(lock.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
        }
    }

    // A copy started read-only refuses a store with the text of a read-only diary and
    // leaves the diary as it was.
    void readOnlyCopyRefusesStores()
    {
        TestContext t;
        t.database->setReadOnly(true);
        std::unique_ptr<RecordWindow> w(createFrmNeuTE(*t.ctx, nullptr));
        w->show();
        w->control<QLineEdit>(u"txtFields(3)"_s)->setText(u"20"_s);
        w->control<QLineEdit>(u"txtFields(4)"_s)->setText(u"50"_s);
        QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
        QVERIFY(w->isVisible());
        QCOMPARE(t.dialogs.messages().size(), 1);
        QVERIFY2(t.dialogs.lastMessage().text.contains(
                     diary::failureText(diary::Failure::ReadOnly, t.diaryPath())),
            qPrintable(t.dialogs.lastMessage().text));
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList {u"0"_s});
        QVERIFY(startup::alreadyOpenMessage(t.diaryPath()).contains(u"schon geöffnet"_s));
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "singleinstance_test.moc"
