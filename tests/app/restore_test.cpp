// "Datensicherung zurückholen...": the copies in the backup folder with date, size and
// rides, newest first; putting one back keeps the replaced diary as a copy, checks the
// chosen one first and refuses once a window has opened the diary.

#include "app/frmsikzurueck.h"
#include "app/frmuebersicht.h"
#include "common/testcontext.h"
#include "common/testfiles.h"
#include "core/regional.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Dates the file back by changing its modification time, for which it must be open. QVERIFY only
// leaves this helper: on failure the test is marked as failed, but the caller goes on.
void setAge(const QString &path, int daysAgo)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime));
}

// The diary with `rides` rides, copied into the backup folder (or the safety folder) as
// `name`, `daysAgo` old.
void makeCopy(TestContext &t, const QString &name, int rides, int daysAgo, bool safety = false)
{
    // The diary itself is emptied and refilled, so after a call it holds the rides of the latest
    // copy.
    t.exec({u"DELETE FROM [Rad Training]"_s});
    // Three rides give 2026-01-01 to 2026-01-03 with 10, 20 and 30 km. The day has a fixed leading
    // zero, so at most nine rides make valid dates.
    for (int i = 0; i < rides; ++i)
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('2026-01-0%1', %2)"_s.arg(i + 1).arg(
            10 * (i + 1))});
    // The diary is closed so that the file on disk is complete before it is copied.
    t.database->close();
    const QString folder = safety ? t.database->safetyFolder() : t.database->backupFolder();
    QDir().mkpath(folder);
    // QFile::copy refuses to overwrite, so each name can be used only once per folder in a test.
    QVERIFY(QFile::copy(t.diaryPath(), QDir(folder).filePath(name)));
    // Comes after the copying, because the new file starts with a current modification time.
    setAge(QDir(folder).filePath(name), daysAgo);
}

// Joins name, kind and number of rides, for example "SW261612.mdb|Sicherung|3". Date and size are
// left out because they differ from run to run.
QStringList listed(FrmSikZurueck &w)
{
    QStringList out;
    for (int row = 0; row < w.list()->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = w.list()->topLevelItem(row);
        out << item->text(0) + u'|' + item->text(1) + u'|' + item->text(4);
    }
    return out;
}

} // namespace

// The first tests drive the restore dialog directly on prepared copies; the last one goes through
// the menu of the main window.
class RestoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsEveryCopyNewestFirst()
    {
        TestContext t;
        // The copies are 2, 6, 5 and 9 days old in the order they are made, so a list that merely
        // kept that order would fail.
        makeCopy(t, u"SW261612.mdb"_s, 3, 2);
        makeCopy(t, u"Spur vor Version 2 2026-12-10 101010.mdb"_s, 1, 6, true);
        makeCopy(t, u"Spur ersetzt beim Zurückholen 2026-12-11 101010.mdb"_s, 4, 5, true);
        QFile bad(QDir(t.database->backupFolder()).filePath(u"alt.mdb"_s));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // 4096 bytes that are no database: the copy must still be listed, with "nicht lesbar" in
        // place of the number of rides.
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        setAge(bad.fileName(), 9);
        FrmSikZurueck w(*t.ctx, nullptr);
        QCOMPARE(listed(w),
            (QStringList {u"SW261612.mdb|Sicherung|3"_s,
                u"Spur ersetzt beim Zurückholen 2026-12-11 101010.mdb|Sicherheitskopie|4"_s,
                u"Spur vor Version 2 2026-12-10 101010.mdb|Sicherheitskopie|1"_s,
                u"alt.mdb|Sicherung|nicht lesbar"_s}));
        const QTreeWidgetItem *first = w.list()->topLevelItem(0);
        // Only the date, the first eight characters, is really compared. The rest is taken from
        // the cell itself, since the time of day depends on when the test runs.
        QCOMPARE(
            first->text(2), regional::shortDate(QDate::currentDate().addDays(-2)) + first->text(2).mid(8));
        QVERIFY(first->text(3).endsWith(u" KB"_s));
        // The newest copy is selected from the start, so the buttons have something to act on.
        QCOMPARE(w.list()->currentItem(), first);
    }

    // Row 0 is the backup with three rides, row 1 the safety copy with one and row 2 the damaged
    // file. The diary itself has two rides, so a result of 2 means that nothing was replaced.
    void restoresTheChosenCopy_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<int>("ridesAfter");
        QTest::addRow("the newest") << 0 << MsgAnswer::Yes << 3;
        QTest::addRow("an older one") << 1 << MsgAnswer::Yes << 1;
        QTest::addRow("asked, then not") << 0 << MsgAnswer::No << 2;
        QTest::addRow("a damaged one") << 2 << MsgAnswer::Yes << 2;
    }

    void restoresTheChosenCopy()
    {
        QFETCH(int, row);
        QFETCH(MsgAnswer, answer);
        QFETCH(int, ridesAfter);
        TestContext t;
        makeCopy(t, u"SW261612.mdb"_s, 3, 2);
        makeCopy(t, u"Spur vor Version 2 2026-12-10 101010.mdb"_s, 1, 6, true);
        QFile bad(QDir(t.database->backupFolder()).filePath(u"alt.mdb"_s));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        setAge(bad.fileName(), 9);
        // The name leads out of the backup folder, so this copy does not appear in the list. The
        // call is made for its side effect of leaving two rides in the diary, and it must be the
        // last makeCopy.
        makeCopy(t, u"../Spur.mdb.vorher"_s, 2, 0); // the diary now: two rides
        // Read while the diary is closed by makeCopy, as the reference for both the unchanged and
        // the replaced file.
        const QByteArray before = bytesOf(t.diaryPath());
        const QStringList copiesBefore = QDir(t.database->backupFolder()).entryList(QDir::Files)
            + QDir(t.database->safetyFolder()).entryList(QDir::Files);

        FrmSikZurueck w(*t.ctx, nullptr);
        w.show();
        w.list()->setCurrentItem(w.list()->topLevelItem(row));
        // The answer must be waiting before the click, since the question is asked while the click
        // is handled.
        t.dialogs.answer(answer);
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdZurueckholen"_s), Qt::LeftButton);
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList {QString::number(ridesAfter)});
        QCOMPARE(t.dialogs.messages().first().title, u"Datensicherung zurückholen"_s);
        const QStringList copiesAfter = QDir(t.database->backupFolder()).entryList(QDir::Files)
            + QDir(t.database->safetyFolder()).entryList(QDir::Files);
        // After a No there is just the question; the diary keeps its bytes and no safety copy may
        // have been made.
        if (answer == MsgAnswer::No) {
            QCOMPARE(t.dialogs.messages().size(), 1);
            QCOMPARE(bytesOf(t.diaryPath()), before);
            QCOMPARE(copiesAfter, copiesBefore);
            return;
        }
        // With Yes a second message follows the question and reports the outcome, whether success
        // or refusal.
        QCOMPARE(t.dialogs.messages().size(), 2);
        if (row == 2) {
            // Checked before anything moved: the diary and the folder stay as they were.
            QVERIFY2(t.dialogs.lastMessage().text.startsWith(
                         u"Die Sicherung wurde nicht zurückgeholt; die Datenbank ist unverändert."_s),
                qPrintable(t.dialogs.lastMessage().text));
            QCOMPARE(bytesOf(t.diaryPath()), before);
            QCOMPARE(copiesAfter, copiesBefore);
            QVERIFY(w.isVisible() || !w.result());
            return;
        }
        // The diary that was replaced lies among the safety copies, byte for byte, named as such.
        QStringList added = copiesAfter;
        // What is left after taking out the earlier names is what the restore added.
        for (const QString &c : copiesBefore)
            added.removeAll(c);
        QCOMPARE(added.size(), 1);
        QVERIFY2(added[0].startsWith(u"Spur ersetzt beim Zurückholen "_s) && added[0].endsWith(u".mdb"_s),
            qPrintable(added[0]));
        QCOMPARE(bytesOf(QDir(t.database->safetyFolder()).filePath(added[0])), before);
        // The closing message names the new safety copy, so the user knows where the replaced
        // diary went.
        QVERIFY2(t.dialogs.lastMessage().text.contains(added[0]), qPrintable(t.dialogs.lastMessage().text));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The restored diary is open for writing at once.
        t.exec({u"INSERT INTO [Rad Training] (KM) VALUES (5)"_s});
        QSqlQuery q(t.database->connection());
        // SQLite answers integrity_check with the single row "ok" when it finds no damage;
        // otherwise it lists the problems.
        QVERIFY(q.exec(u"PRAGMA integrity_check"_s) && q.next());
        QCOMPARE(q.value(0).toString(), u"ok"_s);
    }

    // A copy goes only when the user asks for it here and says yes; a backup made afterwards
    // leaves the safety copies alone.
    void deletesACopyAfterAsking_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addRow("yes") << MsgAnswer::Yes;
        QTest::addRow("no") << MsgAnswer::No;
    }
    // Deletes the safety copy, not the backup, and checks that its kind and date appear in the
    // question.
    void deletesACopyAfterAsking()
    {
        QFETCH(MsgAnswer, answer);
        TestContext t;
        makeCopy(t, u"SW261612.mdb"_s, 3, 2);
        makeCopy(t, u"Spur ersetzt beim Zurückholen 2026-12-11 101010.mdb"_s, 4, 5, true);
        FrmSikZurueck w(*t.ctx, nullptr);
        w.show();
        // Row 1 is the safety copy, being five days old against two for the backup.
        w.list()->setCurrentItem(w.list()->topLevelItem(1));
        // Read before the click, because a Yes takes the row out of the list.
        const QString when = w.list()->topLevelItem(1)->text(2);
        t.dialogs.answer(answer);
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdLoeschen"_s), Qt::LeftButton);
        QCOMPARE(t.dialogs.messages().size(), 1);
        QCOMPARE(t.dialogs.lastMessage().text,
            u"Die Sicherheitskopie \"Spur ersetzt beim Zurückholen 2026-12-11 101010.mdb\" vom %1 "
            u"löschen?\r\n"
            "Sie lässt sich danach nicht mehr zurückholen."_s.arg(when));
        QCOMPARE(t.dialogs.lastMessage().buttons, MsgButtons::YesNo);
        const QStringList left = QDir(t.database->safetyFolder()).entryList(QDir::Files);
        // The safety folder held just this one file, so it is empty after Yes and unchanged after
        // No.
        QCOMPARE(left.size(), answer == MsgAnswer::Yes ? 0 : 1);
        QCOMPARE(w.list()->topLevelItemCount(), answer == MsgAnswer::Yes ? 1 : 2);
        // The dialog stays open after either answer, so further copies can be handled.
        QVERIFY(w.isVisible());
    }

    // Once a window opened the diary, the restore refuses with the backup's words.
    void refusedOnceTheDiaryWasOpened()
    {
        TestContext t;
        makeCopy(t, u"SW261612.mdb"_s, 3, 2);
        const QByteArray before = bytesOf(t.diaryPath());
        FrmUebersicht o(*t.ctx);
        // Replaced by an empty function so that no command can end the application under the test.
        o.quit = [] {};
        // Hands on the main window's own knowledge of whether the diary was opened; the refusal
        // below rests on that flag.
        o.startRestore = [&](bool dbOpened) { mnuSikZurueck_Click(*t.ctx, dbOpened, &o); };
        // The training browser opened and closed again by "&Beenden".
        QTimer::singleShot(0, [] {
            // Runs inside the event loop of the modal browser, where it clicks the close button.
            // If no modal window is up, it does nothing.
            if (QWidget *modal = QApplication::activeModalWidget())
                QTest::mouseClick(modal->findChild<QPushButton *>(u"cmdClose"_s), Qt::LeftButton);
        });
        // Returns only when the modal window is closed, so the timer had to be set before this
        // call.
        o.runCommand(u"frmAltTE"_s);
        // The flag remains set although the browser is closed again; having been opened once is
        // enough.
        QVERIFY(o.DBOpened());
        // Drops what the browser may have asked, so the count below covers the restore alone.
        t.dialogs.calls.clear();
        o.menuItem(u"mnuSikZurueck"_s)->trigger();
        // The refusal is the only message: neither the list of copies nor a question comes up.
        QCOMPARE(t.dialogs.messages().size(), 1);
        QCOMPARE(t.dialogs.lastMessage().text,
            u"Die Datenbank wurde bereits geöffnet\r\nbitte starte Spurwerk neu!\r\n"_s);
        QCOMPARE(t.dialogs.lastMessage().title, u"Datensicherung zurückholen"_s);
        QCOMPARE(bytesOf(t.diaryPath()), before);
    }
};

QTEST_MAIN(RestoreTest)
#include "restore_test.moc"
