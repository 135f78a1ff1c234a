// The protocol every record window shares, one table over the eight windows: the four
// browsers on the keyboard (Page Up/Down and Ctrl+Home/End move as the navigation bar's
// buttons do, storing a change on the way; a browser opens in its first box the user can
// edit) and their delete question; the four entry windows, whose cancelled entry never
// reaches the diary (a record left with its required box empty and "Abbrechen" is stored
// neither then, nor by the next opening, nor after the program was closed; every opening
// starts with empty boxes); what the entry windows' boxes let through, key by key, and the
// weekday shown on entering the box after the date. Each window's own behaviour is tested in
// its own file.

#include "common/abortmessage.h"
#include "common/testcontext.h"
#include "common/windowdriver.h"
#include "records/records_renn.h"
#include "records/records_rides.h"
#include "ui/controls.h"
#include "ui/failuretext.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <memory>

using namespace Qt::StringLiterals;
using namespace windowdriver;

namespace {

using Factory = RecordWindow *(*)(AppContext &, QWidget *);

struct BrowserCase
{
    Factory create;
    QString table;
    QString field; // shown in `firstBox`
    QString firstBox; // the first box the user can type into
    QStringList seed; // three records, in the browser's order: A, B, C
    QString deleteQuestion;
    QString deleteTitle;
    QString captionPrefix; // "Rennen Nr.: "
    QString notesBox; // the multi-line notes box; empty where the browser has none
};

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

QString shown(RecordWindow &w, const BrowserCase &c)
{
    return box(w, c.firstBox)->text();
}

// The three records again, with notes "nA", "nB", "nC".
QStringList withNotes(const BrowserCase &c)
{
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

const QList<Key> &navigationKeys()
{
    static const QList<Key> keys {{Qt::Key_PageUp, Qt::NoModifier, u"PageUp"_s},
        {Qt::Key_PageDown, Qt::NoModifier, u"PageDown"_s},
        {Qt::Key_Home, Qt::ControlModifier, u"Ctrl+Home"_s},
        {Qt::Key_End, Qt::ControlModifier, u"Ctrl+End"_s}};
    return keys;
}

struct EntryCase
{
    Factory create;
    QString table;
    QString seed; // one stored record, so "unchanged" means more than "empty"
    QString box; // typed into; the required box stays empty
    QString text;
    QString question; // the required box's message
};

std::unique_ptr<RecordWindow> open(TestContext &t, Factory create)
{
    std::unique_ptr<RecordWindow> w(create(*t.ctx, nullptr));
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window did not become active");
    return w;
}

// The bound boxes that still hold a text.
QStringList filledBoxes(RecordWindow &w)
{
    QStringList filled;
    for (const Binding &b : w.definition().bindings)
        if (!boxText(w.control(b.box)).isEmpty())
            filled << b.box;
    return filled;
}

// As a new run of the program: the diary opened anew, the window created anew.
void restartProgram(TestContext &t, std::unique_ptr<RecordWindow> &w, Factory create)
{
    w.reset();
    const QString path = t.diaryPath();
    const Paths paths = t.ctx->paths;
    t.ctx.reset();
    t.database = std::make_unique<Database>(path);
    t.ctx = std::make_unique<AppContext>(AppContext {paths, *t.database, t.dialogs, t.printer});
    w = open(t, create);
}

// Into a box as the user goes there, from the date box: a combo box by its line.
void enter(RecordWindow &w, const QString &name)
{
    w.control(u"txtDatum(0)"_s)->setFocus(Qt::TabFocusReason);
    QWidget *target = w.control(name);
    if (auto *combo = qobject_cast<QComboBox *>(target))
        target = combo->lineEdit();
    QTest::mouseClick(target, Qt::LeftButton);
}

} // namespace

Q_DECLARE_METATYPE(BrowserCase)
Q_DECLARE_METATYPE(EntryCase)
Q_DECLARE_METATYPE(Key)
Q_DECLARE_METATYPE(Factory)

class RecordProtocolTest : public QObject
{
    Q_OBJECT

    // The four browsers, for the tests of the browsers.
    static QList<std::pair<const char *, BrowserCase>> browsers()
    {
        return {
            {"frmAltTE",
                {createFrmAltTE, u"Rad Training"_s, u"Strecke"_s, u"txtFields(1)"_s,
                    seedOf(u"Rad Training"_s, u"Strecke"_s, true),
                    u"Diese Trainingseinheit wirklich löschen?"_s, u"Trainingseinheit löschen?"_s,
                    u"Training Nr.: "_s, u"txtFields(6)"_s}},
            {"frmAltStrec",
                {createFrmAltStrec, u"Strecken"_s, u"Strecke"_s, u"txtFields(0)"_s,
                    seedOf(u"Strecken"_s, u"Strecke"_s, false), u"Diese Strecke wirklich löschen?"_s,
                    u"Strecke löschen"_s, u"Strecke Nr.: "_s, QString()}},
            {"frmaltRenn",
                {createFrmaltRenn, u"NeuRennen"_s, u"Strecke"_s, u"txtFields(7)"_s,
                    seedOf(u"NeuRennen"_s, u"Strecke"_s, true), u"Dieses Rennen wirklich löschen?"_s,
                    u"Rennen löschen?"_s, u"Rennen Nr.: "_s, u"txtFields(4)"_s}},
            {"frmaltErgo",
                {createFrmaltErgo, u"ErgoTest"_s, u"Ort"_s, u"txtFields(1)"_s,
                    seedOf(u"ErgoTest"_s, u"Ort"_s, true), u"Diesen ErgoTest wirklich löschen?"_s,
                    u"ErgoTest löschen?"_s, u"ErgoTest Nr.: "_s, u"Text7"_s}},
        };
    }

private Q_SLOTS:
    void browserKeys_data()
    {
        QTest::addColumn<BrowserCase>("browser");
        for (const auto &[name, browser] : browsers())
            QTest::addRow("%s", name) << browser;
    }
    void opensInFirstEditableBox_data() { browserKeys_data(); }

    void opensInFirstEditableBox()
    {
        QFETCH(BrowserCase, browser);
        TestContext t;
        t.exec(browser.seed);
        auto w = openBrowser(t, browser.create);
        QCOMPARE(QApplication::focusWidget(), w->control(browser.firstBox));
        // Typing goes into the record at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        keyIn(QApplication::focusWidget(), u"x"_s);
        QCOMPARE(shown(*w, browser), u"Cx"_s);

        // Each opening again, wherever the focus was left.
        click(*w, "cmdClose");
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
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), key, mods);
            return shown(*w, browser);
        };
        QCOMPARE(shown(*w, browser), u"C"_s);
        QCOMPARE(press(Qt::Key_Home, Qt::ControlModifier), u"A"_s);
        QCOMPARE(w->dataControl().caption().right(1), u"1"_s);
        QCOMPARE(press(Qt::Key_PageUp), u"A"_s); // past the first the bar comes back to it
        QCOMPARE(press(Qt::Key_PageDown), u"B"_s);

        // Leaving a record by key stores the change, as the bar's buttons do.
        type(*w, browser.firstBox, u"Bx"_s);
        QCOMPARE(press(Qt::Key_PageDown), u"C"_s);
        QCOMPARE(press(Qt::Key_PageDown), u"C"_s);
        QCOMPARE(press(Qt::Key_PageUp), u"Bx"_s);
        QCOMPARE(press(Qt::Key_End, Qt::ControlModifier), u"C"_s);
        QCOMPARE(w->dataControl().caption().right(1), u"3"_s);
        // The number pad's keys with NumLock off move as the others do.
        QCOMPARE(press(Qt::Key_PageUp, Qt::KeypadModifier), u"Bx"_s);
        QCOMPARE(press(Qt::Key_PageDown, Qt::KeypadModifier), u"C"_s);
        QCOMPARE(t.rows(u"SELECT count(*) FROM [%1] WHERE [%2] = 'Bx'"_s.arg(browser.table, browser.field)),
            QStringList {u"1"_s});
    }

    // The keys in a one-line box move the record (the typed change stays with the record it
    // was typed in); in a notes box they belong to the text and the record stays.
    void keysInEachKindOfBox_data()
    {
        QTest::addColumn<BrowserCase>("browser");
        QTest::addColumn<bool>("inNotes");
        QTest::addColumn<Key>("key");
        QTest::addColumn<QString>("expected"); // one-line: record shown after the key; notes: B's note
        const QStringList afterLine {u"A"_s, u"C"_s, u"A"_s, u"C"_s};
        const QStringList noteAfter {
            u"xynB"_s, u"xynB"_s, u"yxnB"_s, u"xnBy"_s}; // a one-line note: no page to turn
        for (const auto &[name, browser] : browsers()) {
            for (int k = 0; k < navigationKeys().size(); ++k) {
                const Key &key = navigationKeys()[k];
                QTest::addRow("%s one-line %s", name, qPrintable(key.name))
                    << browser << false << key << afterLine[k];
                if (!browser.notesBox.isEmpty())
                    QTest::addRow("%s notes %s", name, qPrintable(key.name))
                        << browser << true << key << noteAfter[k];
            }
        }
    }

    void keysInEachKindOfBox()
    {
        QFETCH(BrowserCase, browser);
        QFETCH(bool, inNotes);
        QFETCH(Key, key);
        QFETCH(QString, expected);
        TestContext t;
        t.exec(inNotes ? withNotes(browser) : browser.seed);
        auto w = openBrowser(t, browser.create);
        barClick(*w, "cmdPrevious");
        QCOMPARE(shown(*w, browser), u"B"_s);
        const QString position = w->dataControl().caption();

        if (!inNotes) {
            QLineEdit *line = box(*w, browser.firstBox);
            line->setFocus();
            QTest::keyClick(line, Qt::Key_End);
            keyIn(line, u"x"_s);
            QTest::keyClick(line, key.key, key.mods);
            QCOMPARE(shown(*w, browser), expected);
            QCOMPARE(line->text(), expected); // nothing typed is carried to the record shown now
            QCOMPARE(t.rows(u"SELECT [%2] FROM [%1] ORDER BY rowid"_s.arg(browser.table, browser.field)),
                (QStringList {u"A"_s, u"Bx"_s, u"C"_s}));
            return;
        }
        auto *notes = w->control<QPlainTextEdit>(browser.notesBox);
        notes->setFocus();
        notes->moveCursor(QTextCursor::Start);
        keyIn(notes, u"x"_s);
        QTest::keyClick(notes, key.key, key.mods);
        QCOMPARE(w->dataControl().caption(), position);
        QCOMPARE(shown(*w, browser), u"B"_s);
        keyIn(notes, u"y"_s);
        QCOMPARE(notes->toPlainText(), expected);
        click(*w, "cmdClose");
        QCOMPARE(t.rows(u"SELECT Notizen FROM [%1] ORDER BY rowid"_s.arg(browser.table)),
            (QStringList {u"nA"_s, expected, u"nC"_s}));
    }

    // Each showing of an entry window starts in its first box, wherever the focus was left.
    void entryWindowStartsInFirstBox_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QString>("firstBox");
        QTest::addColumn<QString>("leftIn");
        QTest::addRow("frmNeuTE") << Factory(createFrmNeuTE) << u"txtDatum(0)"_s << u"txtFields(6)"_s;
        QTest::addRow("frmNeuStrecken")
            << Factory(createFrmNeuStrecken) << u"txtFields(0)"_s << u"txtFields(2)"_s;
        QTest::addRow("frmNeuRenn") << Factory(createFrmNeuRenn) << u"txtDatum(0)"_s << u"cmdClose"_s;
        QTest::addRow("frmErgoTest") << Factory(createFrmErgoTest) << u"txtDatum(0)"_s << u"txtFields(1)"_s;
    }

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
            QTRY_VERIFY2(QApplication::focusWidget() == w->control(firstBox),
                qPrintable(u"showing %1: %2"_s.arg(showing).arg(
                    QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : u"none"_s)));
            w->control(leftIn)->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), w->control(leftIn));
            w->accept(); // as "&Beenden" leaves it
        }
    }

    // An entry window shows no stored records: the keys neither move nor store there.
    void entryWindowIgnoresPageKeys()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('Berg')"_s});
        std::unique_ptr<RecordWindow> w(createFrmNeuStrecken(*t.ctx, nullptr));
        w->show();
        type(*w, u"txtFields(0)"_s, u"Tal"_s);
        for (const auto &[key, mods] :
            {std::pair {Qt::Key_PageUp, Qt::NoModifier}, std::pair {Qt::Key_PageDown, Qt::NoModifier},
                std::pair {Qt::Key_Home, Qt::ControlModifier}, std::pair {Qt::Key_End, Qt::ControlModifier}})
            QTest::keyClick(w->control(u"txtFields(0)"_s), key, mods);
        QCOMPARE(box(*w, u"txtFields(0)"_s)->text(), u"Tal"_s);
        QCOMPARE(t.rows(u"SELECT Strecke FROM Strecken"_s), QStringList {u"Berg"_s});
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<BrowserCase>("browser");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("caption"); // after the prefix
        for (const auto &[name, browser] : browsers()) {
            // clang-format off
            QTest::addRow("%s, Yes deletes the latest", name) << browser << true << MsgAnswer::Yes << QStringList {u"A"_s, u"B"_s} << u"2"_s;
            QTest::addRow("%s, No keeps it", name) << browser << true << MsgAnswer::No << QStringList {u"A"_s, u"B"_s, u"C"_s} << u"3"_s;
            QTest::addRow("%s, empty table, Yes", name) << browser << false << MsgAnswer::Yes << QStringList() << u"0"_s;
            QTest::addRow("%s, empty table, No", name) << browser << false << MsgAnswer::No << QStringList() << u"0"_s;
            // clang-format on
        }
    }

    void deleteAsksFirst()
    {
        QFETCH(BrowserCase, browser);
        QFETCH(bool, filled);
        QFETCH(MsgAnswer, answer);
        QFETCH(QStringList, left);
        QFETCH(QString, caption);
        TestContext t;
        if (filled)
            t.exec(browser.seed);
        auto w = openBrowser(t, browser.create);
        t.dialogs.answer(answer);
        click(*w, "cmdDelete");
        QCOMPARE(t.dialogs.messages().size(), 1);
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, browser.deleteQuestion);
        QCOMPARE(m.title, browser.deleteTitle);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(t.rows(u"SELECT [%1] FROM [%2] ORDER BY [%1]"_s.arg(browser.field, browser.table)), left);
        QCOMPARE(w->dataControl().caption(), browser.captionPrefix + caption);
        QVERIFY(w->isVisible());
        click(*w, "cmdClose");
        QVERIFY(w->isHidden());
    }

    void cancelledEntry_data()
    {
        QTest::addColumn<EntryCase>("entry");
        QTest::addRow("frmNeuTE, minutes missing") << EntryCase {createFrmNeuTE, u"Rad Training"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('1999-09-08', 40, 90)"_s, u"txtFields(3)"_s,
            u"12"_s, u"Bitte MIN eingeben"_s};
        QTest::addRow("frmNeuStrecken, name missing") << EntryCase {createFrmNeuStrecken, u"Strecken"_s,
            u"INSERT INTO Strecken (Strecke, KM) VALUES ('Berg', 30)"_s, u"txtFields(2)"_s, u"42"_s,
            u"Bitte Strecke eingeben"_s};
        QTest::addRow("frmNeuRenn, route missing") << EntryCase {createFrmNeuRenn, u"NeuRennen"_s,
            u"INSERT INTO NeuRennen (Datum, Strecke) VALUES ('1998-06-14', 'Rund um')"_s, u"txtZeit(2)"_s,
            u"95"_s, u"Bitte Strecke eingeben"_s};
        QTest::addRow("frmErgoTest, place missing") << EntryCase {createFrmErgoTest, u"ErgoTest"_s,
            u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('1999-01-10', 'Labor')"_s, u"txtKG"_s, u"72"_s,
            u"Bitte Ort eingeben"_s};
    }

    void cancelledEntry()
    {
        QFETCH(EntryCase, entry);
        TestContext t;
        t.exec({entry.seed});
        const QString all = u"SELECT * FROM [%1] ORDER BY rowid"_s.arg(entry.table);
        const QStringList stored = t.rows(all);
        auto w = open(t, entry.create);
        type(*w, entry.box, entry.text);
        t.dialogs.answer(MsgAnswer::Cancel);
        click(*w, "cmdClose");
        QCOMPARE(t.dialogs.lastMessage().text, entry.question);
        QVERIFY(w->isHidden());
        QCOMPARE(t.rows(all), stored);

        w->show();
        QCOMPARE(filledBoxes(*w), QStringList());
        QCOMPARE(t.rows(all), stored);

        restartProgram(t, w, entry.create);
        QCOMPARE(filledBoxes(*w), QStringList());
        QCOMPARE(t.rows(all), stored);
    }

    // A store the diary refuses (here: a copy that only reads) never traps the user in a window
    // without a close box: the message shows what was typed and offers to leave without
    // storing; "Nein" keeps the window and the values, and once the diary takes the store
    // again "&Beenden" stores them.
    void refusedStoreLetsLeave_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("seed");
        QTest::addColumn<QStringList>("typed"); // box, text, box, text...
        QTest::addColumn<QString>("shown"); // a line of the message
        for (const auto &[name, browser] : browsers())
            QTest::addRow("%s", name) << Factory(browser.create) << browser.table << browser.seed
                                      << QStringList {browser.firstBox, u"Bx"_s} << browser.field + u": Bx"_s;
        QTest::addRow("frmNeuTE") << Factory(createFrmNeuTE) << u"Rad Training"_s << QStringList()
                                  << QStringList {u"txtFields(3)"_s, u"42,5"_s, u"txtFields(4)"_s, u"95"_s}
                                  << u"KM: 42,5"_s;
        QTest::addRow("frmNeuStrecken") << Factory(createFrmNeuStrecken) << u"Strecken"_s << QStringList()
                                        << QStringList {u"txtFields(0)"_s, u"Tal"_s} << u"Strecke: Tal"_s;
        QTest::addRow("frmNeuRenn") << Factory(createFrmNeuRenn) << u"NeuRennen"_s << QStringList()
                                    << QStringList {u"txtStrecke(1)"_s, u"Rund um"_s}
                                    << u"Strecke: Rund um"_s;
        QTest::addRow("frmErgoTest") << Factory(createFrmErgoTest) << u"ErgoTest"_s << QStringList()
                                     << QStringList {u"txtFields(1)"_s, u"Labor"_s} << u"Ort: Labor"_s;
    }

    void refusedStoreLetsLeave()
    {
        QFETCH(Factory, create);
        QFETCH(QString, table);
        QFETCH(QStringList, seed);
        QFETCH(QStringList, typed);
        QFETCH(QString, shown);
        TestContext t;
        t.exec(seed);
        const QString all = u"SELECT * FROM [%1] ORDER BY rowid"_s.arg(table);
        const QStringList stored = t.rows(all);
        const bool browser = !seed.isEmpty();
        auto w = browser ? openBrowser(t, create) : open(t, create);
        const auto typeAll = [&] {
            for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
                type(*w, typed[i], typed[i + 1]);
        };
        typeAll();
        t.database->setReadOnly(true);

        t.dialogs.answer(MsgAnswer::No);
        click(*w, "cmdClose");
        QCOMPARE(t.dialogs.messages().size(), 1);
        const auto m = t.dialogs.lastMessage();
        QVERIFY2(m.text.startsWith(u"Errore di eventi dei dati:"_s
                     + recordFaultText({RecordFault::Step::Store, diary::Failure::ReadOnly}, t.diaryPath())),
            qPrintable(m.text));
        QVERIFY2(m.text.split(u"\r\n"_s).contains(shown), qPrintable(m.text));
        QVERIFY2(m.text.contains(u"Ohne Speichern schließen?"_s), qPrintable(m.text));
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QVERIFY(w->isVisible());
        QCOMPARE(box(*w, typed[0])->text(), typed[1]);

        // Writable again: the same "&Beenden" stores without a restart.
        t.database->setReadOnly(false);
        click(*w, "cmdClose");
        QVERIFY(w->isHidden());
        QCOMPARE(t.dialogs.messages().size(), 1);
        QVERIFY(t.rows(all) != stored);

        // Refused again, and left with "Ja": nothing stored, the window gone.
        const QStringList storedNow = t.rows(all);
        w = browser ? openBrowser(t, create) : open(t, create);
        typeAll();
        if (browser)
            type(*w, typed[0], u"By"_s);
        t.database->setReadOnly(true);
        t.dialogs.answer(MsgAnswer::Yes);
        click(*w, "cmdClose");
        QCOMPARE(t.dialogs.messages().size(), 2);
        QVERIFY(w->isHidden());
        t.database->setReadOnly(false);
        QCOMPARE(t.rows(all), storedNow);
    }

    // A key held with Alt or Ctrl never types into a box; the mnemonic of a disabled control
    // does nothing, also not by typing its letter (the ride browser's "&Aufzeichnung..." on a
    // ride without a recording typed "a" over the route, and Page Up stored it).
    void modifiedKeysNeverType_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QStringList>("seed");
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("disabled"); // the button made unusable; its mnemonic is pressed
        for (const auto &[name, browser] : browsers())
            QTest::addRow("%s", name)
                << Factory(browser.create) << browser.seed << browser.firstBox << u"cmdClose"_s;
        // Disabled by the window itself: the ride has no recording.
        QTest::addRow("frmAltTE, Aufzeichnung")
            << Factory(createFrmAltTE) << seedOf(u"Rad Training"_s, u"Strecke"_s, true) << u"txtFields(1)"_s
            << u"cmdAufzeichnung"_s;
        QTest::addRow("frmNeuTE, MIN")
            << Factory(createFrmNeuTE) << QStringList() << u"txtFields(4)"_s << u"cmdClose"_s;
        QTest::addRow("frmNeuStrecken")
            << Factory(createFrmNeuStrecken) << QStringList() << u"txtFields(0)"_s << u"cmdClose"_s;
        QTest::addRow("frmNeuRenn") << Factory(createFrmNeuRenn) << QStringList() << u"txtStrecke(1)"_s
                                    << u"cmdClose"_s;
        QTest::addRow("frmErgoTest") << Factory(createFrmErgoTest) << QStringList() << u"txtFields(1)"_s
                                     << u"cmdClose"_s;
    }

    void modifiedKeysNeverType()
    {
        QFETCH(Factory, create);
        QFETCH(QStringList, seed);
        QFETCH(QString, boxName);
        QFETCH(QString, disabled);
        TestContext t;
        t.exec(seed);
        const bool browser = !seed.isEmpty();
        auto w = browser ? openBrowser(t, create) : open(t, create);
        auto *button = w->control<QPushButton>(disabled);
        button->setEnabled(false);
        QVERIFY(!button->isEnabled());
        const QChar mnemonic = button->text().at(button->text().indexOf(u'&') + 1).toLower();

        type(*w, boxName, u"95"_s);
        QLineEdit *line = box(*w, boxName);
        QCOMPARE(QApplication::focusWidget(), line);
        QTest::keyClick(line, mnemonic.toLatin1(), Qt::AltModifier);
        QTest::keyClick(line, 'q', Qt::AltModifier);
        QTest::keyClick(line, 'q', Qt::ControlModifier);
        QTest::keyClick(line, 'k', Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(line->text(), u"95"_s);
        QVERIFY(w->isVisible());
        QVERIFY(t.dialogs.calls.isEmpty());
        // The box still takes its own Ctrl keys, and plain keys.
        QTest::keyClick(line, 'a', Qt::ControlModifier);
        QCOMPARE(line->selectedText(), u"95"_s);
        QTest::keyClick(line, Qt::Key_End);
        keyIn(line, u"7"_s);
        QCOMPARE(line->text(), u"957"_s);
        if (browser) {
            QTest::keyClick(line, Qt::Key_PageUp);
            QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training] WHERE Strecke GLOB '*a*'"_s)
                    + t.rows(u"SELECT count(*) FROM NeuRennen WHERE Strecke GLOB '*a*'"_s)
                    + t.rows(u"SELECT count(*) FROM ErgoTest WHERE Ort GLOB '*a*'"_s)
                    + t.rows(u"SELECT count(*) FROM Strecken WHERE Strecke GLOB '*a*'"_s),
                (QStringList {u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        }
    }

    // A window left by any other way than "&Beenden" (the desktop closing it) stores nothing either.
    void entryLeftOtherwise_data() { cancelledEntry_data(); }

    void entryLeftOtherwise()
    {
        QFETCH(EntryCase, entry);
        TestContext t;
        t.exec({entry.seed});
        const QString all = u"SELECT * FROM [%1] ORDER BY rowid"_s.arg(entry.table);
        const QStringList stored = t.rows(all);
        auto w = open(t, entry.create);
        type(*w, entry.box, entry.text);
        w->hide();
        w->show();
        QCOMPARE(filledBoxes(*w), QStringList());
        QCOMPARE(t.rows(all), stored);
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    // What each box of an entry window lets through, key by key: a number box digits with its
    // separators, a text box any key.
    void keyFilter_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const auto row = [](const char *window, Factory create, const QString &box, const QString &typed,
                             const QString &kept) {
            QTest::addRow("%s %s", window, qPrintable(box)) << create << box << typed << kept;
        };
        row("frmNeuTE", createFrmNeuTE, u"txtFields(3)"_s, u"1a2,-5 x"_s, u"12,5"_s);
        row("frmNeuTE", createFrmNeuTE, u"txtFields(5)"_s, u"17.2b"_s, u"17.2"_s);
        row("frmNeuTE", createFrmNeuTE, u"txtDatum(0)"_s, u"8-9-99"_s, u"8-9-99"_s);
        row("frmNeuRenn", createFrmNeuRenn, u"txtZeit(2)"_s, u"1a2b,-5 x"_s, u"12,5"_s);
        row("frmNeuRenn", createFrmNeuRenn, u"txtPlazierung(3)"_s, u"Platz 3."_s, u"3."_s);
        row("frmNeuRenn", createFrmNeuRenn, u"txtSiegerZeit(6)"_s, u"9e9"_s, u"99"_s);
        row("frmNeuRenn", createFrmNeuRenn, u"txtStrecke(1)"_s, u"Lauf 2, MTB-Cup"_s, u"Lauf 2, MTB-Cup"_s);
        row("frmNeuRenn", createFrmNeuRenn, u"txtSiegerName(5)"_s, u"M. Ötzi"_s, u"M. Ötzi"_s);
        for (int i = 2; i <= 9; ++i)
            if (i != 8) // the computed box is locked
                row("frmErgoTest", createFrmErgoTest, u"txtFields(%1)"_s.arg(i), u"1a2,b5-"_s, u"12,5"_s);
        row("frmErgoTest", createFrmErgoTest, u"txtKG"_s, u"72,5 kg"_s, u"72,5"_s);
        row("frmErgoTest", createFrmErgoTest, u"txtFields(1)"_s, u"Köln-Deutz 2"_s, u"Köln-Deutz 2"_s);
    }
    void keyFilter()
    {
        QFETCH(Factory, create);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TestContext t;
        auto w = open(t, create);
        keyIn(w->control(box), typed);
        QCOMPARE(windowdriver::box(*w, box)->text(), kept);
    }

    // Entering the box after the date shows the date's weekday beside it, looked at again at
    // each entering; without a date, or with one that does not read, the weekday stays as it
    // was. Entering another box shows nothing.
    void weekdayOnEnteringABox_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("target"); // the box whose entering shows the weekday
        QTest::addColumn<QString>("other"); // a box whose entering does not
        QTest::addColumn<QString>("weekdayBox");
        QTest::addColumn<QString>("first"); // a date typed first, shown as `firstWeekday`
        QTest::addColumn<QString>("firstWeekday");
        QTest::addColumn<QString>("date"); // typed next
        QTest::addColumn<QString>("weekday");
        const auto ride = [](const char *name, const QString &date, const QString &weekday) {
            QTest::addRow("frmNeuTE %s", name)
                << Factory(createFrmNeuTE) << QDate(1999, 9, 8) << u"Combo1"_s << u"txtFields(6)"_s
                << u"Text1"_s << u"08.09.99"_s << u"Mittwoch"_s << date << weekday;
        };
        ride("four-digit year", u"1.1.2000"_s, u"Samstag"_s);
        ride("day and month: this year", u"24.12"_s, u"Freitag"_s); // 1999
        ride("empty date leaves it", QString(), u"Mittwoch"_s);
        ride("impossible date leaves it", u"31.02.99"_s, u"Mittwoch"_s);
        ride("letters leave it", u"gestern"_s, u"Mittwoch"_s);
        const auto race = [](const char *name, const QString &date, const QString &weekday) {
            QTest::addRow("frmNeuRenn %s", name)
                << Factory(createFrmNeuRenn) << QDate(1998, 6, 14) << u"txtStrecke(1)"_s << u"txtZeit(2)"_s
                << u"Text3"_s << u"14.06.98"_s << u"Sonntag"_s << date << weekday;
        };
        race("four-digit year", u"8.9.1999"_s, u"Mittwoch"_s);
        race("day and month: this year", u"13.6"_s, u"Samstag"_s);
        race("impossible date leaves it", u"31.02.98"_s, u"Sonntag"_s);
        race("the next day", u"15.06.98"_s, u"Montag"_s);
        for (const QString &target : {u"txtFields(1)"_s, u"txtFields(3)"_s, u"txtFields(10)"_s})
            QTest::addRow("frmErgoTest %s", qPrintable(target))
                << Factory(createFrmErgoTest) << QDate(1998, 6, 14) << target << u"txtKG"_s << u"Text12"_s
                << u"14.06.98"_s << u"Sonntag"_s << u"kein Datum"_s << u"Sonntag"_s;
    }
    void weekdayOnEnteringABox()
    {
        QFETCH(Factory, create);
        QFETCH(QDate, today);
        QFETCH(QString, target);
        QFETCH(QString, other);
        QFETCH(QString, weekdayBox);
        QFETCH(QString, first);
        QFETCH(QString, firstWeekday);
        QFETCH(QString, date);
        QFETCH(QString, weekday);
        TestContext t;
        t.ctx->today = [today] { return today; };
        auto w = open(t, create);
        QLineEdit *shownDay = box(*w, weekdayBox);
        QVERIFY(shownDay->isReadOnly());
        enter(*w, target);
        QVERIFY(shownDay->isHidden()); // no date yet
        type(*w, u"txtDatum(0)"_s, first);
        enter(*w, other);
        QVERIFY(shownDay->isHidden());
        enter(*w, target);
        QCOMPARE(shownDay->text(), firstWeekday);
        QVERIFY(shownDay->isVisible());

        type(*w, u"txtDatum(0)"_s, date);
        enter(*w, target);
        QCOMPARE(shownDay->text(), weekday);
        QVERIFY(shownDay->isVisible());
    }

    // A name the window lacks stops the run naming window and control, not at a null pointer.
    void wrongNameIsNamed()
    {
        TestContext t;
        auto w = openBrowser(t, createFrmaltRenn);
        const QByteArray control = abortMessage([&] { (void)w->control(u"txtNirgends"_s); });
        QVERIFY2(control.contains("frmaltRenn") && control.contains("txtNirgends"), control.constData());
        const QByteArray bar = abortMessage([&] { barClick(*w, "cmdNirgends"); });
        QVERIFY2(bar.contains("frmaltRenn") && bar.contains("cmdNirgends"), bar.constData());
    }
};

QTEST_MAIN(RecordProtocolTest)
#include "recordprotocol_test.moc"
