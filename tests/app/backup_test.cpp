// "&Datensicherung": names of the copies, the folder look-ups by stored name, the
// refusal, the confirmation, and the older copies surviving every failure.

#include "app/backup.h"
#include "common/filesizelimit.h"
#include "common/testcontext.h"
#include "search/expdb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Runs the backup command mnuSikKopie_Click against a diary in a test data directory and compares
// what then lies in the backup folder, byte for byte, with what should. The test methods build a
// TestContext of their own where they need a diary, fix its today function so that the copy's name
// is predictable, prepare the folder, call the command, then look at folder, diary and recorded
// dialogs. Table-driven tests take their rows from the method of the same name ending in _data.
// The helpers here read, write and list files; reading one that cannot be opened gives the text
// "<missing>", which keeps it apart from an empty file.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first, so a name such as "vorher/x.mdb" works without preparation. A
// failing QVERIFY leaves only this helper: the test is marked failed, but its caller runs on.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// What the folder holds, the files of the safety copies' folder as "vorher/name".
QStringList filesIn(const QString &folder)
{
    // Subfolders are listed too, and hidden entries, so a stray temporary file or folder breaks
    // the comparison. "vorher" itself is left out and represented by its files instead. A folder
    // that does not exist gives an empty list.
    QStringList out;
    for (const QString &entry :
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (entry != u"vorher"_s)
            out << entry;
    }
    for (const QString &entry : QDir(folder + u"/vorher"_s).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        out << u"vorher/"_s + entry;
    // Two listings were joined, so the whole is sorted again by plain string order; callers must
    // sort their expectation the same way before comparing.
    out.sort();
    return out;
}

// Ends in three dots, unlike the title of the refusal, which is the same text without them.
const QString confirmTitle = u"Kopie der Datenbank..."_s;

} // namespace

class BackupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The digits are year, day, month, not year, month, day: 3 January 2005 gives 05 03 01. Names
    // therefore do not sort by date: 14 December 1998 is SW981412, yet 31 January 1998 would be
    // SW983101 and sort after it.
    void baseName_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("name");
        QTest::addRow("14.12.98") << QDate(1998, 12, 14) << u"SW981412"_s;
        QTest::addRow("08.09.99") << QDate(1999, 9, 8) << u"SW990809"_s;
        QTest::addRow("03.01.05") << QDate(2005, 1, 3) << u"SW050301"_s;
        QTest::addRow("31.12.00") << QDate(2000, 12, 31) << u"SW003112"_s;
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
        // Without the star a file must still hold its old bytes, so a row tells a replaced copy
        // from an untouched one even when the name is the same.
        QTest::addColumn<QStringList>("after"); // "*" marks a copy of today's diary
        QTest::addColumn<QString>("message"); // empty: nothing shown
        QTest::addColumn<bool>("oldDiary"); // an old Jet file in the diary's place

        const QDate dec14(1998, 12, 14);
        QTest::addRow("first backup creates the folder")
            << dec14 << QString() << QStringList() << QStringList {u"SW981412.mdb*"_s} << u"SW981412.mdb"_s
            << false;
        QTest::addRow("08.09.99") << QDate(1999, 9, 8) << QString() << QStringList()
                                  << QStringList {u"SW990809.mdb*"_s} << u"SW990809.mdb"_s << false;
        QTest::addRow("empty folder") << dec14 << u"sik"_s << QStringList()
                                      << QStringList {u"SW981412.mdb*"_s} << u"SW981412.mdb"_s << false;
        QTest::addRow("second backup the same day")
            << dec14 << u"sik"_s << QStringList {u"SW981412.mdb"_s} << QStringList {u"SW981412.mdb*"_s}
            << u"SW981412.mdb"_s << false;
        // The old copies are recognised whatever the case of name and extension; notiz.txt does
        // not match and stays.
        QTest::addRow("older copies replaced")
            << dec14 << u"sik"_s << QStringList {u"SW970101.mdb"_s, u"sw981312.MDB"_s, u"notiz.txt"_s}
            << QStringList {u"SW981412.mdb*"_s, u"notiz.txt"_s} << u"SW981412.mdb"_s << false;
        // Only the backup's own copies go: the safety copies of the program, in their folder or
        // left in the backup folder by an older version, and any other file stay.
        const QStringList safety {u"vorher/Spur vor Version 2 1998-12-01 101010.mdb"_s,
            u"vorher/Spur ersetzt beim Zurückholen 1998-12-02 101010.mdb"_s,
            u"Spur vor Version 2 1998-11-01 101010.mdb"_s, u"AA.mdb"_s};
        QTest::addRow("safety copies stay")
            << dec14 << u"sik"_s << (QStringList {u"SW970101.mdb"_s} + safety)
            << (QStringList {u"SW981412.mdb*"_s} + safety) << u"SW981412.mdb"_s << false;
        // The listing is compared case-sensitively, so the lower-case spelling must be gone
        // afterwards, not merely overwritten under its old name.
        QTest::addRow("same day in other case")
            << dec14 << u"sik"_s << QStringList {u"sw981412.MDB"_s} << QStringList {u"SW981412.mdb*"_s}
            << u"SW981412.mdb"_s << false;
        // The stored spelling of the folder selects the behaviour. Under "SIK" an existing copy,
        // however old, means that no new one is made; in the next row notiz.txt does not count as
        // a copy, so one is made, still without a message.
        QTest::addRow("SIK with a copy: nothing deleted, nothing shown")
            << dec14 << u"SIK"_s << QStringList {u"SW970101.mdb"_s} << QStringList {u"SW970101.mdb"_s}
            << QString() << false;
        QTest::addRow("SIK without a copy: one made, nothing shown")
            << dec14 << u"SIK"_s << QStringList {u"notiz.txt"_s}
            << QStringList {u"SW981412.mdb*"_s, u"notiz.txt"_s} << QString() << false;
        QTest::addRow("Sik") << dec14 << u"Sik"_s << QStringList() << QStringList {u"SW981412.mdb*"_s}
                             << QString() << false;
        // Another program's file is copied byte for byte all the same, and confirmed.
        QTest::addRow("old diary with a Jet header")
            << dec14 << u"sik"_s << QStringList {u"SW970101.mdb"_s} << QStringList {u"SW981412.mdb*"_s}
            << u"SW981412.mdb"_s << true;
    }
    void backup()
    {
        QFETCH(QDate, today);
        QFETCH(QString, folder);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, message);
        QFETCH(bool, oldDiary);

        TestContext t;
        // The date is captured by value, so the function does not depend on the row's local
        // variable.
        t.ctx->today = [today] { return today; };
        t.exec({u"INSERT INTO Strecken VALUES ('Hausrunde', 'RR', 42, 300)"_s});
        const QString jetDiary = QDir(jetFixtures()).filePath(u"diary.mdb"_s);
        if (oldDiary) {
            // The connection has to be closed before the file beneath it is exchanged, and the old
            // file removed, because QFile::copy does not overwrite.
            t.database->close();
            QVERIFY(QFile::remove(t.diaryPath()));
            QVERIFY(QFile::copy(jetDiary, t.diaryPath()));
        }
        const QString dir = QDir(t.dataDir()).filePath(folder.isEmpty() ? u"sik"_s : folder);
        if (!folder.isEmpty()) {
            QVERIFY(QDir().mkdir(dir));
            // Each prepared file holds "alt " and its own name, so its content shows both that it
            // is old and which file it was.
            for (const QString &f : before)
                writeFile(QDir(dir).filePath(f), "alt " + f.toUtf8());
        }

        mnuSikKopie_Click(*t.ctx, false, nullptr);

        QStringList expected;
        for (const QString &f : after)
            expected << QString(f).remove(u'*');
        expected.sort();
        QCOMPARE(filesIn(dir), expected);
        // Read after the command, so the checks below also show that the diary itself came
        // through: still the Jet file, or still starting with the SQLite header.
        const QByteArray diary = contents(t.diaryPath());
        if (oldDiary)
            QCOMPARE(diary, contents(jetDiary));
        else
            QVERIFY(diary.startsWith("SQLite format 3"));
        for (const QString &f : after) {
            const QString name = QString(f).remove(u'*');
            // For "SW981412.mdb*" the file must equal the diary; for "notiz.txt" it must still
            // read "alt notiz.txt".
            QCOMPARE(contents(QDir(dir).filePath(name)), f.endsWith(u'*') ? diary : "alt " + name.toUtf8());
        }
        if (message.isEmpty()) {
            QCOMPARE(t.dialogs.calls.size(), 0);
        } else {
            QCOMPARE(t.dialogs.calls.size(), 1);
            const ScriptedDialogs::Call c = t.dialogs.lastMessage();
#ifdef Q_OS_WIN
            // On Windows the message names this fixed path, not the temporary directory in which
            // the copy really lies.
            const QString shown = u"C:\\Spur\\sik\\"_s + message;
#else
            // The real place of the copy, with the folder's name as stored.
            const QString shown = QDir(dir).filePath(message);
#endif
            QCOMPARE(c.text, u"Letzte Datensicherung in "_s + shown + u"\r\n\r\n"_s);
            QCOMPARE(c.title, confirmTitle);
            QCOMPARE(c.buttons, MsgButtons::Ok);
            QCOMPARE(c.icon, MsgIcon::Information);
        }
    }

    // The second argument is what differs from the other tests: with true the command only shows
    // its message, and not even the folder may appear.
    void refusedAfterDataWindows()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(1998, 12, 14); };
        mnuSikKopie_Click(*t.ctx, true, nullptr);
        QCOMPARE(t.dialogs.calls.size(), 1);
        const ScriptedDialogs::Call c = t.dialogs.lastMessage();
        QCOMPARE(c.text, u"Die Datenbank wurde bereits geöffnet\r\nbitte starte Spurwerk neu!\r\n"_s);
        QCOMPARE(c.title, u"Kopie der Datenbank"_s);
        QCOMPARE(c.buttons, MsgButtons::Ok);
        QCOMPARE(c.icon, MsgIcon::Information);
        QVERIFY(!QFileInfo::exists(QDir(t.dataDir()).filePath(u"sik"_s)));
    }

    // The export leaves a read-only connection open; the copy must still be whole and current.
    void allowedAfterExport()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(1998, 12, 14); };
        t.exec({u"INSERT INTO Strecken VALUES ('Hausrunde', 'RR', 42, 300)"_s});
        {
            // The inner scope destroys the export window before the backup starts.
            ExpDB w(*t.ctx, nullptr);
            w.show();
            auto *combo = qobject_cast<QComboBox *>(findControl(&w, u"Combo1"_s));
            combo->setCurrentIndex(3);
            // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user,
            // so the signal is sent by hand.
            Q_EMIT combo->activated(3);
            QTest::mouseClick(qobject_cast<QPushButton *>(findControl(&w, u"Command2"_s)), Qt::LeftButton);
            // Proves that the export really ran; otherwise the backup below would be tested
            // without its precondition.
            QVERIFY(QFileInfo::exists(QDir(t.dataDir()).filePath(u"daten.txt"_s)));
        }
        mnuSikKopie_Click(*t.ctx, false, nullptr);
        const QString copy = QDir(t.dataDir()).filePath(u"sik/SW981412.mdb"_s);
        QCOMPARE(contents(copy), contents(t.diaryPath()));
        QCOMPARE(t.dialogs.calls.size(), 1);
        // The program goes on using the diary after the backup.
        QCOMPARE(t.rows(u"SELECT Strecke FROM Strecken"_s), QStringList {u"Hausrunde"_s});
    }

    // Whatever fails, the older copy stays untouched, nothing is shown and no
    // half-made file is left behind.
    void failureKeepsOlderCopies_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addRow("diary file missing") << u"missing"_s;
        QTest::addRow("today's name taken by a folder") << u"blocked"_s;
        QTest::addRow("folder not writable") << u"readonly"_s;
#ifdef Q_OS_UNIX
        QTest::addRow("disk full") << u"full"_s;
#endif
    }
    void failureKeepsOlderCopies()
    {
        QFETCH(QString, failure);
        TestContext t;
        t.ctx->today = [] { return QDate(1998, 12, 14); };
        const QString dir = QDir(t.dataDir()).filePath(u"sik"_s);
        QVERIFY(QDir().mkdir(dir));
        writeFile(QDir(dir).filePath(u"SW970101.mdb"_s), "alte Kopie");
        QStringList expected {u"SW970101.mdb"_s};
        if (failure == u"missing"_s) {
            t.database->close();
            QVERIFY(QFile::remove(t.diaryPath()));
        } else if (failure == u"blocked"_s) {
            // A directory under today's name cannot be opened as a file. It must survive as well,
            // so it joins the expected listing.
            QVERIFY(QDir().mkdir(QDir(dir).filePath(u"SW981412.mdb"_s)));
            expected << u"SW981412.mdb"_s;
        } else if (failure == u"readonly"_s) {
            // Read and execute still allow listing and entering the folder, but on Unix no entry
            // can be created or deleted in it.
            QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
        }

#ifdef Q_OS_UNIX
        // Root writes into the read-only folder anyway; the copy then fails on its first bytes.
        const bool root = failure == u"readonly"_s && ::geteuid() == 0;
        // Held in an optional so that the limit starts only in the rows that need it and can be
        // ended before the end of the scope.
        std::optional<FileSizeLimit> limit;
        if (root || failure == u"full"_s)
            limit.emplace(1);
#endif
        mnuSikKopie_Click(*t.ctx, false, nullptr);
#ifdef Q_OS_UNIX
        limit.reset();
#endif

        // Write permission comes back before the comparisons, since a failing QCOMPARE returns at
        // once and would leave a folder that cannot be emptied at clean-up.
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(filesIn(dir), expected);
        QCOMPARE(contents(QDir(dir).filePath(u"SW970101.mdb"_s)), QByteArray("alte Kopie"));
        QCOMPARE(t.dialogs.calls.size(), 0);
    }
};

// With Qt Widgets in use this macro creates a QApplication, which the export window needs.
QTEST_MAIN(BackupTest)
#include "backup_test.moc"
