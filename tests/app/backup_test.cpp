// "&Datensicherung": names of the copies, the folder look-ups by stored name, the
// refusal, the confirmation, and the older copies surviving every failure.

#include "analysis/expdb.h"
#include "app/backup.h"
#include "common/testcontext.h"
#include "common/testmain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

const QString confirmTitle = QStringLiteral("Kopie der Datenbank...");

#ifdef Q_OS_UNIX
// Each sync of safeCopy: the synced file's name, and whether the copy had its final name by then.
QStringList syncs;
QString syncTarget;

int recordSync(int fd)
{
    const QString file = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    const QString when = QFile::exists(syncTarget) ? QStringLiteral(" nach") : QStringLiteral(" vor");
    syncs << QFileInfo(file).fileName() + when + QStringLiteral(" dem Umbenennen");
    return ::fsync(fd);
}
#endif

} // namespace

class BackupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baseName_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("name");
        QTest::addRow("14.12.98") << QDate(1998, 12, 14) << QStringLiteral("SW981412");
        QTest::addRow("08.09.99") << QDate(1999, 9, 8) << QStringLiteral("SW990809");
        QTest::addRow("03.01.05") << QDate(2005, 1, 3) << QStringLiteral("SW050301");
        QTest::addRow("31.12.00") << QDate(2000, 12, 31) << QStringLiteral("SW003112");
    }
    void baseName()
    {
        QFETCH(QDate, today);
        QFETCH(QString, name);
        QCOMPARE(backup::baseName(today), name);
    }

    // The folder as found before the command, and what it holds afterwards.
    void backup_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("folder"); // stored name; empty: no folder yet
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after"); // "*" marks a copy of today's diary
        QTest::addColumn<QString>("message"); // empty: nothing shown

        const QDate dec14(1998, 12, 14);
        QTest::addRow("first backup creates the folder")
            << dec14 << QString() << QStringList() << QStringList {QStringLiteral("SW981412.mdb*")}
            << QStringLiteral("SW981412.mdb");
        QTest::addRow("08.09.99") << QDate(1999, 9, 8) << QString() << QStringList()
                                  << QStringList {QStringLiteral("SW990809.mdb*")}
                                  << QStringLiteral("SW990809.mdb");
        QTest::addRow("empty folder")
            << dec14 << QStringLiteral("sik") << QStringList()
            << QStringList {QStringLiteral("SW981412.mdb*")} << QStringLiteral("SW981412.mdb");
        QTest::addRow("second backup the same day")
            << dec14 << QStringLiteral("sik") << QStringList {QStringLiteral("SW981412.mdb")}
            << QStringList {QStringLiteral("SW981412.mdb*")} << QStringLiteral("SW981412.mdb");
        QTest::addRow("older copies replaced")
            << dec14 << QStringLiteral("sik")
            << QStringList {QStringLiteral("SW970101.mdb"), QStringLiteral("sw981312.MDB"),
                   QStringLiteral("notiz.txt"), QStringLiteral("AA.mdb")}
            << QStringList {QStringLiteral("SW981412.mdb*"), QStringLiteral("notiz.txt")}
            << QStringLiteral("SW981412.mdb");
        QTest::addRow("same day in other case")
            << dec14 << QStringLiteral("sik") << QStringList {QStringLiteral("sw981412.MDB")}
            << QStringList {QStringLiteral("SW981412.mdb*")} << QStringLiteral("SW981412.mdb");
        QTest::addRow("SIK with a copy: nothing deleted, nothing shown")
            << dec14 << QStringLiteral("SIK") << QStringList {QStringLiteral("SW970101.mdb")}
            << QStringList {QStringLiteral("SW970101.mdb")} << QString();
        QTest::addRow("SIK without a copy: one made, nothing shown")
            << dec14 << QStringLiteral("SIK") << QStringList {QStringLiteral("notiz.txt")}
            << QStringList {QStringLiteral("SW981412.mdb*"), QStringLiteral("notiz.txt")} << QString();
        QTest::addRow("Sik") << dec14 << QStringLiteral("Sik") << QStringList()
                             << QStringList {QStringLiteral("SW981412.mdb*")} << QString();
    }
    void backup()
    {
        QFETCH(QDate, today);
        QFETCH(QString, folder);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, message);

        TestContext t;
        t.ctx->today = [today] { return today; };
        t.exec({QStringLiteral("INSERT INTO Strecken VALUES ('Hausrunde', 'RR', 42, 300)")});
        const QString dir = QDir(t.dataDir()).filePath(folder.isEmpty() ? QStringLiteral("sik") : folder);
        if (!folder.isEmpty()) {
            QVERIFY(QDir().mkdir(dir));
            for (const QString &f : before)
                writeFile(QDir(dir).filePath(f), "alt " + f.toUtf8());
        }

        mnuSikKopie_Click(*t.ctx, false, nullptr);

        QStringList expected;
        for (const QString &f : after)
            expected << QString(f).remove(u'*');
        expected.sort();
        QCOMPARE(filesIn(dir), expected);
        const QByteArray diary = contents(t.diaryPath());
        QVERIFY(diary.startsWith("SQLite format 3"));
        for (const QString &f : after) {
            const QString name = QString(f).remove(u'*');
            QCOMPARE(contents(QDir(dir).filePath(name)), f.endsWith(u'*') ? diary : "alt " + name.toUtf8());
        }
        if (message.isEmpty()) {
            QCOMPARE(t.dialogs.calls.size(), 0);
        } else {
            QCOMPARE(t.dialogs.calls.size(), 1);
            const ScriptedDialogs::Call c = t.dialogs.lastMessage();
#ifdef Q_OS_WIN
            const QString shown = QStringLiteral("C:\\Spur\\sik\\") + message;
#else
            // The real place of the copy, with the folder's name as stored.
            const QString shown = QDir(dir).filePath(message);
#endif
            QCOMPARE(
                c.text, QStringLiteral("Letzte Datensicherung in ") + shown + QStringLiteral("\r\n\r\n"));
            QCOMPARE(c.title, confirmTitle);
            QCOMPARE(c.buttons, MsgButtons::Ok);
            QCOMPARE(c.icon, MsgIcon::Information);
        }
    }

    void refusedAfterDataWindows()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(1998, 12, 14); };
        mnuSikKopie_Click(*t.ctx, true, nullptr);
        QCOMPARE(t.dialogs.calls.size(), 1);
        const ScriptedDialogs::Call c = t.dialogs.lastMessage();
        QCOMPARE(
            c.text, QStringLiteral("Die Datenbank wurde bereits geöffnet\r\nbitte starte Spurwerk neu!\r\n"));
        QCOMPARE(c.title, QStringLiteral("Kopie der Datenbank"));
        QCOMPARE(c.buttons, MsgButtons::Ok);
        QCOMPARE(c.icon, MsgIcon::Information);
        QVERIFY(!QFileInfo::exists(QDir(t.dataDir()).filePath(QStringLiteral("sik"))));
    }

    // The export leaves a read-only connection open; the copy must still be whole and current.
    void allowedAfterExport()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(1998, 12, 14); };
        t.exec({QStringLiteral("INSERT INTO Strecken VALUES ('Hausrunde', 'RR', 42, 300)")});
        {
            ExpDB w(*t.ctx, nullptr);
            w.show();
            auto *combo = qobject_cast<QComboBox *>(findControl(&w, QStringLiteral("Combo1")));
            combo->setCurrentIndex(3);
            Q_EMIT combo->activated(3);
            QTest::mouseClick(
                qobject_cast<QPushButton *>(findControl(&w, QStringLiteral("Command2"))), Qt::LeftButton);
            QVERIFY(QFileInfo::exists(QDir(t.dataDir()).filePath(QStringLiteral("daten.txt"))));
        }
        mnuSikKopie_Click(*t.ctx, false, nullptr);
        const QString copy = QDir(t.dataDir()).filePath(QStringLiteral("sik/SW981412.mdb"));
        QCOMPARE(contents(copy), contents(t.diaryPath()));
        QCOMPARE(t.dialogs.calls.size(), 1);
        // The program goes on using the diary after the backup.
        QCOMPARE(t.rows(QStringLiteral("SELECT Strecke FROM Strecken")),
            QStringList {QStringLiteral("Hausrunde")});
    }

    // Whatever fails, the older copy stays untouched, nothing is shown and no
    // half-made file is left behind.
    void failureKeepsOlderCopies_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addRow("diary file missing") << QStringLiteral("missing");
        QTest::addRow("today's name taken by a folder") << QStringLiteral("blocked");
        QTest::addRow("folder not writable") << QStringLiteral("readonly");
    }
    void failureKeepsOlderCopies()
    {
        QFETCH(QString, failure);
        TestContext t;
        t.ctx->today = [] { return QDate(1998, 12, 14); };
        const QString dir = QDir(t.dataDir()).filePath(QStringLiteral("sik"));
        QVERIFY(QDir().mkdir(dir));
        writeFile(QDir(dir).filePath(QStringLiteral("SW970101.mdb")), "alte Kopie");
        QStringList expected {QStringLiteral("SW970101.mdb")};
        if (failure == QLatin1String("missing")) {
            t.database->close();
            QVERIFY(QFile::remove(t.diaryPath()));
        } else if (failure == QLatin1String("blocked")) {
            QVERIFY(QDir().mkdir(QDir(dir).filePath(QStringLiteral("SW981412.mdb"))));
            expected << QStringLiteral("SW981412.mdb");
        } else {
#ifdef Q_OS_UNIX
            if (::geteuid() == 0)
                QSKIP("root writes into read-only folders, so the copy would not fail");
#endif
            QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
        }

        mnuSikKopie_Click(*t.ctx, false, nullptr);

        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(filesIn(dir), expected);
        QCOMPARE(contents(QDir(dir).filePath(QStringLiteral("SW970101.mdb"))), QByteArray("alte Kopie"));
        QCOMPARE(t.dialogs.calls.size(), 0);
    }

    void safeCopyReplacesAtomically()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("quelle"));
        writeFile(source, QByteArray(3 << 20, 'x') + "ende");
        writeFile(dir.filePath(QStringLiteral("ziel.mdb")), "alt");
        QVERIFY(backup::safeCopy(source, dir.path(), QStringLiteral("ziel.mdb")));
        QCOMPARE(contents(dir.filePath(QStringLiteral("ziel.mdb"))), contents(source));
        QCOMPARE(filesIn(dir.path()), (QStringList {QStringLiteral("quelle"), QStringLiteral("ziel.mdb")}));
        QVERIFY(
            !backup::safeCopy(dir.filePath(QStringLiteral("fehlt")), dir.path(), QStringLiteral("ziel.mdb")));
        QCOMPARE(contents(dir.filePath(QStringLiteral("ziel.mdb"))), contents(source));
        QCOMPARE(filesIn(dir.path()).size(), 2);
    }

#ifdef Q_OS_UNIX
    // The copy reaches the disk under its temporary name before it takes the real one;
    // the folder's entry follows after the rename.
    void safeCopySyncsBeforeRename()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("quelle"));
        writeFile(source, "Tagebuch");
        syncs.clear();
        syncTarget = dir.filePath(QStringLiteral("ziel.mdb"));
        QVERIFY(backup::safeCopy(source, dir.path(), QStringLiteral("ziel.mdb"), &recordSync));
        QCOMPARE(syncs,
            (QStringList {QStringLiteral("ziel.mdb.tmp vor dem Umbenennen"),
                QFileInfo(dir.path()).fileName() + QStringLiteral(" nach dem Umbenennen")}));
    }
#endif
};

SPURWERK_TEST(BackupTest)
#include "backup_test.moc"
