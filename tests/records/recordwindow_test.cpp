// The record window protocol on a small pair of windows over the route table,
// built here: entry cycle, browse cycle, delete cycle and the three notifications.

#include "common/leavetext.h"
#include "common/testcontext.h"
#include "records/recordwindow.h"
#include "ui/widgetboxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Controls for both kinds of window. With entry set there is no cmdDelete, and cmdClose carries no
// DefaultButton flag. The names must match the bindings in routeWindow and the strings the tests
// look controls up by.
QList<ControlDef> routeControls(bool entry)
{
    QList<ControlDef> c = {
        {u"txtFields(0)"_s, Ctl::TextBox, 1200, 120, 2000, 288, {}, {}, 0, 30},
        {u"txtFields(1)"_s, Ctl::TextBox, 1200, 480, 900, 288, {}, {}, 0, 10},
        {u"txtFields(2)"_s, Ctl::TextBox, 1200, 840, 900, 288},
        {u"cmdClose"_s, Ctl::Button, 3000, 1500, 975, 300, u"&Beenden"_s, {},
            entry ? 0u : unsigned(DefaultButton)},
    };
    if (!entry)
        c << ControlDef {u"cmdDelete"_s, Ctl::Button, 120, 1500, 1200, 300, u"&Strecke löschen"_s};
    return c;
}

// Builds the definition that goes with routeControls, so both must be given the same value of
// entry. The entry window takes the table without an order column, the browser sorts it by KM.
RecordWindowDef routeWindow(bool entry)
{
    RecordWindowDef d;
    d.name = entry ? u"frmNeuTest"_s : u"frmAltTest"_s;
    d.caption = u"Strecken"_s;
    d.width = 4500;
    d.height = 2200;
    d.entry = entry;
    // The order column decides what first, last and the record number mean in the browser tests:
    // with KM values 10 and 20, the record with 20 is number 2 and the one shown after
    // refreshAndMoveLast.
    d.source = entry ? RecordSource::Source {&schema::routes(), {}}
                     : RecordSource::Source {&schema::routes(), u"KM"_s};
    d.designCaption = u"Strecken"_s;
    d.captionPrefix = u"Strecke Nr.: "_s;
    // The tests reach columns only through these pairs: box 0 is Strecke, box 1 is Art, box 2 is
    // the numeric KM. Changing the order here changes what nearly every typed value means.
    d.bindings
        = {{u"txtFields(0)"_s, u"Strecke"_s}, {u"txtFields(1)"_s, u"Art"_s}, {u"txtFields(2)"_s, u"KM"_s}};
    // Focus::Before has the focus move to the empty box before the message appears;
    // entryRequiredBox checks exactly that moment.
    d.required = {{u"txtFields(0)"_s, u"Bitte Strecke eingeben"_s, RequiredBox::Focus::Before}};
    d.deleteTitle = u"Strecke löschen"_s;
    d.deleteQuestion = u"Diese Strecke wirklich löschen?"_s;
    return d;
}

// The pointer is used unchecked, so box must name a text box from routeControls.
QString text(RecordWindow &w, const QString &box)
{
    return w.control<QLineEdit>(box)->text();
}

// Sends real key events instead of calling setText, so the box sees an edit as from a user.
// Selecting everything first makes the keys replace the loaded value; otherwise typing 25 into a
// box showing 20 would give 2025.
void type(RecordWindow &w, const QString &box, const QString &value)
{
    QLineEdit *e = w.control<QLineEdit>(box);
    e->selectAll();
    QTest::keyClicks(e, value);
}

// Presses a button of the window itself. The buttons of the data bar are QToolButtons and need
// barClick.
void click(RecordWindow &w, const QString &name)
{
    QTest::mouseClick(w.control<QPushButton>(name), Qt::LeftButton);
}

// Finds the bar's button by object name among the children of the data control. The name must
// exist there, since findChild returns null otherwise and there would be nothing to click.
void barClick(RecordWindow &w, const char *button)
{
    QTest::mouseClick(w.dataControl().findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
}

} // namespace

// Each test that needs the database builds its own TestContext, so no rows or recorded dialogs
// carry over from one test to the next. A slot ending in _data fills the table of rows for the
// test of the same name. Where a particular reply matters, the answer is set before the click,
// because the message comes up while the click is being handled.
class RecordWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryStoresAllBoxes()
    {
        TestContext t;
        RecordWindow w(*t.ctx, routeWindow(true), routeControls(true), nullptr);
        w.show();
        QVERIFY(w.dataControl().isHidden());
        type(w, u"txtFields(0)"_s, u"Rund um den Berg"_s);
        type(w, u"txtFields(1)"_s, u"RR"_s);
        type(w, u"txtFields(2)"_s, u"42,5"_s);
        click(w, u"cmdClose"_s);
        QVERIFY(w.isHidden());
        // rows() gives one string per record with the columns joined by a bar. The KM typed as
        // 42,5 comes back as 42.5, so the text was converted to a number on storing.
        QCOMPARE(
            t.rows(u"SELECT Strecke, Art, KM FROM Strecken"_s), QStringList {u"Rund um den Berg|RR|42.5"_s});
        QVERIFY(t.dialogs.calls.isEmpty());

        // The next showing starts a new empty record again.
        w.show();
        QCOMPARE(text(w, u"txtFields(0)"_s), QString());
        // A single blank is enough to satisfy the required box: the check does not trim, and the
        // blank is stored as typed.
        type(w, u"txtFields(0)"_s, u" "_s);
        click(w, u"cmdClose"_s);
        // count(*) counts the record, count(KM) only values that are not NULL. The result 1|0
        // therefore proves that a box left empty is stored as NULL and not as zero or empty text.
        QCOMPARE(t.rows(u"SELECT count(*), count(KM) FROM Strecken WHERE Strecke = ' '"_s),
            QStringList {u"1|0"_s});
    }

    void entryRequiredBox_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("staysOpen");
        QTest::addRow("OK returns to the window") << MsgAnswer::Ok << true;
        QTest::addRow("Cancel hides without storing") << MsgAnswer::Cancel << false;
    }

    // Closes an entry window whose required box is empty. Both answers store nothing; they differ
    // in whether the window stays open.
    void entryRequiredBox()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, staysOpen);
        TestContext t;
        RecordWindow w(*t.ctx, routeWindow(true), routeControls(true), nullptr);
        w.show();
        w.activateWindow();
        // QApplication::focusWidget() returns null while no window of the program is active, so
        // the focus check below would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Fills a box other than the required one, so that there is something to be discarded
        // after Cancel.
        type(w, u"txtFields(2)"_s, u"12"_s);
        QWidget *focusAtMessage = nullptr;
        // The focus is recorded from inside the message, since looking after the click could not
        // tell whether it moved before or after the message.
        t.dialogs.onMessage
            = [&](const ScriptedDialogs::Call &) { focusAtMessage = QApplication::focusWidget(); };
        t.dialogs.answer(answer);
        click(w, u"cmdClose"_s);
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, u"Bitte Strecke eingeben"_s);
        QCOMPARE(m.title, u"Achtung"_s);
        QCOMPARE(m.buttons, MsgButtons::OkCancel);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(focusAtMessage, w.control(u"txtFields(0)"_s));
        QCOMPARE(w.isVisible(), staysOpen);
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"0"_s});
        // After Cancel the next showing must start empty: the 12 typed above may not survive in
        // the hidden window.
        if (!staysOpen) {
            w.show();
            QCOMPARE(text(w, u"txtFields(2)"_s), QString());
        }
    }

    // The required box is filled, so the attempt gets as far as storing and fails there, because
    // zwoelf is no number for KM. The entry window then stays open with its values and brings up
    // no dialog, unlike the browser, which reports such a value.
    void entryStoringFailureKeepsWindowOpen()
    {
        TestContext t;
        RecordWindow w(*t.ctx, routeWindow(true), routeControls(true), nullptr);
        w.show();
        type(w, u"txtFields(0)"_s, u"Berg"_s);
        type(w, u"txtFields(2)"_s, u"zwoelf"_s);
        click(w, u"cmdClose"_s);
        QVERIFY(w.isVisible());
        QVERIFY(t.dialogs.calls.isEmpty());
        QCOMPARE(text(w, u"txtFields(0)"_s), u"Berg"_s);
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"0"_s});
    }

    void browserOpensOnLastAndWalks()
    {
        TestContext t;
        // The insertion order differs from the KM order on purpose. Sorting KM as text would also
        // show up, as 100 would then come before 12 and Lang would be the first record instead of
        // the last.
        t.exec({u"INSERT INTO Strecken VALUES ('Lang', 'RR', 100, 900)"_s,
            u"INSERT INTO Strecken VALUES ('Kurz', 'MTB', 12, 300)"_s,
            u"INSERT INTO Strecken VALUES ('Mittel', 'RR', 42.5, NULL)"_s});
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        // Before the first refresh the bar shows designCaption; afterwards it shows captionPrefix
        // followed by the record number.
        QCOMPARE(w.dataControl().caption(), u"Strecken"_s);
        QVERIFY(w.refreshAndMoveLast());
        w.show();
        // Ordered by KM as numbers: 12, 42.5, 100.
        QCOMPARE(text(w, u"txtFields(0)"_s), u"Lang"_s);
        QCOMPARE(w.dataControl().caption(), u"Strecke Nr.: 3"_s);
        barClick(w, "cmdFirst");
        QCOMPARE(text(w, u"txtFields(0)"_s), u"Kurz"_s);
        QCOMPARE(w.dataControl().caption(), u"Strecke Nr.: 1"_s);
        barClick(w, "cmdPrevious"); // stays on the first
        QCOMPARE(w.dataControl().caption(), u"Strecke Nr.: 1"_s);
        barClick(w, "cmdNext");
        // The stored 42.5 is shown with a decimal comma.
        QCOMPARE(text(w, u"txtFields(2)"_s), u"42,5"_s);
        barClick(w, "cmdLast");
        barClick(w, "cmdNext"); // stays on the last
        QCOMPARE(w.dataControl().caption(), u"Strecke Nr.: 3"_s);
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    void browserStoresChangesOnLeaving_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::addRow("moving to the next record") << u"cmdNext"_s;
        QTest::addRow("Beenden without moving") << u"cmdClose"_s;
    }

    // An edit needs no explicit save: both moving on and closing store it.
    void browserStoresChangesOnLeaving()
    {
        QFETCH(QString, leaveBy);
        TestContext t;
        t.exec({u"INSERT INTO Strecken VALUES ('A', 'RR', 10, NULL)"_s,
            u"INSERT INTO Strecken VALUES ('B', 'RR', 20, NULL)"_s});
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        w.refreshAndMoveLast();
        w.show();
        barClick(w, "cmdFirst");
        // Typed with a full stop here, while the entry test uses a comma; both are accepted as the
        // decimal mark.
        type(w, u"txtFields(2)"_s, u"11.5"_s);
        // cmdClose belongs to the window and cmdNext to the bar, hence the two helpers.
        if (leaveBy == u"cmdClose"_s)
            click(w, leaveBy);
        else
            barClick(w, qPrintable(leaveBy));
        // Sorting by rowid keeps the expected list independent of the KM value that was just
        // changed.
        QCOMPARE(t.rows(u"SELECT Strecke, KM FROM Strecken ORDER BY rowid"_s),
            (QStringList {u"A|11.5"_s, u"B|20"_s}));
    }

    // A value that cannot be converted blocks every way out tried here: the move is refused with a
    // message, then closing is refused too, and the table keeps its old values.
    void browserReportsValueThatDoesNotFit()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken VALUES ('A', 'RR', 10, NULL)"_s,
            u"INSERT INTO Strecken VALUES ('B', 'RR', 20, NULL)"_s});
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        w.refreshAndMoveLast();
        w.show();
        // The window stands on B, the last record by KM, so the move to the first record has to
        // store this text before it can leave.
        type(w, u"txtFields(2)"_s, u"viel"_s);
        barClick(w, "cmdFirst");
        const auto m = t.dialogs.lastMessage();
        QVERIFY2(m.text.startsWith(u"Errore di eventi dei dati:Der Wert \"viel\""_s), qPrintable(m.text));
        QCOMPARE(m.title, u"Spurwerk"_s);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(m.icon, MsgIcon::None);
        QCOMPARE(t.dialogs.messages().size(), 1); // the record source shows nothing of its own
        // Nothing typed is lost: the record stays current with the text.
        QCOMPARE(text(w, u"txtFields(2)"_s), u"viel"_s);
        // Still number 2, so the bar did not run ahead to the first record although the move
        // failed.
        QCOMPARE(w.dataControl().caption(), u"Strecke Nr.: 2"_s);
        click(w, u"cmdClose"_s);
        QVERIFY(w.isVisible());
        QCOMPARE(t.rows(u"SELECT KM FROM Strecken ORDER BY rowid"_s), (QStringList {u"10"_s, u"20"_s}));
    }

    // A record another copy of the program deleted meanwhile: the change is not dropped
    // silently; the user is told, and the typed values stay until he leaves the record.
    void editOfRecordDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::addRow("moving to the previous record") << u"cmdPrevious"_s;
        QTest::addRow("Beenden") << u"cmdClose"_s;
    }

    // The first attempt to leave fails with a message and keeps the typed values on screen; the
    // second attempt, by the same button, succeeds. Both ways of leaving must behave alike except
    // for the wording.
    void editOfRecordDeletedMeanwhile()
    {
        QFETCH(QString, leaveBy);
        TestContext t;
        t.exec({u"INSERT INTO Strecken VALUES ('A', 'RR', 10, NULL)"_s,
            u"INSERT INTO Strecken VALUES ('B', 'RR', 20, NULL)"_s});
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        w.refreshAndMoveLast();
        w.show();
        type(w, u"txtFields(2)"_s, u"25"_s);
        // Runs past the window, which still shows B with an unsaved 25. Only the attempt to store
        // finds out that the record is gone.
        t.exec({u"DELETE FROM Strecken WHERE Strecke = 'B'"_s}); // the other copy
        if (leaveBy == u"cmdClose"_s)
            click(w, leaveBy);
        else
            barClick(w, qPrintable(leaveBy));
        QCOMPARE(t.dialogs.messages().size(), 1);
        const QString told
            = u"Errore di eventi dei dati:Der Datensatz konnte nicht gespeichert werden.\r\nEr wurde "
              u"inzwischen gelöscht, in einem anderen Fenster oder von einem anderen Programm. Die "
              u"eingegebenen Werte bleiben sichtbar, bis Sie den Datensatz verlassen."_s;
        // "Beenden" asks whether to leave without storing, with what was typed ("Nein" stays).
        QCOMPARE(t.dialogs.lastMessage().text,
            leaveBy == u"cmdClose"_s ? leaveUnstoredText(told, {u"Strecke: B"_s, u"Art: RR"_s, u"KM: 25"_s})
                                     : told);
        QVERIFY(w.isVisible());
        QCOMPARE(text(w, u"txtFields(0)"_s), u"B"_s);
        QCOMPARE(text(w, u"txtFields(2)"_s), u"25"_s);
        // Leaving it now goes without a further word; nothing of it comes back.
        if (leaveBy == u"cmdClose"_s) {
            click(w, leaveBy);
            QVERIFY(w.isHidden());
        } else {
            barClick(w, qPrintable(leaveBy));
            QCOMPARE(text(w, u"txtFields(0)"_s), u"A"_s);
        }
        // Still the single message of the first attempt. The row check after it shows that the
        // edit was not turned into a new insertion of B.
        QCOMPARE(t.dialogs.messages().size(), 1);
        QCOMPARE(t.rows(u"SELECT Strecke, KM FROM Strecken"_s), QStringList {u"A|10"_s});
    }

    // Works down from three records to none, so the order of the steps matters: C, then A, then a
    // try with no current record, then B.
    void deleteCycle()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken VALUES ('A', 'RR', 10, NULL)"_s,
            u"INSERT INTO Strecken VALUES ('B', 'RR', 20, NULL)"_s,
            u"INSERT INTO Strecken VALUES ('C', 'RR', 30, NULL)"_s});
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        w.refreshAndMoveLast();
        w.show();

        // No must leave all three records in place; the following steps count on C still being
        // current.
        t.dialogs.answer(MsgAnswer::No);
        click(w, u"cmdDelete"_s);
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, u"Diese Strecke wirklich löschen?"_s);
        QCOMPARE(m.title, u"Strecke löschen"_s);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"3"_s});

        // Yes deletes the last record and moves to the previous one.
        t.dialogs.answer(MsgAnswer::Yes);
        click(w, u"cmdDelete"_s);
        // With C gone, B is the last of two, hence number 2.
        QCOMPARE(text(w, u"txtFields(0)"_s), u"B"_s);
        QCOMPARE(w.dataControl().caption(), u"Strecke Nr.: 2"_s);

        // Deleting the first record of the order leaves no current record.
        barClick(w, "cmdFirst");
        t.dialogs.answer(MsgAnswer::Yes);
        click(w, u"cmdDelete"_s);
        // Deleting steps back to the previous record. A has none before it, so the position ends
        // up ahead of the first record, shown as number 0 with empty boxes, although B still
        // exists.
        QCOMPARE(w.dataControl().caption(), u"Strecke Nr.: 0"_s);
        QCOMPARE(text(w, u"txtFields(0)"_s), QString());

        // Confirmed again with no current record: nothing is deleted, nothing is shown.
        t.dialogs.answer(MsgAnswer::Yes);
        // Earlier questions are still in the list, so only the increase is checked: the one new
        // message is the question itself, with no error after it.
        const int before = int(t.dialogs.messages().size());
        click(w, u"cmdDelete"_s);
        QCOMPARE(t.dialogs.messages().size(), before + 1);
        QCOMPARE(t.rows(u"SELECT Strecke FROM Strecken"_s), QStringList {u"B"_s});

        // From the position ahead of the first record, one step forward reaches B, which is now
        // the only record.
        barClick(w, "cmdNext");
        QCOMPARE(text(w, u"txtFields(0)"_s), u"B"_s);
        t.dialogs.answer(MsgAnswer::Yes);
        click(w, u"cmdDelete"_s);
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"0"_s});
        QCOMPARE(w.data().recordCount(), 0);
    }

    // An empty table is no error: refreshAndMoveLast still returns true, and the window opens with
    // number 0.
    void emptyTableBrowser()
    {
        TestContext t;
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        QVERIFY(w.refreshAndMoveLast());
        w.show();
        QCOMPARE(w.data().recordCount(), 0);
        QCOMPARE(w.dataControl().caption(), u"Strecke Nr.: 0"_s);
        QCOMPARE(text(w, u"txtFields(0)"_s), QString());
        // Without a current record there is nothing an input could be stored in, so the boxes do
        // not accept any.
        QVERIFY(w.control<QLineEdit>(u"txtFields(0)"_s)->isReadOnly());
        // The first of no records lies past the end.
        barClick(w, "cmdFirst");
        QVERIFY(w.data().eof());
        QVERIFY(!w.data().bof());
        t.dialogs.answer(MsgAnswer::Yes);
        click(w, u"cmdDelete"_s);
        // The one message is the delete question; confirming it with no record has no further
        // effect.
        QCOMPARE(t.dialogs.messages().size(), 1);
        click(w, u"cmdClose"_s);
        QVERIFY(w.isHidden());
    }

    // Moving through records must not write back what the boxes display, because the display can
    // hold less than the stored value. Uses a RecordSource with plain line edits, without a
    // window.
    void valuesThatDoNotRoundTripAreNotRewritten()
    {
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('1930-05-01', 12.3456789012345678)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('2024-05-01', 1)"_s});
        RecordSource source(t.ctx->database);
        QLineEdit date, km;
        source.setSource({&schema::rides(), u"Datum"_s});
        source.bind(&date, u"Datum"_s, widgetBoxes());
        source.bind(&km, u"KM"_s, widgetBoxes());
        QVERIFY(source.refresh());
        // The shown text has lost the century: 1930-05-01 appears as 01.05.30. Storing it again
        // from the box could turn it into another year.
        QCOMPARE(date.text(), u"01.05.30"_s);
        // These moves leave both records without an edit, and each leaving would be a chance for a
        // wrong rewrite.
        QVERIFY(source.moveNext());
        QVERIFY(source.moveFirst());
        QVERIFY(source.moveLast());
        QCOMPARE(t.rows(u"SELECT Datum FROM [Rad Training] ORDER BY rowid"_s),
            (QStringList {u"1930-05-01"_s, u"2024-05-01"_s}));
    }

    // Conversion from box text to stored value. An empty text becomes null, but a blank in a text
    // field is kept.
    void storedValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("stored");
        QTest::addRow("empty is null") << QString() << int(FieldKind::Number) << QVariant();
        QTest::addRow("comma") << u"12,5"_s << int(FieldKind::Number) << QVariant(12.5);
        QTest::addRow("full stop") << u"12.5"_s << int(FieldKind::Number) << QVariant(12.5);
        // When a comma is present as well, the full stop groups thousands: 1.234,5 becomes 1234.5,
        // whereas 12.5 alone is a decimal number.
        QTest::addRow("grouping") << u"1.234,5"_s << int(FieldKind::Number) << QVariant(1234.5);
        // Dates are stored as text in year-month-day order, and the two-digit year 99 is read as
        // 1999.
        QTest::addRow("date") << u"08.09.99"_s << int(FieldKind::Date) << QVariant(u"1999-09-08"_s);
        QTest::addRow("four-digit year")
            << u"8.9.1949"_s << int(FieldKind::Date) << QVariant(u"1949-09-08"_s);
        QTest::addRow("blank text kept") << u" "_s << int(FieldKind::Text) << QVariant(u" "_s);
    }

    void storedValues()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QVariant, stored);
        const auto value = RecordSource::storedValue(text, FieldKind(kind));
        QVERIFY(value.has_value());
        // Null is compared on its own, as a null value need not equal a default QVariant; the
        // contents are compared only when there are any.
        QCOMPARE(value->isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(*value, stored);
    }

    void valuesThatDoNotConvert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addRow("letters") << u"zwölf"_s << int(FieldKind::Number);
        QTest::addRow("two marks") << u"1,2,3"_s << int(FieldKind::Number);
        QTest::addRow("impossible date") << u"31.02.99"_s << int(FieldKind::Date);
        QTest::addRow("no date") << u"gestern"_s << int(FieldKind::Date);
    }

    // A failed conversion gives no value at all, which is different from the null value an empty
    // text gives. That difference lets a caller refuse bad input instead of clearing the column.
    void valuesThatDoNotConvert()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QVERIFY(!RecordSource::storedValue(text, FieldKind(kind)).has_value());
    }

    // The opposite direction to storedValues: from a database value to the text in the box. A time
    // is appended only when the stored value has one.
    void displayTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addRow("null") << QVariant() << int(FieldKind::Date) << QString();
        QTest::addRow("date") << QVariant(u"1999-09-08"_s) << int(FieldKind::Date) << u"08.09.99"_s;
        QTest::addRow("date and time")
            << QVariant(u"1999-09-08 07:30:00"_s) << int(FieldKind::Date) << u"08.09.99 07:30:00"_s;
        QTest::addRow("whole number") << QVariant(42.0) << int(FieldKind::Number) << u"42"_s;
        // In binary floating point 0.1 + 0.2 is 0.30000000000000004, so the display has to round
        // to give 0,3.
        QTest::addRow("decimal") << QVariant(0.1 + 0.2) << int(FieldKind::Number) << u"0,3"_s;
    }

    void displayTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(RecordSource::displayText(value, FieldKind(kind)), text);
    }

    // Fixes the order of notifications: validate comes before a record is left, reposition after
    // the new position is taken. The first refresh leaves no record and so sends only reposition.
    void validateAndRepositionOrder()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken VALUES ('A', 'RR', 10, NULL)"_s,
            u"INSERT INTO Strecken VALUES ('B', 'RR', 20, NULL)"_s});
        RecordSource source(t.ctx->database);
        source.setSource({&schema::routes(), {}});
        QStringList events;
        // Connected before refresh(), since that call already sends the first reposition.
        connect(&source, &RecordSource::validate, this,
            [&](int action, int *) { events << u"validate %1"_s.arg(action); });
        connect(&source, &RecordSource::reposition, this, [&] { events << u"reposition"_s; });
        source.refresh();
        source.moveNext();
        // The first step goes from A to B, this one past B. Running off the end still sends the
        // full pair with action 3, and the position becomes -1 with eof set.
        source.moveNext();
        QCOMPARE(source.absolutePosition(), -1);
        QVERIFY(source.eof());
        // Starting a new record also leaves the present position, so it validates as well, with
        // action 5.
        source.addNew();
        QCOMPARE(events,
            (QStringList {u"reposition"_s, u"validate 3"_s, u"reposition"_s, u"validate 3"_s, u"reposition"_s,
                u"validate 5"_s, u"reposition"_s}));
    }

    // Leaving a new record stores it once something was typed, never an untouched one; a
    // record gone behind the source's back is no place to move to.
    void sourceStoresATypedNewRecordOnLeaving()
    {
        TestContext t;
        RecordSource source(t.ctx->database);
        source.setSource({&schema::routes(), {}});
        QLineEdit name;
        source.bind(&name, u"Strecke"_s, widgetBoxes());
        QVERIFY(source.refresh());
        QVERIFY(source.addNew());
        // Succeeds without storing anything: the new record is untouched, and the count stays 0.
        QVERIFY(source.storeChanges());
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"0"_s});
        // Setting the text from code is enough here to count as a change, so the next
        // storeChanges() inserts the record.
        name.setText(u"Hausrunde"_s);
        QVERIFY(source.storeChanges());
        QCOMPARE(t.rows(u"SELECT Strecke FROM Strecken"_s), QStringList {u"Hausrunde"_s});
        // The stored record becomes the current one, so its key can be taken for moving back to it
        // later.
        QVERIFY(source.hasCurrent());
        const qint64 key = source.currentKey();
        t.exec({u"DELETE FROM Strecken"_s});
        // The key was valid a moment ago, but its row is gone. The move fails and leaves no
        // current record, not the old one.
        QVERIFY(!source.moveToKey(key));
        QVERIFY(!source.hasCurrent());
    }

    // With false the context offers no usable database. The refresh returns false and reports the
    // error through the same message prefix as a failed store.
    void missingDiaryRaisesError()
    {
        TestContext t(false);
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        QVERIFY(!w.refreshAndMoveLast());
        QVERIFY(t.dialogs.lastMessage().text.startsWith(u"Errore di eventi dei dati:Die Datenbank"_s));
    }
};

QTEST_MAIN(RecordWindowTest)
#include "recordwindow_test.moc"
