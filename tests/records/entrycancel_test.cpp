// A cancelled entry never reaches the diary: in each of the four entry windows, a record left
// with its required box empty and "Abbrechen" is stored neither then, nor by the next opening,
// nor after the program was closed; and every opening starts with empty boxes.

#include "common/testcontext.h"
#include "common/testmain.h"
#include "common/windowdriver.h"
#include "records/records_renn.h"
#include "records/records_rides.h"

#include "ui/controls.h"

#include <memory>

using namespace Qt::StringLiterals;
using namespace windowdriver;

namespace {

using Factory = RecordWindow *(*)(AppContext &, QWidget *);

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

} // namespace

Q_DECLARE_METATYPE(EntryCase)

class EntryCancelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

SPURWERK_TEST(EntryCancelTest)
#include "entrycancel_test.moc"
