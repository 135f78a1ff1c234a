// Record files of a fixed length, compared byte for byte.

#include "common/testfiles.h"
#include "core/printtext.h"
#include "core/recordfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The rows share one temporary folder that is not cleared between them, so each test sets up its
// own file before calling the function under test.
class RecordFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void readFirst_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("record");
        // The record length is 8 here. A file with fewer bytes gives no record at all rather than
        // a partial one, and bytes beyond the eighth are left out.
        QTest::newRow("exact length") << QByteArray("12345678") << true << QByteArray("12345678");
        QTest::newRow("longer file") << QByteArray("12345678rest") << true << QByteArray("12345678");
        QTest::newRow("short file") << QByteArray("1234567") << false << QByteArray();
        QTest::newRow("empty file") << QByteArray() << false << QByteArray();
    }
    void readFirst()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(QByteArray, record);
        const QString path = m_dir.filePath(u"r.bio"_s);
        writeBytes(path, content);
        const std::optional<QByteArray> read = recordfile::readFirst(path, 8);
        QCOMPARE(read.has_value(), ok);
        if (ok)
            QCOMPARE(*read, record);
        // A missing file gives no value, just like a short one.
        QVERIFY(!recordfile::readFirst(m_dir.filePath(u"fehlt.bio"_s), 8));
    }

    void writeFirst_data()
    {
        // The marker is needed because an empty array would stand for an existing file of no
        // bytes.
        QTest::addColumn<QByteArray>("before"); // "<none>": no file
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray("<none>") << QByteArray("xyz");
        // Only the first 3 bytes are replaced and DEFGHIJ stays, so the file must not be truncated
        // on opening.
        QTest::newRow("longer file keeps the rest") << QByteArray("ABCDEFGHIJ") << QByteArray("xyzDEFGHIJ");
        QTest::newRow("shorter file") << QByteArray("AB") << QByteArray("xyz");
    }
    void writeFirst()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = m_dir.filePath(u"w.bmi"_s);
        // An earlier row may have left its file here. On the first row there is none, so the
        // result is not checked.
        QFile::remove(path);
        if (before != "<none>")
            writeBytes(path, before);
        QVERIFY(recordfile::writeFirst(path, QByteArray("xyz")));
        QCOMPARE(bytesOf(path), after);
    }

    // A .bmi or .bio record on a full disk: the write is buffered, so only the flush
    // can tell, and it must.
    void writeFirstOnFullDisk()
    {
        // Opening this Linux device works, but writing to it fails as on a full disk. Without it
        // the test fails rather than passing unnoticed.
        QVERIFY2(QFile::exists(u"/dev/full"_s), "this test needs /dev/full");
        QVERIFY(!recordfile::writeFirst(u"/dev/full"_s, QByteArray(30, 'x')));
    }
};

QTEST_GUILESS_MAIN(RecordFileTest)
#include "recordfile_test.moc"
