// The browsers on the keyboard: Page Up/Down and Ctrl+Home/End move as the navigation bar's
// buttons do, storing a change on the way; a browser opens in its first box the user can edit.

#include "common/testcontext.h"
#include "common/testmain.h"
#include "common/windowdriver.h"
#include "records/records_renn.h"
#include "records/records_rides.h"

#include <QPlainTextEdit>
#include <memory>

using namespace Qt::StringLiterals;
using namespace windowdriver;

namespace {

using Factory = RecordWindow *(*)(AppContext &, QWidget *);

// One browser under test. The seed has three records so that the middle one, B, has a neighbour on
// either side and a move in each direction can be told from standing still.
struct BrowserCase
{
    Factory create;
    QString table;
    QString field; // shown in `firstBox`
    QString firstBox; // the first box the user can type into
    QStringList seed; // three records, in the browser's order: A, B, C
};

// Builds one INSERT for each of the names A, B and C. With `dated` the month is taken from the
// number of statements made so far, so A gets 1999-01-01, B 1999-02-01 and C 1999-03-01: order by
// date and order of insertion agree, and the tests may rely on A, B, C either way.
QStringList seedOf(const QString &table, const QString &field, bool dated)
{
    QStringList out;
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s}) {
        const QString month = QString::number(out.size() + 1);
        out << (dated ? u"INSERT INTO [%1] (Datum, [%2]) VALUES ('1999-0%3-01', '%4')"_s.arg(
                    table, field, month, name)
                      : u"INSERT INTO [%1] ([%2]) VALUES ('%3')"_s.arg(table, field, name));
    }
    return out;
}

// Opens a browser on its last record, which is C with the seeds used here. The window has no
// parent and belongs to the returned pointer, while it works on the context of `t`; callers
// therefore declare the TestContext first, so that it is destroyed last. A window that doesn't
// become active only brings a warning here, and the focus checks of the caller then decide.
std::unique_ptr<RecordWindow> openBrowser(TestContext &t, Factory create)
{
    std::unique_ptr<RecordWindow> w(create(*t.ctx, nullptr));
    w->refreshAndMoveLast();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window did not become active");
    return w;
}

// Tells which record is on screen by the text of its first box, not by the database. This works
// because seedOf() writes the record's name into the very field that box shows, and it also
// reveals text that has been typed but not yet stored.
QString shown(RecordWindow &w, const BrowserCase &c)
{
    return box(w, c.firstBox)->text();
}

// The three records again, with notes "nA", "nB", "nC".
QStringList withNotes(const BrowserCase &c)
{
    // The updates are put behind the inserts because they find their record by the name the insert
    // wrote: the record named B gets the note nB.
    QStringList out = c.seed;
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s})
        out << u"UPDATE [%1] SET Notizen = 'n%2' WHERE [%3] = '%2'"_s.arg(c.table, name, c.field);
    return out;
}

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString name;
};

// The order matters: keysInEachKindOfBox_data() pairs these keys by index with its lists of
// expected results, so a key added or moved here needs the same change in both lists.
const QList<Key> &navigationKeys()
{
    static const QList<Key> keys {{Qt::Key_PageUp, Qt::NoModifier, u"PageUp"_s},
        {Qt::Key_PageDown, Qt::NoModifier, u"PageDown"_s},
        {Qt::Key_Home, Qt::ControlModifier, u"Ctrl+Home"_s},
        {Qt::Key_End, Qt::ControlModifier, u"Ctrl+End"_s}};
    return keys;
}

} // namespace

// Test data columns of these types need them known to the meta type system. The macros stand
// outside the unnamed namespace because they specialise a Qt template, which has to happen at
// global scope.
Q_DECLARE_METATYPE(BrowserCase)
Q_DECLARE_METATYPE(Key)
Q_DECLARE_METATYPE(Factory)

class BrowserKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void browserKeys_data()
    {
        QTest::addColumn<BrowserCase>("browser");
        QTest::addRow("frmAltTE") << BrowserCase {createFrmAltTE, u"Rad Training"_s, u"Strecke"_s,
            u"txtFields(1)"_s, seedOf(u"Rad Training"_s, u"Strecke"_s, true)};
        QTest::addRow("frmAltStrec") << BrowserCase {createFrmAltStrec, u"Strecken"_s, u"Strecke"_s,
            u"txtFields(0)"_s, seedOf(u"Strecken"_s, u"Strecke"_s, false)};
        QTest::addRow("frmaltRenn") << BrowserCase {createFrmaltRenn, u"NeuRennen"_s, u"Strecke"_s,
            u"txtFields(7)"_s, seedOf(u"NeuRennen"_s, u"Strecke"_s, true)};
        QTest::addRow("frmaltErgo") << BrowserCase {createFrmaltErgo, u"ErgoTest"_s, u"Ort"_s,
            u"txtFields(1)"_s, seedOf(u"ErgoTest"_s, u"Ort"_s, true)};
    }

    void opensInFirstEditableBox_data() { browserKeys_data(); }

    // The keys in a one-line box move the record (the typed change stays with the record it
    // was typed in); in a notes box they belong to the text and the record stays.
    void keysInEachKindOfBox_data()
    {
        // Makes a row for every browser and key in the one-line box, and one more for the notes
        // box where the browser has one. Four browsers with four keys give 16 rows, and the three
        // with a notes box add 12.
        QTest::addColumn<BrowserCase>("browser");
        QTest::addColumn<QString>("notesBox"); // empty: the one-line box
        QTest::addColumn<Key>("key");
        QTest::addColumn<QString>("expected"); // one-line: record shown after the key; notes: B's note
        const QList<std::pair<BrowserCase, QString>> browsers {
            {BrowserCase {createFrmAltTE, u"Rad Training"_s, u"Strecke"_s, u"txtFields(1)"_s,
                 seedOf(u"Rad Training"_s, u"Strecke"_s, true)},
                u"txtFields(6)"_s},
            {BrowserCase {createFrmAltStrec, u"Strecken"_s, u"Strecke"_s, u"txtFields(0)"_s,
                 seedOf(u"Strecken"_s, u"Strecke"_s, false)},
                QString()},
            {BrowserCase {createFrmaltRenn, u"NeuRennen"_s, u"Strecke"_s, u"txtFields(7)"_s,
                 seedOf(u"NeuRennen"_s, u"Strecke"_s, true)},
                u"txtFields(4)"_s},
            {BrowserCase {createFrmaltErgo, u"ErgoTest"_s, u"Ort"_s, u"txtFields(1)"_s,
                 seedOf(u"ErgoTest"_s, u"Ort"_s, true)},
                u"Text7"_s}};
        // Each row starts on B, the middle record: Page Up and Ctrl+Home lead to A, Page Down and
        // Ctrl+End to C.
        const QStringList afterLine {u"A"_s, u"C"_s, u"A"_s, u"C"_s};
        // The note of B starts as nB, an x is typed at its start, then comes the key, then a y
        // that marks where the cursor went. From xnB with the cursor behind the x, the page keys
        // leave it there and give xynB; Ctrl+Home gives yxnB and Ctrl+End xnBy.
        const QStringList noteAfter {
            u"xynB"_s, u"xynB"_s, u"yxnB"_s, u"xnBy"_s}; // a one-line note: no page to turn
        for (const auto &[browser, notes] : browsers) {
            for (int k = 0; k < navigationKeys().size(); ++k) {
                const Key &key = navigationKeys()[k];
                // BrowserCase carries no window name, so it is derived from the factory for the
                // row label. The last branch takes whatever is left, so a further browser in the
                // list needs a branch of its own or its rows would be labelled frmaltErgo.
                const QString window = browser.create == createFrmAltTE ? u"frmAltTE"_s
                    : browser.create == createFrmAltStrec               ? u"frmAltStrec"_s
                    : browser.create == createFrmaltRenn                ? u"frmaltRenn"_s
                                                                        : u"frmaltErgo"_s;
                QTest::addRow("%s one-line %s", qPrintable(window), qPrintable(key.name))
                    << browser << QString() << key << afterLine[k];
                if (!notes.isEmpty())
                    QTest::addRow("%s notes %s", qPrintable(window), qPrintable(key.name))
                        << browser << notes << key << noteAfter[k];
            }
        }
    }

    void keysInEachKindOfBox()
    {
        QFETCH(BrowserCase, browser);
        QFETCH(QString, notesBox);
        QFETCH(Key, key);
        QFETCH(QString, expected);
        TestContext t;
        t.exec(notesBox.isEmpty() ? browser.seed : withNotes(browser));
        auto w = openBrowser(t, browser.create);
        // The browser opens on C; one step back puts it on B, from where all four keys would move
        // the record if they were taken as navigation.
        barClick(*w, "cmdPrevious");
        QCOMPARE(shown(*w, browser), u"B"_s);
        const QString position = w->dataControl().caption();

        if (notesBox.isEmpty()) {
            QLineEdit *line = box(*w, browser.firstBox);
            line->setFocus();
            // The cursor goes behind the text first, so that the x is appended and doesn't replace
            // a selection or land in front: B becomes Bx.
            QTest::keyClick(line, Qt::Key_End);
            keyIn(line, u"x"_s);
            QTest::keyClick(line, key.key, key.mods);
            QCOMPARE(shown(*w, browser), expected);
            QCOMPARE(line->text(), expected); // nothing typed is carried to the record shown now
            // Read from the table itself: the change was stored by the key alone, in the record it
            // was typed in, and neither neighbour was overwritten.
            QCOMPARE(t.rows(u"SELECT [%2] FROM [%1] ORDER BY rowid"_s.arg(browser.table, browser.field)),
                (QStringList {u"A"_s, u"Bx"_s, u"C"_s}));
            return;
        }
        auto *notes = w->control<QPlainTextEdit>(notesBox);
        notes->setFocus();
        notes->moveCursor(QTextCursor::Start);
        keyIn(notes, u"x"_s);
        QTest::keyClick(notes, key.key, key.mods);
        // The caption of the data control names the position, so an equal caption shows that the
        // key didn't move the record; the one-line box is checked as well.
        QCOMPARE(w->dataControl().caption(), position);
        QCOMPARE(shown(*w, browser), u"B"_s);
        keyIn(notes, u"y"_s);
        QCOMPARE(notes->toPlainText(), expected);
        click(*w, "cmdClose");
        // The note is looked up only after the window was closed, because no record was left
        // before that; the notes of A and C must be as seeded.
        QCOMPARE(t.rows(u"SELECT Notizen FROM [%1] ORDER BY rowid"_s.arg(browser.table)),
            (QStringList {u"nA"_s, expected, u"nC"_s}));
    }

    void opensInFirstEditableBox()
    {
        QFETCH(BrowserCase, browser);
        TestContext t;
        t.exec(browser.seed);
        auto w = openBrowser(t, browser.create);
        // Compared with the very widget rather than its text, since a browser could show the right
        // record with the focus elsewhere.
        QCOMPARE(QApplication::focusWidget(), w->control(browser.firstBox));
        // Typing goes into the record at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        keyIn(QApplication::focusWidget(), u"x"_s);
        QCOMPARE(shown(*w, browser), u"Cx"_s);

        // Each opening again, wherever the focus was left.
        click(*w, "cmdClose");
        // The same window object is shown a second time, after the click on cmdClose, so this
        // covers the reopening and not just the first construction.
        w->refreshAndMoveLast();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(QApplication::focusWidget(), w->control(browser.firstBox));
    }

    void browserKeys()
    {
        QFETCH(BrowserCase, browser);
        TestContext t;
        t.exec(browser.seed);
        auto w = openBrowser(t, browser.create);
        // Sends the key to whatever widget has the focus at that moment, not to a fixed box, then
        // reports the record shown. A move that lost the focus to a widget where the keys don't
        // work would thus make the next step fail.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), key, mods);
            return shown(*w, browser);
        };
        QCOMPARE(shown(*w, browser), u"C"_s);
        QCOMPARE(press(Qt::Key_Home, Qt::ControlModifier), u"A"_s);
        // The caption ends with the record's number. One character is enough only because the seed
        // has fewer than ten records.
        QCOMPARE(w->dataControl().caption().right(1), u"1"_s);
        QCOMPARE(press(Qt::Key_PageUp), u"A"_s); // past the first the bar comes back to it
        QCOMPARE(press(Qt::Key_PageDown), u"B"_s);

        // Leaving a record by key stores the change, as the bar's buttons do.
        type(*w, browser.firstBox, u"Bx"_s);
        QCOMPARE(press(Qt::Key_PageDown), u"C"_s);
        // Past the last record the browser stays on C, as it stays on A past the first.
        QCOMPARE(press(Qt::Key_PageDown), u"C"_s);
        QCOMPARE(press(Qt::Key_PageUp), u"Bx"_s);
        QCOMPARE(press(Qt::Key_End, Qt::ControlModifier), u"C"_s);
        QCOMPARE(w->dataControl().caption().right(1), u"3"_s);
        // The number pad's keys with NumLock off move as the others do.
        QCOMPARE(press(Qt::Key_PageUp, Qt::KeypadModifier), u"Bx"_s);
        QCOMPARE(press(Qt::Key_PageDown, Qt::KeypadModifier), u"C"_s);
        // Exactly one record holds the changed text, so moving back and forth neither lost it nor
        // wrote it into another record.
        QCOMPARE(t.rows(u"SELECT count(*) FROM [%1] WHERE [%2] = 'Bx'"_s.arg(browser.table, browser.field)),
            QStringList {u"1"_s});
    }

    // Each showing of an entry window starts in its first box, wherever the focus was left.
    void entryWindowStartsInFirstBox_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QString>("firstBox");
        QTest::addColumn<QString>("leftIn");
        // `leftIn` is a control other than the first box; the focus is parked there before the
        // window is closed, so the next showing has to bring it back.
        QTest::addRow("frmNeuTE") << Factory(createFrmNeuTE) << u"txtDatum(0)"_s << u"txtFields(6)"_s;
        QTest::addRow("frmNeuStrecken")
            << Factory(createFrmNeuStrecken) << u"txtFields(0)"_s << u"txtFields(2)"_s;
        QTest::addRow("frmNeuRenn") << Factory(createFrmNeuRenn) << u"txtDatum(0)"_s << u"cmdClose"_s;
        QTest::addRow("frmErgoTest") << Factory(createFrmErgoTest) << u"txtDatum(0)"_s << u"txtFields(1)"_s;
    }

    // Shows one and the same window twice. The first pass checks a fresh window; the second is the
    // one that checks the return to the first box, since the focus was moved to `leftIn` at the
    // end of the first.
    void entryWindowStartsInFirstBox()
    {
        QFETCH(Factory, create);
        QFETCH(QString, firstBox);
        QFETCH(QString, leftIn);
        TestContext t;
        std::unique_ptr<RecordWindow> w(create(*t.ctx, nullptr));
        for (int showing = 0; showing < 2; ++showing) {
            w->show();
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            // Retried for a while instead of checked once, because the focus may arrive only when
            // events have been processed. The message names the pass and the control that has the
            // focus instead.
            QTRY_VERIFY2(QApplication::focusWidget() == w->control(firstBox),
                qPrintable(u"showing %1: %2"_s.arg(showing).arg(
                    QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : u"none"_s)));
            w->control(leftIn)->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), w->control(leftIn));
            // Closes the window without destroying it, as the object stays with `w`, so the next
            // pass shows it with the state it was left in.
            w->accept(); // as "&Beenden" leaves it
        }
    }

    // An entry window shows no stored records: the keys neither move nor store there.
    void entryWindowIgnoresPageKeys()
    {
        // One record, Berg, is stored beforehand so that a moving key would have somewhere to go.
        // Had a key moved, the box would show Berg instead of the typed Tal; had one stored, the
        // table would hold a second row.
        TestContext t;
        t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('Berg')"_s});
        std::unique_ptr<RecordWindow> w(createFrmNeuStrecken(*t.ctx, nullptr));
        w->show();
        type(*w, u"txtFields(0)"_s, u"Tal"_s);
        // All four keys go to the same box one after the other, without a check in between, as
        // none of them may have an effect.
        for (const auto &[key, mods] :
            {std::pair {Qt::Key_PageUp, Qt::NoModifier}, std::pair {Qt::Key_PageDown, Qt::NoModifier},
                std::pair {Qt::Key_Home, Qt::ControlModifier}, std::pair {Qt::Key_End, Qt::ControlModifier}})
            QTest::keyClick(w->control(u"txtFields(0)"_s), key, mods);
        QCOMPARE(box(*w, u"txtFields(0)"_s)->text(), u"Tal"_s);
        QCOMPARE(t.rows(u"SELECT Strecke FROM Strecken"_s), QStringList {u"Berg"_s});
    }
};

SPURWERK_TEST(BrowserKeysTest)
#include "browserkeys_test.moc"
