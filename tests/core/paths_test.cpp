// The Windows names of the program's files on a data folder whose entries differ
// in letter case from the names the program writes.

#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Opening for writing creates the file empty, or empties one already there. The function has to
// return void because QVERIFY leaves by a plain return.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

// The tests hand Paths a name as Windows writes it and expect the path as the disk spells it, so a
// wrong letter case shows as a different string. What they expect on disk is laid down afresh by
// init: the folder Spur with Spur.mdb and the empty folder SIK in it.
class PathsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so files that
    // one row adds are gone for the next although m_dir is shared.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.filePath(u"Spur"_s);
        // On the first run there is no such folder yet, which is no failure; the result is
        // therefore not checked.
        QDir(m_data).removeRecursively();
        QVERIFY(QDir().mkpath(m_data + u"/SIK"_s));
        touch(m_data + u"/Spur.mdb"_s);
    }

    void diarySpellings_data()
    {
        // Whatever the case of the drive letter, folder or file, the five rows must end at the one
        // file on disk: c:\Spur\Spur.mdb and C:\spur\spur.mdb both give Spur/Spur.mdb.
        QTest::addColumn<QString>("written");
        QTest::newRow("record sources") << "C:\\spur\\Spur.mdb";
        QTest::newRow("search source") << "C:\\Spur\\Spur.mdb";
        QTest::newRow("search query") << "C:\\spur\\spur.mdb";
        QTest::newRow("export") << "c:\\Spur\\Spur.mdb";
        QTest::newRow("backup") << "C:\\Spur\\spur.mdb";
    }
    void diarySpellings()
    {
        QFETCH(QString, written);
        const Paths paths(m_data, m_dir.path());
        QCOMPARE(paths.resolve(written), m_data + u"/Spur.mdb"_s);
    }

    void storedNames_data()
    {
        // The expected part is kept relative because the temporary folder has a different name on
        // each run.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("resolved"); // below the data folder
        QTest::newRow("folder in other case") << "C:\\Spur\\sik"
                                              << "/SIK";
        QTest::newRow("trailing backslash") << "C:\\Spur\\sik\\"
                                            << "/SIK";
        // The parts are matched one by one: sik is found as SIK, while the file name, having no
        // match, is kept as written.
        QTest::newRow("missing file keeps spelling") << "C:\\Spur\\sik\\SW981412.mdb"
                                                     << "/SIK/SW981412.mdb";
        QTest::newRow("missing folder keeps spelling") << "C:\\Spur\\Neu\\Datei.TXT"
                                                       << "/Neu/Datei.TXT";
        // The result is the data folder without a closing slash.
        QTest::newRow("data folder itself") << "C:\\Spur\\"
                                            << "";
        QTest::newRow("forward slashes") << "c:/SPUR/SPUR.MDB"
                                         << "/Spur.mdb";
    }
    void storedNames()
    {
        QFETCH(QString, written);
        QFETCH(QString, resolved);
        const Paths paths(m_data, m_dir.path());
        QCOMPARE(paths.resolve(written), m_data + resolved);
    }

    // This needs a file system that tells bio.txt from BIO.txt. Both names are asked for, so a
    // lookup that took whichever entry it met first would fail one of the two.
    void exactNameWins()
    {
        touch(m_data + u"/bio.txt"_s);
        touch(m_data + u"/BIO.txt"_s);
        const Paths paths(m_data, m_dir.path());
        QCOMPARE(paths.resolve(u"C:\\spur\\BIO.txt"_s), m_data + u"/BIO.txt"_s);
        QCOMPARE(paths.resolve(u"C:\\spur\\bio.txt"_s), m_data + u"/bio.txt"_s);
    }

    void folderName()
    {
        const Paths paths(m_data, m_dir.path());
        // The name comes back in the spelling of the disk, SIK for sik, and without its path.
        QCOMPARE(paths.folderName(u"C:\\Spur\\sik\\"_s), std::optional<QString>(u"SIK"_qs));
        QCOMPARE(paths.folderName(u"C:\\Spur\\"_s), std::optional<QString>(u"Spur"_qs));
        QCOMPARE(paths.folderName(u"C:\\Spur\\fehlt\\"_s), std::nullopt);
        // A file is no folder.
        QCOMPARE(paths.folderName(u"C:\\Spur\\spur.mdb"_s), std::nullopt);
    }

    void matchingFiles_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("found");
        // The lists are compared in order, and the order ignores case: by character code
        // SW981412.MDB would come before a.mdb.
        const QStringList backups {u"a.mdb"_s, u"SW981412.MDB"_s, u"sw990101.mdb"_s};
        QTest::newRow("lower pattern") << "C:\\Spur\\sik\\*.mdb" << backups;
        QTest::newRow("upper pattern") << "C:\\Spur\\SIK\\*.MDB" << backups;
        QTest::newRow("prefix") << "C:\\spur\\sik\\sw98*.mdb" << QStringList {u"SW981412.MDB"_s};
        QTest::newRow("missing folder") << "C:\\Spur\\fehlt\\*.mdb" << QStringList();
    }
    void matchingFiles()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, found);
        // The names are created out of order to put the sorting to the test. x.mdb.bak shows that
        // the pattern has to cover the whole name, not just a part of it.
        for (const char *name : {"sw990101.mdb", "SW981412.MDB", "a.mdb", "notes.txt", "x.mdb.bak"})
            touch(m_data + u"/SIK/"_s + QLatin1String(name));
        QVERIFY(QDir().mkpath(m_data + u"/SIK/folder.mdb"_s)); // folders are no files
        const Paths paths(m_data, m_dir.path());
        QCOMPARE(paths.matchingFiles(pattern), found);
    }

    void joinFolder_data()
    {
        // Exactly one slash must stand between folder and name, whether the folder ends in one or
        // not.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("joined");
        QTest::newRow("root") << "/"
                              << "/spur.mdb";
        QTest::newRow("plain") << "/opt/spurwerk"
                               << "/opt/spurwerk/spur.mdb";
        QTest::newRow("trailing slash") << "/opt/spurwerk/"
                                        << "/opt/spurwerk/spur.mdb";
    }
    void joinFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, joined);
        // The folders need not exist, as only the text is joined. The program folder passed to the
        // constructor has to follow the same rule.
        QCOMPARE(Paths::joinFolder(folder, u"spur.mdb"_s), joined);
        QCOMPARE(Paths(m_data, folder).programFile(u"spur.mdb"_s), joined);
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "paths_test.moc"
