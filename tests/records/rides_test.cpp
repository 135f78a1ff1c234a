// The training windows: the new training unit with its date button, weekday,
// route list and speed, and the training browser with its long date and speed.

#include "common/recordedride.h"
#include "common/testcontext.h"
#include "records/frmaltte.h"
#include "records/frmneute.h"
#include "records/records_rides.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives the ride entry window and the ride browser with simulated keys and clicks, then checks
// the box texts, the scripted dialogs and the database rows. Each test builds its own TestContext,
// usually seeds the tables before a window opens, and acts through the helpers below, which find
// boxes by name. The entry window is only shown, while the browser must first be refreshed and
// moved to the last ride. The TestContext is declared before the window so that it outlives it.
// This query reads rides in rowid order, so expected rows stand in the order of insertion, with
// columns joined by "|" and missing values as "NULL".
const QString rides
    = u"SELECT Datum, Strecke, Art, KM, MIN, PulsMax, Notizen FROM [Rad Training] ORDER BY rowid"_s;

// An entry window shown and active, so focus moves as the user's would.
std::unique_ptr<RecordWindow> openEntry(TestContext &t)
{
    // Fixing the day makes the date button and the Enter key give "08.09.99" on every run.
    t.ctx->today = [] { return QDate(1999, 9, 8); };
    std::unique_ptr<RecordWindow> w(createFrmNeuTE(*t.ctx, nullptr));
    w->show();
    w->activateWindow();
    // Several tests depend on real focus changes, which need an active window. Failing here only
    // warns, so tests that can do without focus still run.
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window did not become active");
    return w;
}

// Moves to the last ride before showing, so the rides must already be in the table when this is
// called. The last ride is the newest by date, not the one inserted last.
std::unique_ptr<RecordWindow> openBrowser(TestContext &t)
{
    std::unique_ptr<RecordWindow> w(createFrmAltTE(*t.ctx, nullptr));
    w->refreshAndMoveLast();
    w->show();
    return w;
}

// Key by key, as typed; keyClicks() takes ASCII only.
void keys(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        // Below 128 the cast to char loses nothing. Other characters, such as the "ü" in "zurück",
        // take the branch below.
        if (c.unicode() < 128) {
            QTest::keyClick(box, char(c.unicode()));
        } else {
            // No key code is known for such a character, so the box has to take it from the text
            // carried by the event. The loop sends single UTF-16 units, which is enough for
            // umlauts.
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Gives the line edit behind a name, whether it is a plain box or the inner editor of an editable
// combo box. The combo box is tried first because its text is typed into that inner editor and not
// into the combo itself.
QLineEdit *line(RecordWindow &w, const QString &name)
{
    if (auto *combo = w.findChild<QComboBox *>(name))
        return combo->lineEdit();
    return w.control<QLineEdit>(name);
}

// Replaces the text of a box by selecting it all and typing over it. An empty text sends no key
// and so leaves the old content, which is why tests that need an empty box use setText() or
// setEditText().
void type(RecordWindow &w, const QString &name, const QString &text)
{
    QLineEdit *box = line(w, name);
    // Also takes the focus from the box used before, so whatever that box does on being left
    // happens here.
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    keys(box, text);
}

QString labelText(RecordWindow &w, const QString &name)
{
    return w.control<QLabel>(name)->text();
}

void click(RecordWindow &w, const QString &name)
{
    QTest::mouseClick(w.control<QPushButton>(name), Qt::LeftButton);
}

// Looks inside the data control, whose buttons are tool buttons, whereas click() searches the
// window for push buttons.
void barClick(RecordWindow &w, const char *button)
{
    QTest::mouseClick(w.dataControl().findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
}

// Leaves the minutes box the way the user does, with Tab.
void leaveMinutes(RecordWindow &w)
{
    // The box must hold the focus before the Tab, or there would be nothing to leave. Tests often
    // reach this point after setText(), which moves no focus.
    line(w, u"txtFields(4)"_s)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(line(w, u"txtFields(4)"_s), Qt::Key_Tab);
}

// Goes to the date box first, so that the click is a real entry into the route combo even if the
// combo had the focus already.
void enterRouteCombo(RecordWindow &w)
{
    line(w, u"txtDatum(0)"_s)->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(line(w, u"Combo1"_s), Qt::LeftButton);
}

// Collects the entries in list order, so a comparison with the result checks the sorting as well
// as the content.
QStringList listOf(RecordWindow &w)
{
    auto *combo = w.control<QComboBox>(u"Combo1"_s);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// Holds no members, so the tests share nothing and can run alone or in any order. Qt Test pairs a
// slot with the slot of the same name ending in "_data" and runs it once for each row, with a
// fresh TestContext each time.
class RidesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // All four windows open on empty tables, hence the number 0 in each caption. The two windows
    // for new records keep their navigation bar hidden.
    void windowsCarryTheirNamesAndCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("barCaption");
        QTest::addColumn<bool>("barShown");
        QTest::addRow("new training")
            << u"frmNeuTE"_s << u"Neues Rad Training"_s << u"Training Nr.: 0"_s << false;
        QTest::addRow("training browser")
            << u"frmAltTE"_s << u"Rad Training"_s << u"Training Nr.: 0"_s << true;
        QTest::addRow("new route") << u"frmNeuStrecken"_s << u"Neue Strecken"_s << u"Record: 0"_s << false;
        QTest::addRow("route browser")
            << u"frmAltStrec"_s << u"Alte Strecken"_s << u"Strecke Nr.: 0"_s << true;
    }

    void windowsCarryTheirNamesAndCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, barCaption);
        QFETCH(bool, barShown);
        TestContext t;
        // Maps each window name to its factory. A row whose name is not in this table would get a
        // null function pointer from value() and crash on the call, so a new row needs an entry
        // here too.
        const QHash<QString, RecordWindow *(*)(AppContext &, QWidget *)> factories
            = {{u"frmNeuTE"_s, createFrmNeuTE}, {u"frmAltTE"_s, createFrmAltTE},
                {u"frmNeuStrecken"_s, createFrmNeuStrecken}, {u"frmAltStrec"_s, createFrmAltStrec}};
        std::unique_ptr<RecordWindow> w(factories.value(name)(*t.ctx, nullptr));
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), title);
        w->refreshAndMoveLast();
        // isVisible() is true for a child only once its window is shown, so the bar can be judged
        // only after this call.
        w->show();
        QCOMPARE(w->dataControl().isVisible(), barShown);
        QCOMPARE(w->dataControl().caption(), barCaption);
        // Moving to the last record of an empty table must not bring up a message.
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    // Fills every box once and closes. On the way to the table the shown forms change: "08.09.99"
    // is stored as 1999-09-08 and "12,5" as 12.5.
    void entryStoresEveryBox()
    {
        TestContext t;
        auto w = openEntry(t);
        click(*w, u"cmdAktDatum"_s);
        QCOMPARE(line(*w, u"txtDatum(0)"_s)->text(), u"08.09.99"_s);
        type(*w, u"Combo1"_s, u"Zum See und zurück"_s); // not in the catalogue
        type(*w, u"cboArt"_s, u"MTB"_s);
        type(*w, u"txtFields(3)"_s, u"12,5"_s);
        type(*w, u"txtFields(4)"_s, u"30"_s);
        type(*w, u"txtFields(5)"_s, u"172"_s);
        // The notes box is a multi-line edit, which line() cannot return, so focus and keys are
        // handled here directly.
        auto *notes = w->control<QPlainTextEdit>(u"txtFields(6)"_s);
        notes->setFocus(Qt::TabFocusReason);
        keys(notes, u"locker, Wind"_s);
        click(*w, u"cmdClose"_s);
        QVERIFY(w->isHidden());
        QVERIFY(t.dialogs.calls.isEmpty());
        QCOMPARE(
            t.rows(rides), QStringList {u"1999-09-08|Zum See und zurück|MTB|12.5|30|172|locker, Wind"_s});
        // A route missing from the catalogue is stored with the ride as plain text and is not
        // added to the catalogue.
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"0"_s});
    }

    // Kilometres are checked before minutes, so with both empty only the question about KM
    // appears. OK returns to the entry window, while Cancel closes it without storing.
    void requiredBoxes_data()
    {
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QString>("message"); // empty: none asked
        QTest::addColumn<QString>("focusBox");
        QTest::addColumn<bool>("staysOpen");
        QTest::addRow("km first, OK")
            << QString() << QString() << MsgAnswer::Ok << u"Bitte KM eingeben"_s << u"txtFields(3)"_s << true;
        QTest::addRow("km missing, Cancel") << QString() << u"30"_s << MsgAnswer::Cancel
                                            << u"Bitte KM eingeben"_s << u"txtFields(3)"_s << false;
        QTest::addRow("minutes missing, OK")
            << u"12"_s << QString() << MsgAnswer::Ok << u"Bitte MIN eingeben"_s << u"txtFields(4)"_s << true;
        QTest::addRow("minutes missing, Cancel") << u"12"_s << QString() << MsgAnswer::Cancel
                                                 << u"Bitte MIN eingeben"_s << u"txtFields(4)"_s << false;
        // A blank passes the check; the number field cannot take it, so the window stays open.
        QTest::addRow("blanks pass the check")
            << u" "_s << u" "_s << MsgAnswer::Ok << QString() << QString() << true;
    }

    void requiredBoxes()
    {
        QFETCH(QString, km);
        QFETCH(QString, minutes);
        QFETCH(MsgAnswer, answer);
        QFETCH(QString, message);
        QFETCH(QString, focusBox);
        QFETCH(bool, staysOpen);
        TestContext t;
        auto w = openEntry(t);
        // Puts the focus into another box, so the later focus check passes only if the window
        // itself moves to the missing value. The 160 also serves as content that must be gone at
        // the next opening.
        type(*w, u"txtFields(5)"_s, u"160"_s);
        // Pasted text passes the key filter, as a blank can only arrive that way.
        line(*w, u"txtFields(3)"_s)->setText(km);
        line(*w, u"txtFields(4)"_s)->setText(minutes);
        QWidget *focusAtMessage = nullptr;
        // Records the focus while the question is up, because it has to be on the missing box by
        // then and the window may be hidden once the click returns.
        t.dialogs.onMessage
            = [&](const ScriptedDialogs::Call &) { focusAtMessage = QApplication::focusWidget(); };
        // The answer has to be queued before the click, since the question is asked and answered
        // inside it.
        t.dialogs.answer(answer);
        click(*w, u"cmdClose"_s);
        if (message.isEmpty()) {
            QVERIFY(t.dialogs.calls.isEmpty());
        } else {
            QCOMPARE(t.dialogs.messages().size(), 1);
            const auto m = t.dialogs.lastMessage();
            QCOMPARE(m.text, message);
            QCOMPARE(m.title, u"Achtung"_s);
            QCOMPARE(m.buttons, MsgButtons::OkCancel);
            QCOMPARE(m.icon, MsgIcon::Question);
            QCOMPARE(focusAtMessage, w->control(focusBox));
        }
        QCOMPARE(w->isVisible(), staysOpen);
        // No row may appear in any of the cases: not after OK, not after Cancel, and not when
        // blanks get past the check.
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList {u"0"_s});
        if (!staysOpen) {
            // The next opening starts empty.
            w->show();
            // The pulse box is the telling one here, as it held 160 when the window was cancelled.
            for (const QString &box : {u"txtDatum(0)"_s, u"Combo1"_s, u"txtFields(3)"_s, u"txtFields(5)"_s})
                QCOMPARE(line(*w, box)->text(), QString());
        }
    }

    // Enter is tried in a plain box, in the date box and in both combo boxes, since an editable
    // combo box may handle the key itself.
    void enterWritesTodayAndStaysOpen_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addRow("km box") << u"txtFields(3)"_s << u"20"_s;
        QTest::addRow("date box") << u"txtDatum(0)"_s << u"1.1.99"_s;
        QTest::addRow("route combo") << u"Combo1"_s << u"Berg"_s;
        // A text that matches the list must not swallow Enter by completing itself.
        QTest::addRow("kind combo") << u"cboArt"_s << u"MTB"_s;
    }

    // Enter writes today's date into the date box wherever the focus is, even over a typed
    // "1.1.99". Kilometres and minutes are filled first, so if Enter wrongly triggered the closing
    // button, a complete ride would be stored and the count at the end would show it.
    void enterWritesTodayAndStaysOpen()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        TestContext t;
        // With "Berg" in the catalogue, the text typed in the route combo row matches a list
        // entry.
        t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('Berg')"_s});
        auto w = openEntry(t);
        type(*w, u"txtFields(3)"_s, u"20"_s);
        type(*w, u"txtFields(4)"_s, u"60"_s);
        type(*w, box, text);
        line(*w, u"txtFields(5)"_s)->setFocus(Qt::TabFocusReason);
        line(*w, box)->setFocus(Qt::TabFocusReason); // coming back selects the whole text
        // Sent to the widget that really has the focus, as a pressed key would be, and not to the
        // box looked up by name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(line(*w, u"txtDatum(0)"_s)->text(), u"08.09.99"_s);
        QVERIFY(w->isVisible());
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList {u"0"_s});
    }

    // Speed is km * 60 / minutes, so 12,5 km in 30 minutes gives 25,0. When the inputs give no
    // speed, the label keeps its former text and is not cleared.
    void speedOnLeavingMinutes_data()
    {
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("label");
        // Each row starts from 50 km in 100 minutes: "30,0 km/h".
        QTest::addRow("12,5 in 30") << u"12,5"_s << u"30"_s << u"25,0 km/h"_s;
        QTest::addRow("50 in 100") << u"50"_s << u"100"_s << u"30,0 km/h"_s;
        // 1 * 60 / 120 is 0.5, and the label shows it without a zero before the comma.
        QTest::addRow("below 1 km/h") << u"1"_s << u"120"_s << u",5 km/h"_s;
        QTest::addRow("rounded to one decimal") << u"10"_s << u"45"_s << u"13,3 km/h"_s;
        // 15,15 in double precision rounds up; the speed is kept in single precision (15,1499...).
        QTest::addRow("single precision") << u"10,1"_s << u"40"_s << u"15,1 km/h"_s;
        QTest::addRow("full stop as the record stores it") << u"12.5"_s << u"30"_s << u"25,0 km/h"_s;
        // A speed cannot be worked out with 0 minutes, so the division must be skipped and the
        // 30,0 from the first round stays.
        QTest::addRow("0 minutes leave the label") << u"12"_s << u"0"_s << u"30,0 km/h"_s;
        QTest::addRow("empty km leaves the label") << QString() << u"30"_s << u"30,0 km/h"_s;
        QTest::addRow("empty minutes leave the label") << u"20"_s << QString() << u"30,0 km/h"_s;
        QTest::addRow("two marks leave the label") << u"1,2,3"_s << u"30"_s << u"30,0 km/h"_s;
    }

    void speedOnLeavingMinutes()
    {
        QFETCH(QString, km);
        QFETCH(QString, minutes);
        QFETCH(QString, label);
        TestContext t;
        auto w = openEntry(t);
        // The label is hidden until the first speed is worked out.
        QVERIFY(w->control(u"Label1"_s)->isHidden());
        // The first round sets a known label, 50 * 60 / 100 = 30,0. Without it, a row that leaves
        // the label alone could not be told from one that never had a label.
        type(*w, u"txtFields(3)"_s, u"50"_s);
        type(*w, u"txtFields(4)"_s, u"100"_s);
        leaveMinutes(*w);
        QCOMPARE(labelText(*w, u"Label1"_s), u"30,0 km/h"_s);
        QVERIFY(w->control(u"Label1"_s)->isVisible());
        // setText() can empty a box and puts "1,2,3" in as it stands, which typing might not
        // allow.
        line(*w, u"txtFields(3)"_s)->setText(km);
        line(*w, u"txtFields(4)"_s)->setText(minutes);
        leaveMinutes(*w);
        QCOMPARE(labelText(*w, u"Label1"_s), label);
    }

    // Only leaving the minutes box works out the speed. Minutes are typed before kilometres, so
    // when the minutes box is first left there is no distance yet and the label stays empty.
    void speedOnlyOnLeavingMinutes()
    {
        TestContext t;
        auto w = openEntry(t);
        type(*w, u"txtFields(4)"_s, u"60"_s);
        type(*w, u"txtFields(3)"_s, u"30"_s);
        QTest::keyClick(line(*w, u"txtFields(3)"_s), Qt::Key_Tab); // from km to minutes
        // Both values are present by now, 30 km in 60 minutes, so an empty label shows that
        // leaving the kilometre box triggers nothing.
        QCOMPARE(labelText(*w, u"Label1"_s), QString());
        // A message box taking the focus is no leaving.
        line(*w, u"txtFields(4)"_s)->setFocus(Qt::TabFocusReason);
        // Imitates the focus loss that comes with another window becoming active. The reason
        // carried by the event is what sets it apart from a Tab. sendEvent() delivers at once, so
        // an event on the stack is fine.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(line(*w, u"txtFields(4)"_s), &away);
        QCOMPARE(labelText(*w, u"Label1"_s), QString());
        leaveMinutes(*w);
        QCOMPARE(labelText(*w, u"Label1"_s), u"30,0 km/h"_s);
    }

    // Stores a full ride and opens the same window again. Whatever the first round left in Label1
    // and Text1 must be gone, while the ride itself must be in the table.
    void activationResetsDisplays()
    {
        TestContext t;
        auto w = openEntry(t);
        type(*w, u"txtDatum(0)"_s, u"08.09.99"_s);
        enterRouteCombo(*w);
        type(*w, u"txtFields(3)"_s, u"50"_s);
        type(*w, u"txtFields(4)"_s, u"100"_s);
        leaveMinutes(*w);
        // All required boxes are filled, so this stores the ride and hides the window without a
        // question. The window object lives on and is shown again below.
        click(*w, u"cmdClose"_s);
        QVERIFY(w->isHidden());
        w->show();
        QCOMPARE(labelText(*w, u"Label1"_s), QString());
        QVERIFY(w->control(u"Label1"_s)->isVisible()); // made visible once, it stays so, empty
        QCOMPARE(line(*w, u"Text1"_s)->text(), QString());
        QVERIFY(w->control(u"Text1"_s)->isHidden());
        QCOMPARE(line(*w, u"txtFields(3)"_s)->text(), QString());
        QCOMPARE(
            t.rows(u"SELECT Datum, KM, MIN FROM [Rad Training]"_s), QStringList {u"1999-09-08|50|100"_s});
    }

    // The list ignores case and sorts "Ö" with "O". Sorting by character codes would give Berg,
    // Oberau, Zell, alpenpass, Ötztal instead. Of the seven rows, the one with NULL and the one
    // with an empty name are left out.
    void routeListSortedWithoutEmptyNames()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken (Strecke, Art) VALUES ('Zell', 'RR')"_s,
            u"INSERT INTO Strecken (Strecke, Art) VALUES (NULL, 'RR')"_s,
            u"INSERT INTO Strecken (Strecke, Art) VALUES ('alpenpass', 'RR')"_s,
            u"INSERT INTO Strecken (Strecke, Art) VALUES ('', 'MTB')"_s,
            u"INSERT INTO Strecken (Strecke, Art) VALUES ('Ötztal', 'RR')"_s,
            u"INSERT INTO Strecken (Strecke, Art) VALUES ('Oberau', 'MTB')"_s,
            u"INSERT INTO Strecken (Strecke, Art) VALUES ('Berg', 'MTB')"_s});
        auto w = openEntry(t);
        QCOMPARE(listOf(*w), (QStringList {u"alpenpass"_s, u"Berg"_s, u"Oberau"_s, u"Ötztal"_s, u"Zell"_s}));
        QCOMPARE(line(*w, u"Combo1"_s)->text(), QString());
        // No entry is selected at the start, so the first Down key in later tests lands on the
        // first route.
        QCOMPARE(w->control<QComboBox>(u"Combo1"_s)->currentIndex(), -1);
        // A route picked from the list is stored.
        w->control<QComboBox>(u"Combo1"_s)->setCurrentIndex(1);
        type(*w, u"txtFields(3)"_s, u"20"_s);
        type(*w, u"txtFields(4)"_s, u"50"_s);
        click(*w, u"cmdClose"_s);
        QCOMPARE(t.rows(u"SELECT Strecke FROM [Rad Training]"_s), QStringList {u"Berg"_s});
    }

    // Choosing a route fills kind and km from the catalogue, but only into empty boxes.
    void routeFillsEmptyKindAndKm_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("artAfter");
        QTest::addColumn<QString>("kmAfter");
        // The catalogue's 12.5 has to appear in the box as "12,5", the form in which a user would
        // type it.
        QTest::addRow("both empty") << QString() << QString() << u"MTB"_s << u"12,5"_s;
        QTest::addRow("km typed") << QString() << u"30"_s << u"MTB"_s << u"30"_s;
        QTest::addRow("kind typed") << u"RR"_s << QString() << u"RR"_s << u"12,5"_s;
        QTest::addRow("both typed") << u"RR"_s << u"7"_s << u"RR"_s << u"7"_s;
    }
    void routeFillsEmptyKindAndKm()
    {
        QFETCH(QString, art);
        QFETCH(QString, km);
        TestContext t;
        // "Alm" sorts before "Berg", so the first Down key meets the route without values and the
        // second the one with values.
        t.exec({u"INSERT INTO Strecken (Strecke, Art, KM) VALUES ('Alm', NULL, NULL)"_s,
            u"INSERT INTO Strecken (Strecke, Art, KM) VALUES ('Berg', 'MTB', 12.5)"_s});
        auto w = openEntry(t);
        if (!art.isEmpty())
            type(*w, u"cboArt"_s, art);
        if (!km.isEmpty())
            type(*w, u"txtFields(3)"_s, km);
        QLineEdit *route = line(*w, u"Combo1"_s);
        route->setFocus(Qt::TabFocusReason);
        QTest::keyClick(route, Qt::Key_Down); // "Alm": the catalogue knows nothing of it
        QCOMPARE(route->text(), u"Alm"_s);
        // A route without kind and kilometres must leave both boxes as they were, whether typed or
        // empty.
        QCOMPARE(line(*w, u"cboArt"_s)->text(), art);
        QCOMPARE(line(*w, u"txtFields(3)"_s)->text(), km);
        QTest::keyClick(route, Qt::Key_Down);
        QCOMPARE(route->text(), u"Berg"_s);
        QTEST(line(*w, u"cboArt"_s)->text(), "artAfter");
        QTEST(line(*w, u"txtFields(3)"_s)->text(), "kmAfter");
        // Typing a route's name fills nothing: only a choice from the list does.
        if (art.isEmpty()) {
            // The kind has to be empty again, because the step before filled it with "MTB". type()
            // could not do this with an empty text.
            w->control<QComboBox>(u"cboArt"_s)->setEditText(QString());
            type(*w, u"Combo1"_s, u"Berg"_s);
            QCOMPARE(line(*w, u"cboArt"_s)->text(), QString());
        }
    }

    // A route chosen again replaces what the route list filled; what the user typed stays.
    void routeChosenAgain_data()
    {
        QTest::addColumn<QString>("between"); // what the user does after the first route
        QTest::addColumn<int>("steps"); // Down keys from the first route to the last one
        QTest::addColumn<QString>("artAfter");
        QTest::addColumn<QString>("kmAfter");
        QTest::addRow("both filled by the route") << QString() << 1 << u"RR"_s << u"62,5"_s;
        // Two steps lead from Berg over Tal to Zoll. Zoll has neither kind nor kilometres, so the
        // values that Tal filled in must be cleared and not left standing under the wrong route.
        QTest::addRow("passing a third route") << QString() << 2 << QString() << QString();
        QTest::addRow("km typed") << u"km"_s << 1 << u"RR"_s << u"35"_s;
        // The typed 35 equals what Berg had filled in, yet it counts as the user's. Comparing the
        // box with the catalogue value is therefore not enough to decide whether it may be
        // replaced.
        QTest::addRow("km typed again as the route had it") << u"same km"_s << 1 << u"RR"_s << u"35"_s;
        // The kind ends on "MTB" as before, but now by the user's choice, so it stays while the
        // kilometres change to Tal's 62,5.
        QTest::addRow("kind chosen from its list") << u"kind"_s << 1 << u"MTB"_s << u"62,5"_s;
    }
    void routeChosenAgain()
    {
        QFETCH(QString, between);
        QFETCH(int, steps);
        TestContext t;
        t.exec({u"INSERT INTO Strecken (Strecke, Art, KM) VALUES ('Berg', 'MTB', 35)"_s,
            u"INSERT INTO Strecken (Strecke, Art, KM) VALUES ('Tal', 'RR', 62.5)"_s,
            u"INSERT INTO Strecken (Strecke, Art, KM) VALUES ('Zoll', NULL, NULL)"_s});
        auto w = openEntry(t);
        QLineEdit *route = line(*w, u"Combo1"_s);
        route->setFocus(Qt::TabFocusReason);
        QTest::keyClick(route, Qt::Key_Down);
        QCOMPARE(route->text(), u"Berg"_s);
        QCOMPARE(line(*w, u"cboArt"_s)->text(), u"MTB"_s);
        QCOMPARE(line(*w, u"txtFields(3)"_s)->text(), u"35"_s);
        if (between == u"km"_s)
            type(*w, u"txtFields(3)"_s, u"35"_s);
        if (between == u"same km"_s) {
            // Passing through a different text makes the box really change before it returns to
            // the old value.
            type(*w, u"txtFields(3)"_s, u"3"_s);
            type(*w, u"txtFields(3)"_s, u"35"_s);
        }
        if (between == u"kind"_s) {
            auto *kind = w->control<QComboBox>(u"cboArt"_s);
            kind->setFocus(Qt::TabFocusReason);
            QTest::keyClick(kind, Qt::Key_Down); // "RR" of its list
            QTest::keyClick(kind, Qt::Key_Down); // "MTB"
            // Same text as the route had filled in, so only the way it got there differs from the
            // first row.
            QCOMPARE(kind->currentText(), u"MTB"_s);
        }
        route->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(route, Qt::Key_Down);
        QTEST(line(*w, u"cboArt"_s)->text(), "artAfter");
        QTEST(line(*w, u"txtFields(3)"_s)->text(), "kmAfter");
    }

    // A route file in the program folder takes the place of the diary's own catalogue. The list
    // then holds only "Nebenan", and "Im Tagebuch" does not appear.
    void routeListFromFileBesideProgram()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('Im Tagebuch')"_s});
        const QString beside = t.ctx->paths.programFile(u"Spur.MDB"_s);
        {
            // The connection and its query live in an inner block, because removeDatabase() must
            // not be called while objects still use the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"beside"_s);
            db.setDatabaseName(beside);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(u"CREATE TABLE Strecken (Strecke TEXT, Art TEXT, KM REAL, HM REAL)"_s));
            QVERIFY(q.exec(u"INSERT INTO Strecken VALUES ('Nebenan', 'RR', 10, 0)"_s));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"beside"_s);
        auto w = openEntry(t);
        QCOMPARE(listOf(*w), QStringList {u"Nebenan"_s});
        // Opened only for reading.
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"1"_s});
    }

    // The window is opened once with a readable catalogue, closed, and shown again after a broken
    // route file has appeared. The list from the first showing must survive and entering a ride
    // must still work.
    void unreadableRouteFileKeepsTheList()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('Berg')"_s});
        auto w = openEntry(t);
        QCOMPARE(listOf(*w), QStringList {u"Berg"_s});
        // Kilometres are empty, so closing asks for them. Cancel then hides the window without
        // storing anything.
        t.dialogs.answer(MsgAnswer::Cancel);
        click(*w, u"cmdClose"_s);
        // The name is in lower case here and in mixed case in the test before, and both spellings
        // have to be found.
        QFile junk(t.ctx->paths.programFile(u"spur.mdb"_s));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("keine Datenbank");
        // Closing writes the bytes out, so the window meets the broken content when it is shown.
        junk.close();
        // This route goes into the diary's catalogue after the list was filled. If the window fell
        // back to that catalogue, "Tal" would show up in the list.
        t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('Tal')"_s});
        w->show();
        // The new record was still started; the list keeps its former entries and a route can be typed.
        QCOMPARE(listOf(*w), QStringList {u"Berg"_s});
        // The one message is the question about KM from the closing above, so the unreadable file
        // itself brings up no message box.
        QVERIFY(t.dialogs.messages().size() == 1);
        type(*w, u"Combo1"_s, u"Tal"_s);
        type(*w, u"txtFields(3)"_s, u"20"_s);
        type(*w, u"txtFields(4)"_s, u"50"_s);
        click(*w, u"cmdClose"_s);
        QCOMPARE(t.rows(u"SELECT Strecke, KM FROM [Rad Training]"_s), QStringList {u"Tal|20"_s});
    }

    // The browser.

    void browserOpensOnNewestRide()
    {
        // The rides are inserted out of date order. The ride of 2001 is number 3 although it went
        // in second, which shows that the browser sorts by date and not by rowid.
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('1999-09-08', 'Mitte', 42, 84)"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('2001-05-01', 'Neu', 30, 60)"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('1998-12-14', 'Alt', 50, 100)"_s});
        auto w = openBrowser(t);
        QCOMPARE(line(*w, u"txtFields(1)"_s)->text(), u"Neu"_s);
        QCOMPARE(w->dataControl().caption(), u"Training Nr.: 3"_s);
        QCOMPARE(line(*w, u"Text1"_s)->text(), u"Dienstag, 1. Mai 2001"_s);
        QCOMPARE(labelText(*w, u"Label1"_s), u"30,0 km/h"_s);
        QVERIFY(w->control(u"txtFields(0)"_s)->isHidden());
        // The long date and the speed are worked out from the ride shown, so both have to follow
        // each move: 42 * 60 / 84 is again 30,0.
        barClick(*w, "cmdPrevious");
        QCOMPARE(w->dataControl().caption(), u"Training Nr.: 2"_s);
        QCOMPARE(line(*w, u"Text1"_s)->text(), u"Mittwoch, 8. September 1999"_s);
        QCOMPARE(labelText(*w, u"Label1"_s), u"30,0 km/h"_s);
        QCOMPARE(line(*w, u"txtFields(3)"_s)->text(), u"42"_s);
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    // Without kilometres, without minutes or with 0 minutes there is no speed and the label is
    // empty, unlike in the entry window, where it keeps its text.
    void browserShowsDateAndSpeed_data()
    {
        QTest::addColumn<QString>("values"); // Datum, KM, MIN of the ride shown
        QTest::addColumn<QString>("longDate");
        QTest::addColumn<QString>("speed");
        QTest::addRow("42 km in 84 minutes")
            << u"'1999-09-08', 42, 84"_s << u"Mittwoch, 8. September 1999"_s << u"30,0 km/h"_s;
        QTest::addRow("no minutes") << u"'1999-09-08', 42, NULL"_s << u"Mittwoch, 8. September 1999"_s
                                    << QString();
        QTest::addRow("0 minutes") << u"'1999-09-08', 42, 0"_s << u"Mittwoch, 8. September 1999"_s
                                   << QString();
        QTest::addRow("no km") << u"'1999-09-08', NULL, 60"_s << u"Mittwoch, 8. September 1999"_s
                               << QString();
        QTest::addRow("no date") << u"NULL, 20, 60"_s << QString() << u"20,0 km/h"_s;
        // The long date must come from the stored date. Passing it through a two-digit year could
        // turn 1948 into another century.
        QTest::addRow("a year outside the two-digit window")
            << u"'1948-07-04', 20, 60"_s << u"Sonntag, 4. Juli 1948"_s << u"20,0 km/h"_s;
        // 100.25 * 60 / 30 is 200.5. The speed has to use the whole stored number, even where it
        // is longer than the box lets a user type.
        QTest::addRow("more digits than the box limit")
            << u"'2000-01-01', 100.25, 30"_s << u"Samstag, 1. Januar 2000"_s << u"200,5 km/h"_s;
    }

    void browserShowsDateAndSpeed()
    {
        QFETCH(QString, values);
        QFETCH(QString, longDate);
        QFETCH(QString, speed);
        TestContext t;
        // The ride before gives both values; none of them may stay on the ride under test.
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('1930-01-01', 50, 100)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES (%1)"_s.arg(values)});
        auto w = openBrowser(t);
        // Dated rides all come after 1930-01-01, so the browser opens on the ride under test as
        // number 2. Without a date it is number 1 instead, and the browser opens on the 1930 ride
        // and has to move.
        if (!values.startsWith(u"NULL"_s))
            QCOMPARE(w->dataControl().caption(), u"Training Nr.: 2"_s);
        else
            barClick(*w, "cmdFirst"); // a ride without a date sorts first
        QCOMPARE(line(*w, u"Text1"_s)->text(), longDate);
        QCOMPARE(labelText(*w, u"Label1"_s), speed);
    }

    // The input limit applies to typing only. Were it applied to loaded values too, 100,25 would
    // be cut off on display and might be stored that way.
    void browserKeepsLongNumbersWhole()
    {
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('2000-01-01', 100.25, 30)"_s});
        auto w = openBrowser(t);
        QCOMPARE(line(*w, u"txtFields(3)"_s)->text(), u"100,25"_s);
        // The limit still holds for typing.
        type(*w, u"txtFields(4)"_s, u"1234567"_s);
        // Only the first five of the seven typed digits are taken.
        QCOMPARE(line(*w, u"txtFields(4)"_s)->text(), u"12345"_s);
    }

    // Edits are stored both on moving to another ride and on closing the window, and neither way
    // needs a separate save.
    void browserStoresEdits_data()
    {
        QTest::addColumn<bool>("byMoving");
        QTest::addRow("moving to the next ride") << true;
        QTest::addRow("Beenden") << false;
    }

    void browserStoresEdits()
    {
        QFETCH(bool, byMoving);
        TestContext t;
        t.exec(
            {u"INSERT INTO [Rad Training] (Datum, KM, MIN, Notizen) VALUES ('1999-09-08', 42, 84, 'alt')"_s,
                u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('1999-09-09', 20, 60)"_s});
        auto w = openBrowser(t);
        // The browser opens on the last ride, so it has to go back first for the later step to the
        // next ride to have somewhere to go.
        barClick(*w, "cmdFirst");
        auto *notes = w->control<QPlainTextEdit>(u"txtFields(6)"_s);
        notes->setFocus(Qt::TabFocusReason);
        notes->selectAll();
        keys(notes, u"Gegenwind"_s);
        type(*w, u"txtFields(2)"_s, u"RR"_s);
        if (byMoving) {
            barClick(*w, "cmdNext");
            QCOMPARE(w->dataControl().caption(), u"Training Nr.: 2"_s);
        } else {
            click(*w, u"cmdClose"_s);
            QVERIFY(w->isHidden());
        }
        // Only the two edited columns of the first ride change. Boxes that were empty and
        // untouched stay NULL and do not become empty texts, and the second ride is as before.
        QCOMPARE(t.rows(rides),
            (QStringList {
                u"1999-09-08|NULL|RR|42|84|NULL|Gegenwind"_s, u"1999-09-09|NULL|NULL|20|60|NULL|NULL"_s}));
    }

    // The long date is a display worked out from the stored date. Text typed there must not reach
    // the table, neither on moving nor on closing, which are the two moments when edits are
    // stored.
    void browserTypingIntoLongDateStoresNothing()
    {
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('1999-09-08', 42)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('1999-09-09', 20)"_s});
        auto w = openBrowser(t);
        type(*w, u"Text1"_s, u"morgen"_s);
        barClick(*w, "cmdFirst");
        click(*w, u"cmdClose"_s);
        QCOMPARE(t.rows(u"SELECT Datum FROM [Rad Training] ORDER BY rowid"_s),
            (QStringList {u"1999-09-08"_s, u"1999-09-09"_s}));
    }

    // The browser lets letters into the kilometre box, so the error comes only when moving away
    // tries to store them. The message names the refused text, and the stored 20 stays.
    void browserReportsLettersInKm()
    {
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('1999-09-08', 42, 84)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('1999-09-09', 20, 60)"_s});
        auto w = openBrowser(t);
        type(*w, u"txtFields(3)"_s, u"zwölf"_s);
        QCOMPARE(line(*w, u"txtFields(3)"_s)->text(), u"zwölf"_s); // no key filter here
        barClick(*w, "cmdPrevious");
        QCOMPARE(t.dialogs.messages().size(), 1);
        const auto m = t.dialogs.lastMessage();
        QVERIFY2(m.text.startsWith(u"Errore di eventi dei dati:"_s), qPrintable(m.text));
        QVERIFY2(m.text.contains(u"zwölf"_s), qPrintable(m.text));
        QCOMPARE(m.title, u"Spurwerk"_s);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(m.icon, MsgIcon::None);
        QCOMPARE(t.rows(u"SELECT KM FROM [Rad Training] ORDER BY rowid"_s), (QStringList {u"42"_s, u"20"_s}));
    }

    void browserDeletes_data()
    {
        QTest::addColumn<int>("rideCount");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<int>("left");
        QTest::addRow("the only ride, Yes") << 1 << MsgAnswer::Yes << 0;
        QTest::addRow("the only ride, No") << 1 << MsgAnswer::No << 1;
        // The question is asked even when there is no ride to delete, and Yes must then do no
        // harm.
        QTest::addRow("empty table, Yes") << 0 << MsgAnswer::Yes << 0;
        QTest::addRow("newest of two, Yes") << 2 << MsgAnswer::Yes << 1;
    }

    void browserDeletes()
    {
        QFETCH(int, rideCount);
        QFETCH(MsgAnswer, answer);
        QFETCH(int, left);
        TestContext t;
        // The argument fills both places, so ride 1 is dated 1999-09-01 with route "R1". The
        // leading zero in the day allows for up to nine rides.
        for (int i = 0; i < rideCount; ++i)
            t.exec(
                {u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('1999-09-0%1', 'R%1', 42, 84)"_s
                        .arg(i + 1)});
        auto w = openBrowser(t);
        t.dialogs.answer(answer);
        click(*w, u"cmdDelete"_s);
        QCOMPARE(t.dialogs.messages().size(), 1);
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, u"Diese Trainingseinheit wirklich löschen?"_s);
        QCOMPARE(m.title, u"Trainingseinheit löschen?"_s);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList {QString::number(left)});
        // With no ride left, the number falls to 0 and all displays are emptied, including the
        // long date and the speed, which belong to no column of their own.
        if (left == 0) {
            QCOMPARE(w->dataControl().caption(), u"Training Nr.: 0"_s);
            for (const QString &box : {u"txtFields(1)"_s, u"txtFields(3)"_s, u"Text1"_s})
                QCOMPARE(line(*w, box)->text(), QString());
            QCOMPARE(labelText(*w, u"Label1"_s), QString());
        } else if (rideCount == 2) {
            // On to the ride before, with its own values.
            QCOMPARE(line(*w, u"txtFields(1)"_s)->text(), u"R1"_s);
            // The newest ride, "R2" of 2 September, is gone, so the browser shows "R1" with the
            // date worked out anew.
            QCOMPARE(line(*w, u"Text1"_s)->text(), u"Mittwoch, 1. September 1999"_s);
        }
        QVERIFY(w->isVisible());
    }

    // Deleting a recorded ride in the browser takes its recording and original file with it,
    // after the question; "No" keeps all three, and the other ride's recording stays.
    void browserDeletesTheRecording_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        // One text with four counts, as the query below returns them in a single row.
        QTest::addColumn<QStringList>("left"); // rides, recordings, samples, originals
        QTest::addRow("Yes") << MsgAnswer::Yes << QStringList {u"1|1|1|1"_s};
        QTest::addRow("No") << MsgAnswer::No << QStringList {u"2|2|2|2"_s};
    }
    void browserDeletesTheRecording()
    {
        using namespace recordedride;
        QFETCH(MsgAnswer, answer);
        QFETCH(QStringList, left);
        TestContext t;
        const qint64 kept = storeRide(t, handRide());
        // Stored second and shown when the browser opens, so this is the ride that the question is
        // about.
        storeRide(t, handRide(false), "other bytes");
        auto w = openBrowser(t);
        t.dialogs.answer(answer);
        click(*w, u"cmdDelete"_s);
        QCOMPARE(t.rows(u"SELECT (SELECT count(*) FROM [Rad Training]), (SELECT count(*) FROM Aufzeichnung), "
                        "(SELECT count(*) FROM Proben), (SELECT count(*) FROM Originaldatei)"_s),
            left);
        // Holds after either answer. The counts alone would not reveal that the wrong recording
        // had been deleted.
        QCOMPARE(
            t.rows(u"SELECT count(*) FROM Aufzeichnung WHERE Fahrt = %1"_s.arg(kept)), QStringList {u"1"_s});
    }

    // The button "&Aufzeichnung..." follows the shown ride: off for a ride typed by hand, on
    // for one with a recording, also a damaged one (whose window then says so).
    void recordingButton()
    {
        using namespace recordedride;
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN, PulsMax) "
                "VALUES ('2026-05-01', 'Hand', 'RR', 30, 60, 150)"_s});
        // The key has to be read now, while the typed ride is still the last one.
        const qint64 typed = lastRide(t);
        const qint64 recorded = storeRide(t, handRide());
        const qint64 damaged = storeRide(t, handRide());
        // Replaces only the sample data of this ride. Its recording entry stays, and that is
        // enough to keep the button on.
        t.exec({u"UPDATE Proben SET Daten = x'535057310000ffff0102' WHERE Fahrt = %1"_s.arg(damaged)});
        QList<qint64> opened;
        // Collects the ride numbers instead of opening a window, so the test can see which ride
        // the button passes on.
        t.ctx->navigate.openRecording = [&opened](qint64 ride, QWidget *) { opened << ride; };
        std::unique_ptr<RecordWindow> w(createFrmAltTE(*t.ctx, nullptr));
        w->refreshAndMoveLast();
        w->show();
        auto *button = w->control<QPushButton>(u"cmdAufzeichnung"_s);
        QCOMPARE(button->text(), u"&Aufzeichnung..."_s);
        QVERIFY(button->isEnabled()); // the last: damaged
        // From the damaged ride back to the intact one. The next step back reaches the ride typed
        // by hand.
        w->data().movePrevious();
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // The button must pass on the ride shown at the click, not the one that was shown when the
        // window opened.
        QCOMPARE(opened, QList<qint64> {recorded});
        w->data().movePrevious();
        QCOMPARE(w->data().currentKey(), typed);
        QVERIFY(!button->isEnabled());
        // A disabled button ignores the click, so the list of opened rides still has its single
        // entry.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(RidesTest)
#include "rides_test.moc"
