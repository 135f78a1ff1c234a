// The route catalogue: the new-route window, the route browser, and how the
// catalogue reaches the route list of the new training unit.

#include "common/testcontext.h"
#include "records/records_rides.h"
#include "records/recordwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Takes one of the create functions, such as createFrmAltStrec, and hands the window to the
// caller. The refresh comes before show(), so the browser appears with its last record already
// loaded. If the window never becomes active the run only gets a warning, and a later check on the
// focus may then fail for that reason.
std::unique_ptr<RecordWindow> openWindow(TestContext &t, RecordWindow *(*create)(AppContext &, QWidget *))
{
    std::unique_ptr<RecordWindow> w(create(*t.ctx, nullptr));
    w->refreshAndMoveLast();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window did not become active");
    return w;
}

// Entry windows start their new record on showing; the overview refreshes only browsers.
std::unique_ptr<RecordWindow> openEntry(TestContext &t)
{
    std::unique_ptr<RecordWindow> w(createFrmNeuStrecken(*t.ctx, nullptr));
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window did not become active");
    return w;
}

// Lets the tests name a combo box and a plain box alike. For a combo it returns the line edit
// inside, so the combo must be editable: QComboBox::lineEdit() is null otherwise.
QLineEdit *line(RecordWindow &w, const QString &name)
{
    if (auto *combo = qobject_cast<QComboBox *>(w.control<QWidget>(name)))
        return combo->lineEdit();
    return w.control<QLineEdit>(name);
}

// Key by key, as typed; keyClicks() takes ASCII only.
void type(RecordWindow &w, const QString &name, const QString &text)
{
    QLineEdit *box = line(w, name);
    box->setFocus(Qt::TabFocusReason);
    // With everything selected, the first key replaces the old text. An empty text sends no key at
    // all, so this helper cannot clear a box.
    box->selectAll();
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(box, char(c.unicode()));
        } else {
            // A character from 128 up, such as the ö of "zwölf" (246), travels as the text of the
            // key event, with no key code of its own. The line edit inserts that text.
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void click(RecordWindow &w, const QString &name)
{
    QTest::mouseClick(w.control<QPushButton>(name), Qt::LeftButton);
}

// The buttons for moving between records are tool buttons inside the data control, so they are
// looked up there by object name; click() asks the window for push buttons instead.
void barClick(RecordWindow &w, const char *button)
{
    QTest::mouseClick(w.dataControl().findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
}

// Keeps the order of the combo box, so comparing the result checks the sorting as well as the
// names.
QStringList routeListOf(RecordWindow &w)
{
    auto *combo = w.control<QComboBox>(u"Combo1"_s);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Ordering by rowid gives the routes in the order they were stored, whatever their names. In the
// result each route is one string with its columns joined by "|" and empty columns as NULL, for
// example "Berg|NULL|12|NULL".
const QString routes = u"SELECT Strecke, Art, KM, HM FROM Strecken ORDER BY rowid"_s;

} // namespace

// Every test builds its own TestContext, so no route or scripted answer passes from one to the
// next. The context is declared before the windows using it: locals are destroyed in reverse
// order, so the windows go first.
class RoutesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enterStoresRouteAndCloses_data()
    {
        QTest::addColumn<QString>("enterIn");
        QTest::addRow("route name") << u"txtFields(0)"_s;
        QTest::addRow("kind combo") << u"Combo1"_s;
        QTest::addRow("height") << u"txtFields(3)"_s;
    }

    // Runs once for each data row. The same route is typed each time; only the box in which Return
    // is pressed differs.
    void enterStoresRouteAndCloses()
    {
        QFETCH(QString, enterIn);
        TestContext t;
        auto w = openEntry(t);
        QVERIFY(w->dataControl().isHidden());
        type(*w, u"txtFields(0)"_s, u"Rund um den See"_s);
        type(*w, u"Combo1"_s, u"MTB"_s);
        type(*w, u"txtFields(2)"_s, u"42,5"_s);
        type(*w, u"txtFields(3)"_s, u"350"_s);
        // Typing left the focus in the height box, so it has to be moved to the box under test.
        line(*w, enterIn)->setFocus(Qt::TabFocusReason);
        // An editable combo box is the focus proxy of its line edit, so the focus lands on the
        // combo itself. Sending the key to the focus widget serves both kinds of box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(w->isHidden());
        QVERIFY(t.dialogs.calls.isEmpty());
        // The km are typed with a decimal comma, "42,5", and must arrive as the number 42.5.
        QCOMPARE(t.rows(routes), QStringList {u"Rund um den See|MTB|42.5|350"_s});
    }

    void onlyTheNameIsRequired()
    {
        TestContext t;
        auto w = openEntry(t);
        // Picked from the list; km and height left empty. A single blank counts as a name.
        w->control<QComboBox>(u"Combo1"_s)->setCurrentIndex(0);
        line(*w, u"txtFields(0)"_s)->setText(u" "_s);
        click(*w, u"cmdClose"_s);
        QVERIFY(w->isHidden());
        QVERIFY(t.dialogs.calls.isEmpty());
        // The blank name is stored untrimmed, the first entry of the list is RR, and the two boxes
        // left empty become NULL instead of 0 or an empty text.
        QCOMPARE(t.rows(routes), QStringList {u" |RR|NULL|NULL"_s});
    }

    void emptyName_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("staysOpen");
        QTest::addRow("OK returns to the window") << MsgAnswer::Ok << true;
        QTest::addRow("Cancel stores nothing") << MsgAnswer::Cancel << false;
    }

    // Only the km are filled in, so closing must ask about the missing name. Both answers leave
    // the table empty; they differ in whether the window stays open.
    void emptyName()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, staysOpen);
        TestContext t;
        auto w = openEntry(t);
        type(*w, u"txtFields(2)"_s, u"12"_s);
        QWidget *focusAtMessage = nullptr;
        // The focus is noted while the question is being asked, because after Cancel the window is
        // hidden and could no longer show where it was.
        t.dialogs.onMessage
            = [&](const ScriptedDialogs::Call &) { focusAtMessage = QApplication::focusWidget(); };
        // The answer must be queued before the key is pressed: the question is asked and answered
        // within that key press.
        t.dialogs.answer(answer);
        line(*w, u"txtFields(2)"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(line(*w, u"txtFields(2)"_s), Qt::Key_Return);
        QCOMPARE(t.dialogs.messages().size(), 1);
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, u"Bitte Strecke eingeben"_s);
        QCOMPARE(m.title, u"Achtung"_s);
        QCOMPARE(m.buttons, MsgButtons::OkCancel);
        QCOMPARE(m.icon, MsgIcon::Question);
        // The focus stays where it was, before and after the question.
        QCOMPARE(focusAtMessage, w->control(u"txtFields(2)"_s));
        QCOMPARE(w->isVisible(), staysOpen);
        if (staysOpen)
            QCOMPARE(QApplication::focusWidget(), w->control(u"txtFields(2)"_s));
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"0"_s});
        if (!staysOpen) {
            // Showing the window again starts a new record, so the 12 typed before Cancel must be
            // gone from the km box.
            w->show();
            for (const QString &box : {u"txtFields(0)"_s, u"Combo1"_s, u"txtFields(2)"_s, u"txtFields(3)"_s})
                QCOMPARE(line(*w, box)->text(), QString());
        }
    }

    void lettersInKmKeepEntryOpen()
    {
        TestContext t;
        auto w = openEntry(t);
        type(*w, u"txtFields(0)"_s, u"Berg"_s);
        type(*w, u"txtFields(2)"_s, u"zwölf"_s); // no key filter in this window
        QCOMPARE(line(*w, u"txtFields(2)"_s)->text(), u"zwölf"_s);
        click(*w, u"cmdClose"_s);
        // A value that cannot be stored keeps the window open without any message, unlike the
        // browser, which reports it.
        QVERIFY(w->isVisible());
        QVERIFY(t.dialogs.calls.isEmpty());
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"0"_s});
        // Mended, the same entry is stored once.
        type(*w, u"txtFields(2)"_s, u"12"_s);
        click(*w, u"cmdClose"_s);
        QVERIFY(w->isHidden());
        QCOMPARE(t.rows(routes), QStringList {u"Berg|NULL|12|NULL"_s});
    }

    // The same training window is shown twice, before and after two routes are added, so its list
    // has to be read again on each showing and not just when the window is created.
    void newRouteAppearsSortedInNextTraining()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('Mühlental')"_s});
        std::unique_ptr<RecordWindow> training(createFrmNeuTE(*t.ctx, nullptr));
        training->show();
        QCOMPARE(routeListOf(*training), QStringList {u"Mühlental"_s});
        // Scripted ahead for the question that closing the unfilled training entry brings up. The
        // window is only hidden by it and can be shown again below.
        t.dialogs.answer(MsgAnswer::Cancel);
        click(*training, u"cmdClose"_s);
        QVERIFY(training->isHidden());

        auto route = openEntry(t);
        // One route window stores both names. Each later show() starts a fresh record, so the
        // second name does not overwrite the first.
        for (const QString &name : {u"Zugspitze"_s, u"alte Straße"_s}) {
            route->show();
            type(*route, u"txtFields(0)"_s, name);
            click(*route, u"cmdClose"_s);
            QVERIFY(route->isHidden());
        }
        training->show();
        // The routes were stored as Mühlental, Zugspitze, alte Straße. By plain character codes
        // "a" (97) would come after "Z" (90), so this order also proves that case is ignored.
        QCOMPARE(routeListOf(*training), (QStringList {u"alte Straße"_s, u"Mühlental"_s, u"Zugspitze"_s}));
        // Filling the list must not choose a route: a QComboBox makes the first item added to an
        // empty list its current one unless told otherwise.
        QCOMPARE(line(*training, u"Combo1"_s)->text(), QString());
    }

    // Zell is stored before Au, so the last record is Au. Sorted by name, the browser would open
    // on Zell instead.
    void browserOpensOnLastRouteUnsorted()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken VALUES ('Zell', 'RR', 80, 900)"_s,
            u"INSERT INTO Strecken VALUES ('Au', 'MTB', 25.5, 300)"_s});
        auto w = openWindow(t, createFrmAltStrec);
        QCOMPARE(w->dataControl().caption(), u"Strecke Nr.: 2"_s);
        QCOMPARE(line(*w, u"txtFields(0)"_s)->text(), u"Au"_s);
        QCOMPARE(line(*w, u"txtFields(1)"_s)->text(), u"MTB"_s);
        QCOMPARE(line(*w, u"txtFields(2)"_s)->text(), u"25,5"_s);
        QCOMPARE(line(*w, u"txtFields(3)"_s)->text(), u"300"_s);
        barClick(*w, "cmdPrevious");
        QCOMPARE(w->dataControl().caption(), u"Strecke Nr.: 1"_s);
        QCOMPARE(line(*w, u"txtFields(0)"_s)->text(), u"Zell"_s);
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    void browserStoresEditsAndReportsLetters()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken VALUES ('Zell', 'RR', 80, 900)"_s,
            u"INSERT INTO Strecken VALUES ('Au', 'MTB', 25.5, 300)"_s});
        auto w = openWindow(t, createFrmAltStrec);
        type(*w, u"txtFields(3)"_s, u"viel"_s);
        // Leaving the record is what tries to store the change, so the letters are reported here
        // and not while they are typed. The move is given up and the browser stays on route 2.
        barClick(*w, "cmdFirst");
        QCOMPARE(t.dialogs.messages().size(), 1);
        QVERIFY2(t.dialogs.lastMessage().text.startsWith(u"Errore di eventi dei dati:"_s),
            qPrintable(t.dialogs.lastMessage().text));
        QCOMPARE(w->dataControl().caption(), u"Strecke Nr.: 2"_s);
        type(*w, u"txtFields(3)"_s, u"320"_s);
        type(*w, u"txtFields(0)"_s, u"Auenweg"_s);
        // Enter clicks "&Beenden", which stores the change typed without moving on.
        QTest::keyClick(line(*w, u"txtFields(0)"_s), Qt::Key_Return);
        QVERIFY(w->isHidden());
        QCOMPARE(t.rows(routes), (QStringList {u"Zell|RR|80|900"_s, u"Auenweg|MTB|25.5|320"_s}));
    }

    // A refresh that fails after reading its keys gives them back: the browser still
    // counts and shows the routes it had, and a change goes to the route shown.
    void failedRefreshKeepsTheRecords()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken VALUES ('Au', 'MTB', 25, 300)"_s,
            u"INSERT INTO Strecken VALUES ('Berg', 'RR', 40, 800)"_s,
            u"INSERT INTO Strecken VALUES ('Zell', 'RR', 80, 900)"_s});
        auto w = openWindow(t, createFrmAltStrec);
        QCOMPARE(line(*w, u"txtFields(0)"_s)->text(), u"Zell"_s);
        w->data().setSource({&schema::routes(), u"Fehlt"_s}); // no such field: the reading fails
        QVERIFY(!w->data().refresh());
        QCOMPARE(t.dialogs.messages().size(), 1);
        QCOMPARE(w->data().recordCount(), 3);
        // The position counts from 0, so 2 is the third of three routes; the caption counts from
        // 1.
        QCOMPARE(w->data().absolutePosition(), 2);
        QCOMPARE(line(*w, u"txtFields(0)"_s)->text(), u"Zell"_s);
        type(*w, u"txtFields(3)"_s, u"950"_s);
        barClick(*w, "cmdFirst");
        QCOMPARE(line(*w, u"txtFields(0)"_s)->text(), u"Au"_s);
        // The 950 must land in Zell's row alone. Keys lost or shifted by the failed refresh would
        // show up as a change to Au or Berg, or as none.
        QCOMPARE(
            t.rows(routes), (QStringList {u"Au|MTB|25|300"_s, u"Berg|RR|40|800"_s, u"Zell|RR|80|950"_s}));
    }

    void deletingRouteLeavesRides()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken VALUES ('Berg', 'RR', 80, 900)"_s,
            u"INSERT INTO Strecken VALUES ('Tal', 'RR', 20, 50)"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('1999-09-08', 'Berg', 80, 200)"_s,
            u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('1999-09-09', 'Tal', 20, 40)"_s});
        auto w = openWindow(t, createFrmAltStrec);
        // The browser opens on Tal, the last route, so it has to move to Berg before deleting.
        barClick(*w, "cmdFirst");
        t.dialogs.answer(MsgAnswer::Yes);
        click(*w, u"cmdDelete"_s);
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, u"Diese Strecke wirklich löschen?"_s);
        QCOMPARE(m.title, u"Strecke löschen"_s);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(t.rows(routes), QStringList {u"Tal|RR|20|50"_s});
        // Rides hold the route's name as text of their own, so the ride on Berg keeps it after the
        // route has gone.
        QCOMPARE(t.rows(u"SELECT Strecke FROM [Rad Training] ORDER BY rowid"_s),
            (QStringList {u"Berg"_s, u"Tal"_s}));
        // The first route of the order went: no current route until the user moves.
        QCOMPARE(w->dataControl().caption(), u"Strecke Nr.: 0"_s);
        // With no current route the question is still asked, which makes two messages, but Yes
        // deletes nothing and Tal stays.
        t.dialogs.answer(MsgAnswer::Yes);
        click(*w, u"cmdDelete"_s);
        QCOMPARE(t.dialogs.messages().size(), 2);
        QCOMPARE(t.rows(routes), QStringList {u"Tal|RR|20|50"_s});
    }
};

QTEST_MAIN(RoutesTest)
#include "routes_test.moc"
