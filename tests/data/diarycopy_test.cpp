// The copies of the diary: the backup, the copy before a schema upgrade, the copy before a
// restore and the restore itself. A full disk on the way gives Full and leaves the diary
// and every older copy as they were; a copy reaches the disk before it takes its name.

#include "common/filesizelimit.h"
#include "common/testdiary.h"
#include "common/testfiles.h"
#include "data/backupstore.h"
#include "data/diarycopy.h"
#include "data/diaryschema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Every file of a folder and its subfolders (the safety copies' among them) with its bytes,
// by its path inside the folder, to compare a folder before and after.
QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(folder).relativeFilePath(path), bytesOf(path));
    }
    return out;
}

#ifdef Q_OS_UNIX
// Each sync of the copy: the synced file's name, and whether the copy had its final name by then.
QStringList syncs;
QString syncTarget;

int recordSync(int fd)
{
    const QString file = QFileInfo(u"/proc/self/fd/%1"_s.arg(fd)).symLinkTarget();
    const QString when = QFile::exists(syncTarget) ? u" nach"_s : u" vor"_s;
    syncs << QFileInfo(file).fileName() + when + u" dem Umbenennen"_s;
    return ::fsync(fd);
}
#endif

} // namespace

class DiaryCopyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
#ifdef Q_OS_UNIX
    // The disk fills while the copy is written: the kind says so, the diary and the older
    // copies are as they were and no temporary file is left, in the backup folder or beside
    // the diary.
    void fullDiskChangesNothing_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addRow("backup over an older copy of the same name") << u"backup"_s;
        QTest::addRow("copy before a schema upgrade") << u"upgrade"_s;
        QTest::addRow("copy before a restore") << u"before restore"_s;
        QTest::addRow("restore itself") << u"restore"_s;
    }
    void fullDiskChangesNothing()
    {
        QFETCH(QString, copy);
        TestDiary t;
        const QString sik = t.database->backupFolder();
        QVERIFY(QDir().mkpath(sik));
        // The copy to restore: the diary with a long note, so it is larger than the diary.
        const QString chosen = QDir(sik).filePath(u"SW970101.mdb"_s);
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM, Notizen) VALUES ('2026-01-02', 42, '%1')"_s.arg(
            QString(20000, u'x'))});
        t.database->close();
        QVERIFY(QFile::copy(t.diaryPath(), chosen));
        t.exec({u"DELETE FROM [Rad Training]"_s, u"VACUUM"_s});
        t.database->close();
        const QByteArray diary = bytesOf(t.diaryPath());
        const QMap<QString, QByteArray> copies = folderBytes(sik);
        const QStringList beside = filesIn(t.dataDir());
        QVERIFY(bytesOf(chosen).size() > diary.size());

        Result<void> done;
        {
            // The restore itself fails past the diary's size: the copy before it still fits.
            FileSizeLimit full(copy == u"restore"_s ? diary.size() : diary.size() / 2);
            if (copy == u"backup"_s) {
                const Result<QString> copied = diarycopy::copy(t.diaryPath(), sik, u"SW970101.mdb"_s);
                if (!copied)
                    done = fail(copied.error());
            } else if (copy == u"upgrade"_s) {
                done = diaryschema::extend(*t.database);
            } else {
                const Result<QString> restored
                    = BackupStore(*t.database).restore(chosen, QDateTime::currentDateTime());
                if (!restored)
                    done = fail(restored.error());
            }
        }
        QVERIFY(!done);
        QCOMPARE(done.error(), diary::Failure::Full);
        t.database->close();
        QCOMPARE(bytesOf(t.diaryPath()), diary);
        QCOMPARE(filesIn(t.dataDir()), beside);
        QMap<QString, QByteArray> after = folderBytes(sik);
        if (copy == u"restore"_s) {
            // The diary's own copy was made whole before the restore failed.
            const QStringList kept = after.keys().filter(u"Spur ersetzt beim Zurückholen "_s);
            QCOMPARE(kept.size(), 1);
            QVERIFY2(kept.first().startsWith(u"vorher/"_s), qPrintable(kept.first()));
            QCOMPARE(after.take(kept.first()), diary);
        }
        QCOMPARE(after, copies);
    }

    // The copy reaches the disk under its temporary name before it takes the real one;
    // the folder's entry follows after the rename.
    void syncsBeforeRename()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(u"quelle"_s);
        writeFile(source, "Tagebuch");
        syncs.clear();
        syncTarget = dir.filePath(u"ziel.mdb"_s);
        QCOMPARE(diarycopy::copy(source, dir.path(), u"ziel.mdb"_s, {}, &recordSync).value(), syncTarget);
        QCOMPARE(syncs,
            (QStringList {u"ziel.mdb.tmp vor dem Umbenennen"_s,
                QFileInfo(dir.path()).fileName() + u" nach dem Umbenennen"_s}));
    }
#endif

    void replacesInOneStep()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(u"quelle"_s);
        writeFile(source, QByteArray(3 << 20, 'x') + "ende");
        writeFile(dir.filePath(u"ziel.mdb"_s), "alt");
        QCOMPARE(diarycopy::copy(source, dir.filePath(u"neu/sik"_s), u"ziel.mdb"_s).value(),
            dir.filePath(u"neu/sik/ziel.mdb"_s));
        QVERIFY(diarycopy::copy(source, dir.path(), u"ziel.mdb"_s));
        QCOMPARE(bytesOf(dir.filePath(u"ziel.mdb"_s)), bytesOf(source));
        QCOMPARE(bytesOf(dir.filePath(u"neu/sik/ziel.mdb"_s)), bytesOf(source));
        QCOMPARE(filesIn(dir.path()), (QStringList {u"neu"_s, u"quelle"_s, u"ziel.mdb"_s}));
    }

    // A copy that fails on its way leaves the older copy as it was and no temporary file;
    // a full disk that only the sync reports (delayed allocation, a network folder) is Full too.
    void failureChangesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<diary::Failure>("kind");
        QTest::addRow("source missing") << u"missing"_s << diary::Failure::Missing;
        QTest::addRow("sync fails") << u"sync"_s << diary::Failure::Other;
        QTest::addRow("sync finds the disk full") << u"sync full"_s << diary::Failure::Full;
        QTest::addRow("refused before the rename") << u"refused"_s << diary::Failure::Damaged;
        QTest::addRow("name taken by a folder") << u"folder"_s << diary::Failure::Other;
    }
    void failureChangesNothing()
    {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString source = dir.filePath(u"quelle"_s);
        if (failure != u"missing"_s)
            writeFile(source, "Tagebuch");
        const QString target = dir.filePath(u"ziel.mdb"_s);
        if (failure == u"folder"_s) {
            QVERIFY(QDir().mkdir(target));
            writeFile(QDir(target).filePath(u"darin"_s), "alt");
        } else {
            writeFile(target, "alt");
        }
        const QStringList before = filesIn(dir.path());
        diarycopy::SyncCall sync = nullptr;
        if (failure == u"sync"_s)
            sync = [](int) { return -1; };
        else if (failure == u"sync full"_s)
            sync = [](int) {
                errno = ENOSPC;
                return -1;
            };
        diarycopy::BeforeRename check;
        QByteArray checked;
        if (failure == u"refused"_s)
            check = [&checked](const QString &temporary) -> Result<void> {
                checked = bytesOf(temporary);
                return fail(diary::Failure::Damaged);
            };

        const Result<QString> copied = diarycopy::copy(source, dir.path(), u"ziel.mdb"_s, check, sync);
        QVERIFY(!copied);
        QTEST(copied.error(), "kind");
        QCOMPARE(filesIn(dir.path()), before);
        if (failure == u"folder"_s)
            QCOMPARE(bytesOf(QDir(target).filePath(u"darin"_s)), QByteArray("alt"));
        else
            QCOMPARE(bytesOf(target), QByteArray("alt"));
        if (failure == u"refused"_s)
            QCOMPARE(checked, QByteArray("Tagebuch")); // the check saw the whole copy
    }
};

QTEST_GUILESS_MAIN(DiaryCopyTest)
#include "diarycopy_test.moc"
