// The browsers on the keyboard: Page Up/Down and Ctrl+Home/End move as the navigation bar's
// buttons do, storing a change on the way; a browser opens in its first box the user can edit.

#include "common/testcontext.h"
#include "common/testmain.h"
#include "common/windowdriver.h"
#include "records/records_renn.h"
#include "records/records_rides.h"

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

} // namespace

Q_DECLARE_METATYPE(BrowserCase)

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
};

SPURWERK_TEST(BrowserKeysTest)
#include "browserkeys_test.moc"
