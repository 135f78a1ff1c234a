// The start-up question for an old diary: asked only for a Jet file, "Nein"
// changes nothing, a file that cannot be taken over gives a message, and the
// closing message counts what was taken over.

#include "app/takeover.h"
#include "common/testcontext.h"
#include "common/testfiles.h"
#include "records/diarycheck.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An old diary in place of the new one: a sample Jet file copied to the diary path.
bool placeSample(TestContext &t, const QString &sample)
{
    // QFile::copy neither creates folders nor replaces a file: the folder is made first, and no
    // diary may lie there yet, which is why the tests calling this build their context with false.
    QDir().mkpath(t.dataDir());
    // A copy takes over the sample's permissions. Write access is set so that a write-protected
    // sample does not become a write-protected diary, which would change what is tested.
    return QFile::copy(QDir(jetFixtures()).filePath(sample), t.diaryPath())
        && QFile::setPermissions(t.diaryPath(), QFile::ReadOwner | QFile::WriteOwner);
}

// An old table without a file behind it: number columns only, and row i holds i in each of them.
// With two columns the third row is 2, 2.
JetTable table(const QString &name, const QStringList &columns, int rows)
{
    JetTable t;
    t.name = name;
    for (const QString &c : columns)
        t.columns << JetTable::Column {c, JetTable::Kind::Number};
    for (int i = 0; i < rows; ++i)
        t.rows << QVariantList(columns.size(), double(i));
    // The count the table claims to have, equal to the rows given, so that it does not look like a
    // table that lost some.
    t.storedRows = rows;
    return t;
}

} // namespace

// Works on three levels: the failure texts alone, the whole question on sample files with the
// answer given beforehand, and the closing message on tables built in memory. Where a takeover is
// declined or fails, the diary is compared byte for byte and its folder is listed, so that a
// half-finished file would show as well.
class TakeOverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every reason an old diary is refused for, as the message says it.
    void failureTexts_data()
    {
        using Kind = JetFailure::Kind;
        QTest::addColumn<JetFailure>("failure");
        QTest::addColumn<QString>("text");
        const QString file = u"/daten/Spur.mdb"_s;
        // The failure's fields are given by position, and what the names and the two numbers mean
        // depends on the kind: seconds for a timeout, rows recorded and readable for lost rows,
        // rows written and expected for a failed write.
        const auto row = [](const char *name, const JetFailure &failure, const QString &text) {
            QTest::newRow(name) << failure << text;
        };
        row("not found", {Kind::NotFound, file}, u"Die Datei /daten/Spur.mdb wurde nicht gefunden."_s);
        row("incomplete", {Kind::Incomplete, file},
            u"Die alte Datenbank /daten/Spur.mdb ist unvollständig oder beschädigt."_s);
        row("timed out", {Kind::TimedOut, file, {}, 3},
            u"Die alte Datenbank /daten/Spur.mdb ließ sich in 3 Sekunden nicht lesen; sie ist vermutlich "
            "beschädigt."_s);
        // The path is that of the program which could not be started, not of the diary.
        row("no reader", {Kind::ReaderNotStarted, u"/prog/spurwerk-jetread"_s},
            u"Das Programm /prog/spurwerk-jetread, das alte Datenbanken liest, lässt sich nicht starten."_s);
        row("unreadable", {Kind::Unreadable, file},
            u"Die Datei /daten/Spur.mdb lässt sich nicht als alte Datenbank lesen: Sie ist beschädigt, durch "
            "ein Kennwort geschützt oder in einem neueren Format gespeichert."_s);
        row("damaged", {Kind::Damaged, file}, u"Die alte Datenbank /daten/Spur.mdb ist beschädigt."_s);
        row("lost rows", {Kind::LostRows, file, {u"Table1"_s}, 2, 0},
            u"Die alte Datenbank /daten/Spur.mdb ist beschädigt: In der Tabelle \"Table1\" sind 2 Datensätze "
            "verzeichnet, lesbar sind 0."_s);
        // One name takes the singular, "fehlt die Tabelle"; two take the plural, joined by commas.
        // The names come with their quotation marks already on them.
        row("one table missing", {Kind::MissingTables, file, {u"\"ErgoTest\""_s}},
            u"In der alten Datenbank /daten/Spur.mdb fehlt die Tabelle \"ErgoTest\"."_s);
        row("tables missing", {Kind::MissingTables, file, {u"\"NeuRennen\""_s, u"\"ErgoTest\""_s}},
            u"In der alten Datenbank /daten/Spur.mdb fehlen die Tabellen \"NeuRennen\", \"ErgoTest\"."_s);
        row("diary exists", {Kind::DiaryExists, file}, u"Unter /daten/Spur.mdb liegt bereits eine Datei."_s);
        row("cannot create", {Kind::CannotCreate, u"/daten"_s},
            u"Im Ordner /daten kann keine neue Datenbank angelegt werden."_s);
        // The reason from the database follows on a line of its own. Without one, as in the next
        // row, the table with its two row counts stands there.
        row("not written, disk full", {Kind::NotWritten, file, {}, 0, 0, diary::Failure::Full},
            u"Die neue Datenbank konnte nicht geschrieben werden.\r\nDer Datenträger der Datenbank "
            "/daten/Spur.mdb ist voll."_s);
        row("not written, rows", {Kind::NotWritten, file, {u"Strecken"_s}, 4, 5},
            u"Die neue Datenbank konnte nicht geschrieben werden.\r\nTabelle \"Strecken\": 4 statt 5 "
            "Datensätze"_s);
        // The path is the one the old file should have been kept under.
        row("not kept", {Kind::NotKept, u"/daten/Spur-alt.mdb"_s},
            u"Die alte Datenbank konnte nicht als /daten/Spur-alt.mdb aufbewahrt werden."_s);
        row("not placed", {Kind::NotPlaced, file},
            u"Die neue Datenbank konnte nicht als /daten/Spur.mdb abgelegt werden."_s);
    }
    void failureTexts()
    {
        QFETCH(JetFailure, failure);
        QTEST(takeover::failureText(failure), "text");
        QFETCH(QString, text);
        // The message is the reason and then the assurance that the old diary is unchanged, so it
        // suits only failures that leave the file as it was.
        QCOMPARE(takeover::failureMessage(failure), text + u"\r\nDie alte Datenbank bleibt unverändert."_s);
    }

    // The context's own diary is already in the new format: nothing to take over, so the result is
    // false and no dialog of any kind has appeared.
    void newDiaryIsNotAsked()
    {
        TestContext t;
        QVERIFY(!takeover::offerTakeOver(*t.ctx, nullptr));
        QCOMPARE(t.dialogs.calls.size(), 0);
    }

    void answerNoChangesNothing()
    {
        TestContext t(false);
        QVERIFY(placeSample(t, u"jet4-empty.mdb"_s));
        const QByteArray before = bytesOf(t.diaryPath());
        // Given before the question is asked, since the test's dialogs answer at once instead of
        // waiting for a user.
        t.dialogs.answer(MsgAnswer::No);
        QVERIFY(!takeover::offerTakeOver(*t.ctx, nullptr));

        QCOMPARE(t.dialogs.messages().size(), 1);
        const auto question = t.dialogs.lastMessage();
        QCOMPARE(question.text,
            u"Die Datenbank %1 stammt noch aus dem alten Programm.\r\n"
            "Soll Spurwerk sie jetzt in eine neue Datenbank übernehmen? "
            "Die alte Datei bleibt dabei erhalten."_s.arg(QDir::toNativeSeparators(t.diaryPath())));
        QCOMPARE(question.title, u"Spurwerk"_s);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.icon, MsgIcon::Question);
        QCOMPARE(bytesOf(t.diaryPath()), before);
        // The diary is the only file in the folder: no new database was begun and no copy of the
        // old one was made.
        QCOMPARE(QDir(t.dataDir()).entryList(QDir::Files), QStringList {u"Spur.mdb"_s});

        // Every window that needs the diary is told that it is still in the old format.
        t.dialogs.clear();
        // The messages were cleared first, so the last one can only come from this call.
        QVERIFY(!ensureUsable(*t.database, t.dialogs, nullptr));
        QVERIFY(t.dialogs.lastMessage().text.contains(u"noch im alten Format"_s));
    }

    void fileThatCannotBeTakenOverGivesMessage()
    {
        TestContext t(false);
        QVERIFY(placeSample(t, u"jet3-types.mdb"_s));
        const QByteArray before = bytesOf(t.diaryPath());
        t.dialogs.answer(MsgAnswer::Yes);
        QVERIFY(!takeover::offerTakeOver(*t.ctx, nullptr));

        // The question and then the failure. The sample is a Jet file, so it is asked about, but
        // it lacks the four tables, and that shows only after "Ja".
        QCOMPARE(t.dialogs.messages().size(), 2);
        const auto message = t.dialogs.lastMessage();
        QCOMPARE(message.text,
            u"In der alten Datenbank %1 fehlen die Tabellen \"Rad Training\", \"Strecken\", "
            "\"NeuRennen\", \"ErgoTest\".\r\nDie alte Datenbank bleibt unverändert."_s.arg(
                QDir::toNativeSeparators(t.diaryPath())));
        QCOMPARE(message.buttons, MsgButtons::Ok);
        QCOMPARE(message.icon, MsgIcon::Exclamation);
        QCOMPARE(bytesOf(t.diaryPath()), before);
        QCOMPARE(QDir(t.dataDir()).entryList(QDir::Files), QStringList {u"Spur.mdb"_s});
        // Still recognised as an old diary, so the failed attempt did not leave a state that looks
        // taken over.
        QCOMPARE(t.database->state(), Database::State::Legacy);
    }

    // An old diary with a broken memo: taken over in full, the cut text told, the original kept as it was.
    void damagedMemoIsTold()
    {
        TestContext t(false);
        QVERIFY(placeSample(t, u"lval-damaged.mdb"_s));
        const QByteArray before = bytesOf(t.diaryPath());
        t.dialogs.answer(MsgAnswer::Yes);
        // A damaged memo does not stop the takeover: the result is true, and the loss is told in
        // the closing message.
        QVERIFY(takeover::offerTakeOver(*t.ctx, nullptr));
        QCOMPARE(t.dialogs.messages().size(), 2);
        // The old diary gives up its name to the new one and is kept beside it as Spur-alt.mdb.
        // Its bytes are compared below with those read before the takeover.
        const QString kept = QDir(t.dataDir()).filePath(u"Spur-alt.mdb"_s);
        QCOMPARE(t.dialogs.lastMessage().text,
            u"Die alte Datenbank wurde übernommen: 21 Fahrten, 5 Strecken, 3 Rennen und 3 Tests.\r\n"
            "In 1 Fahrt war das Feld Notizen beschädigt und wurde gekürzt übernommen.\r\n"
            "Die alte Datei liegt unverändert unter %1."_s.arg(QDir::toNativeSeparators(kept)));
        QCOMPARE(t.dialogs.lastMessage().icon, MsgIcon::Information);
        QCOMPARE(bytesOf(kept), before);
        // The cut memo is the beginning of the one written, shorter than its 4 903 characters.
        const QStringList lengths
            = t.rows(u"SELECT length(Notizen) FROM [Rad Training] WHERE length(Notizen) > 1000"_s);
        // Only one memo is longer than 1000 characters, the cut one. Its length therefore lies
        // between 1000 and 4903: a good part was saved, but not all.
        QCOMPARE(lengths.size(), 1);
        QVERIFY2(lengths.first().toInt() < 4903, qPrintable(lengths.first()));
        // SQLite answers with the single row "ok" when it finds nothing wrong, so the damage was
        // not carried into the new file.
        QCOMPARE(t.rows(u"PRAGMA integrity_check"_s), QStringList {u"ok"_s});
    }

    // An old diary without the ergometer tests cannot be taken over: told, nothing changed.
    void missingTableIsTold()
    {
        TestContext t(false);
        QVERIFY(placeSample(t, u"missing-ergotest.mdb"_s));
        const QByteArray before = bytesOf(t.diaryPath());
        t.dialogs.answer(MsgAnswer::Yes);
        // One missing table is enough to refuse the whole diary, even though the others are there.
        QVERIFY(!takeover::offerTakeOver(*t.ctx, nullptr));
        QCOMPARE(t.dialogs.messages().size(), 2);
        QCOMPARE(t.dialogs.lastMessage().text,
            u"In der alten Datenbank %1 fehlt die Tabelle \"ErgoTest\".\r\n"
            "Die alte Datenbank bleibt unverändert."_s.arg(QDir::toNativeSeparators(t.diaryPath())));
        QCOMPARE(bytesOf(t.diaryPath()), before);
        QCOMPARE(QDir(t.dataDir()).entryList(QDir::Files), QStringList {u"Spur.mdb"_s});
        QCOMPARE(t.database->state(), Database::State::Legacy);
    }

    void summaryCountsWhatWasTakenOver()
    {
        TestContext t(false);
        QDir().mkpath(t.dataDir());
        QFile old(t.diaryPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The length is given because the text holds zero bytes: as a plain string it would end at
        // the first one and be empty. The file is just this beginning of a Jet file; the rows come
        // from the tables below.
        old.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
        old.close();
        // Puls in the first and last table has no place in the new diary, and the closing message
        // names it. ErgoTest has no rows, yet its field is named too. The row counts 3, 1, 1 and 0
        // cover the singular, the plural and none.
        const QList<JetTable> tables = {
            table(u"Rad Training"_s, {u"KM"_s, u"Puls"_s}, 3),
            table(u"Strecken"_s, {u"KM"_s}, 1),
            table(u"NeuRennen"_s, {u"Zeit"_s}, 1),
            table(u"ErgoTest"_s, {u"KG"_s, u"Puls"_s}, 0),
        };
        // Source and target are the same path, as in the program: the old file has to move aside
        // before the new one can take its place.
        const auto r = JetImport::takeOver(tables, t.diaryPath(), t.diaryPath());
        QVERIFY(r);
        QCOMPARE(takeover::summary(*r),
            u"Die alte Datenbank wurde übernommen: 3 Fahrten, 1 Strecke, 1 Rennen und 0 Tests.\r\n"
            "Nicht übernommen wurden die Felder Rad Training.Puls, ErgoTest.Puls.\r\n"
            "Die alte Datei liegt unverändert unter %1."_s.arg(
                QDir::toNativeSeparators(QDir(t.dataDir()).filePath(u"Spur-alt.mdb"_s))));
        // Once taken over, the question is not asked again.
        QVERIFY(!takeover::offerTakeOver(*t.ctx, nullptr));
        // The diary at the path is a new one now, so even the question is left out, not just the
        // takeover.
        QCOMPARE(t.dialogs.calls.size(), 0);
    }
};

QTEST_MAIN(TakeOverTest)
#include "takeover_test.moc"
