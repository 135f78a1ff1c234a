// The copies of the diary: the backup, the copy before a schema upgrade, the copy before a
// restore and the restore itself. A full disk on the way gives Full and leaves the diary
// and every older copy as they were; a copy reaches the disk before it takes its name.

#include "common/filesizelimit.h"
#include "common/testdiary.h"
#include "common/testmain.h"
#include "data/backupstore.h"
#include "data/diaryschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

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

// Every file of a folder with its bytes, to compare a folder before and after.
QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QString &name : filesIn(folder))
        out.insert(name, bytesOf(QDir(folder).filePath(name)));
    return out;
}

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
            if (copy == u"upgrade"_s) {
                done = diaryschema::extend(*t.database);
            } else {
                const Result<QString> restored = BackupStore(*t.database).restore(chosen, QDateTime::currentDateTime());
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
            QCOMPARE(after.take(kept.first()), diary);
        }
        QCOMPARE(after, copies);
    }
#endif
};

SPURWERK_TEST(DiaryCopyTest)
#include "diarycopy_test.moc"
