// The material windows driven by object name: bikes and parts entered through their dialogs,
// every bad input told in German and not stored, two bikes of one kind refused, the
// reminders in the table, "&Gewechselt", deleting a bike, and the kinds offered to rides.

#include "app/frmimport.h"
#include "app/frmmaterial.h"
#include "app/frmrad.h"
#include "app/frmteil.h"
#include "app/frmwechsel.h"
#include "common/testcontext.h"
#include "common/windowdriver.h"
#include "data/materialstore.h"
#include "records/records_rides.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The day every test runs on. The date boxes open with it as 16.12.26, the sums for the year
// follow from it, and it is the last day accepted for a swap.
const QDate today(2026, 12, 16);

// Looks through all levels below the window by object name and ends the whole run with the missing
// name if there is none. Callers therefore use the result without a null check, and a bare call
// whose result is dropped is itself the test that the control exists with that name and type.
template <typename T = QWidget>
T *child(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no %s in %s", qPrintable(name), qPrintable(window->objectName()));
    return found;
}

// Replaces what a box holds by real key strokes. The box is looked up as a plain QWidget because
// it may be a line edit or a combo box; for a combo box the keys go to its inner line edit. A
// combo box that is not editable has none, so it ends in the qFatal below just as a button would.
void type(QWidget *window, const QString &name, const QString &text)
{
    QWidget *box = child(window, name);
    QLineEdit *edit = qobject_cast<QLineEdit *>(box);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        edit = combo->lineEdit();
    if (!edit)
        qFatal("%s is no box to type into", qPrintable(name));
    edit->setFocus();
    edit->selectAll();
    // Clears the selected text by itself, because an empty text sends no keys afterwards. Without
    // this the rows that test an empty box would leave the earlier value standing and pass it on
    // to "OK".
    QTest::keyClick(edit, Qt::Key_Backspace);
    windowdriver::keyIn(edit, text);
}

void click(QWidget *window, const QString &name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

// The material window on a diary of rides, today fixed; it deletes itself when closed.
struct Material
{
    // The rides are chosen for the sums: RR has 1500 + 1350 = 2850 km in 2026. The MTB ride and
    // the RR ride of 2025 are there to be left out, the first for its kind, the second for lying
    // before the day the bikes are in use from, 1 January 2026 unless told otherwise.
    Material()
    {
        // Set before a window is made, since the dialogs take their opening date from it.
        t.ctx->today = [] { return today; };
        t.exec({u"INSERT INTO [Rad Training] (Datum, Art, KM) VALUES ('2026-03-01', 'RR', 1500), "
                "('2026-06-01', 'RR', 1350), ('2026-07-01', 'MTB', 40), ('2025-05-01', 'RR', 100)"_s});
    }
    // Deleting is right in both cases: a window that has already deleted itself has turned the
    // QPointer to null, and one still open goes here, before the members are destroyed, so it
    // never outlives the context and database in t that it works on.
    ~Material() { delete w; }

    // Call it once for each Material. A second call would overwrite the pointer, and the
    // destructor would no longer reach the first window. Bikes and parts a test wants to see in
    // the window are stored before this call.
    FrmMaterial *open()
    {
        w = new FrmMaterial(*t.ctx, nullptr);
        w->show();
        return w;
    }
    // Stores a bike straight through the store, past the dialog and its messages, and gives back
    // its id for part(). Start km stay unset, so totals are made of rides alone.
    qint64 bike(const QString &name, const QString &art, const QDate &seit = QDate(2026, 1, 1))
    {
        material::Bike b;
        b.name = name;
        b.art = art;
        b.seit = seit;
        return MaterialStore(*t.database).saveBike(b).value();
    }
    // Mounts a part on the bike of that id. An empty limit means the part has none, which is
    // different from 0, a limit the dialog refuses. Mounted on 1 January 2026 by default, a part
    // on an RR bike has run all 2850 km of that year.
    qint64 part(
        qint64 bike, const QString &name, std::optional<double> limit, const QDate &montiert = {2026, 1, 1})
    {
        material::Part p;
        p.bike = bike;
        p.name = name;
        p.montiert = montiert;
        p.limitKm = limit;
        return MaterialStore(*t.database).savePart(p).value();
    }
    // Finds the open dialog among the children of the window. This can follow directly on a click
    // because the dialogs open without blocking the caller. A dialog that is still a child but
    // hidden counts as not open, and the run ends there instead of going on with a wrong window.
    template <typename Dialog>
    Dialog *dialog()
    {
        Dialog *d = w->findChild<Dialog *>();
        if (!d || !d->isVisible())
            qFatal("no dialog open");
        return d;
    }
    // The texts of one table row from left to right: name, mounting day, km, limit, per cent used,
    // state. The window has to put an item into every cell, also the empty ones, because the item
    // is used here unchecked.
    QStringList row(int r) const
    {
        QStringList cells;
        auto *grid = child<QTableWidget>(w, u"grdTeile"_s);
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->item(r, c)->text();
        return cells;
    }

    // Declared before the window pointer and used by it: the window holds a reference to the
    // context in here.
    TestContext t;
    QPointer<FrmMaterial> w;
};

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the one
// named before it. Every test builds its own Material, so no bike, part or message carries over
// from one to the next and their order does not matter.
class FrmMaterialTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesCaptionsAndLayout()
    {
        Material m;
        FrmMaterial *w = m.open();
        QCOMPARE(w->windowTitle(), u"Material"_s);
        QVERIFY(!w->isModal());
        const QList<std::pair<QString, QString>> buttons {{u"cmdRadNeu"_s, u"&Neues Rad..."_s},
            {u"cmdRadAendern"_s, u"Rad ä&ndern..."_s}, {u"cmdRadLoeschen"_s, u"Rad &löschen"_s},
            {u"cmdTeilNeu"_s, u"Neues &Teil..."_s}, {u"cmdGewechselt"_s, u"&Gewechselt"_s},
            {u"cmdSchliessen"_s, u"&Schließen"_s}};
        for (const auto &[name, caption] : buttons)
            QCOMPARE(child<QPushButton>(w, name)->text(), caption);
        child<QListWidget>(w, u"lstRaeder"_s);
        QCOMPARE(child<QTableWidget>(w, u"grdTeile"_s)->columnCount(), 6);
        const QSize before = w->size();
        // Shows that the window can be resized: with a fixed size it would stay as it was and the
        // comparison would fail.
        w->resize(before + QSize(200, 150));
        QCOMPARE(w->size(), before + QSize(200, 150));
        QVERIFY(!child<QPushButton>(w, u"cmdTeilNeu"_s)->isEnabled()); // no bike yet

        click(w, u"cmdRadNeu"_s);
        auto *rad = m.dialog<FrmRad>();
        QCOMPARE(rad->objectName(), u"frmRad"_s);
        for (const QString &name : {u"txtName"_s, u"txtStartKm"_s, u"txtSeit"_s, u"txtBis"_s})
            child<QLineEdit>(rad, name);
        QVERIFY(child<QComboBox>(rad, u"cboArt"_s)->isEditable());
        child<QPlainTextEdit>(rad, u"txtNotizen"_s);
        QCOMPARE(child<QPushButton>(rad, u"cmdOK"_s)->text(), u"OK"_s);
        QCOMPARE(child<QPushButton>(rad, u"cmdAbbrechen"_s)->text(), u"Abbrechen"_s);
        QCOMPARE(child<QLineEdit>(rad, u"txtSeit"_s)->text(), u"16.12.26"_s);
        click(rad, u"cmdAbbrechen"_s);
    }

    // Follows one bike and one part from the keys typed to the stored row and the sums shown, so
    // it covers reading the German number and date forms as well as the arithmetic.
    void bikeAndPartThroughTheDialogs()
    {
        Material m;
        FrmMaterial *w = m.open();
        click(w, u"cmdRadNeu"_s);
        auto *rad = m.dialog<FrmRad>();
        type(rad, u"txtName"_s, u"Renner"_s);
        type(rad, u"cboArt"_s, u"RR"_s);
        // Point for thousands and comma for decimals: this has to arrive in the table as 1000.5.
        // The date below may lack its leading zeros.
        type(rad, u"txtStartKm"_s, u"1.000,5"_s);
        type(rad, u"txtSeit"_s, u"1.1.26"_s);
        click(rad, u"cmdOK"_s);
        QVERIFY(m.t.dialogs.calls.isEmpty());
        QCOMPARE(m.t.rows(u"SELECT Name, Art, StartKm, Seit, Bis FROM Rad"_s),
            QStringList {u"Renner|RR|1000.5|2026-01-01|NULL"_s});
        // The bike just stored is the current one in the list, which is why "Neues Teil" further
        // down can be clicked without choosing a bike first.
        auto *list = child<QListWidget>(w, u"lstRaeder"_s);
        QCOMPARE(list->currentItem()->text(), u"Renner (RR)"_s);
        // Total: 1000.5 start km + 1500 + 1350 = 3850.5, shown as 3851. The 100 km of 2025 lie
        // before the bike was in use. The figure for the year leaves out the start km: 2850.
        QCOMPARE(child<QLabel>(w, u"lblRad"_s)->text(), u"Renner: gesamt 3851 km, 2026: 2850 km"_s);

        click(w, u"cmdTeilNeu"_s);
        auto *teil = m.dialog<FrmTeil>();
        QCOMPARE(teil->objectName(), u"frmTeil"_s);
        auto *names = child<QComboBox>(teil, u"cboTeil"_s);
        QVERIFY(names->isEditable());
        QCOMPARE(names->itemText(0), u"Kette"_s);
        QCOMPARE(names->count(), 6);
        QCOMPARE(child<QLineEdit>(teil, u"txtMontiert"_s)->text(), u"16.12.26"_s);
        type(teil, u"cboTeil"_s, u"Kette"_s);
        type(teil, u"txtMontiert"_s, u"01.06.26"_s);
        type(teil, u"txtKmUebernommen"_s, u"150"_s);
        type(teil, u"txtLimit"_s, u"3000"_s);
        click(teil, u"cmdOK"_s);
        QVERIFY(m.t.dialogs.calls.isEmpty());
        // Only the ride of 1 June counts, since the mounting day itself is included: 1350 + 150 km
        // carried over = 1500, half of the limit of 3000. At 50 % the state stays empty.
        QCOMPARE(m.row(0), (QStringList {u"Kette"_s, u"01.06.26"_s, u"1500"_s, u"3000"_s, u"50 %"_s, u""_s}));
    }

    // Each row spoils a single box of a dialog that badInput() has otherwise filled in correctly,
    // so the message can only come from that box. The columns are the window, the box, the text
    // typed and the exact message.
    void badInput_data()
    {
        QTest::addColumn<QString>("window"); // frmRad or frmTeil
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // A blank, not an empty text: a name made of spaces counts as missing.
        QTest::addRow("bike without a name")
            << u"frmRad"_s << u"txtName"_s << u" "_s << u"Bitte einen Namen für das Rad eingeben."_s;
        QTest::addRow("bike without a kind")
            << u"frmRad"_s << u"cboArt"_s << u""_s
            << u"Bitte die Art des Rades eingeben, so wie sie bei den Fahrten steht (z. B. RR oder MTB)."_s;
        QTest::addRow("letters in start km") << u"frmRad"_s << u"txtStartKm"_s << u"viel"_s
                                             << u"Die Start-km müssen eine Zahl sein; „viel“ ist keine."_s;
        QTest::addRow("negative start km")
            << u"frmRad"_s << u"txtStartKm"_s << u"-10"_s << u"Die Start-km dürfen nicht negativ sein."_s;
        QTest::addRow("bike: impossible day")
            << u"frmRad"_s << u"txtSeit"_s << u"30.02.26"_s
            << u"„30.02.26“ ist kein gültiges Datum („In Gebrauch seit“); bitte so eingeben: 01.01.20."_s;
        // One day before the 01.01.26 that badInput() types as the first day in use.
        QTest::addRow("retired before in use")
            << u"frmRad"_s << u"txtBis"_s << u"31.12.25"_s
            << u"Ein Rad kann nicht ausgemustert werden, bevor es in Gebrauch ist."_s;
        QTest::addRow("part without a name")
            << u"frmTeil"_s << u"cboTeil"_s << u""_s << u"Bitte den Namen des Teils eingeben."_s;
        QTest::addRow("part without a mounting day")
            << u"frmTeil"_s << u"txtMontiert"_s << u""_s
            << u"Bitte das Datum eingeben, an dem das Teil montiert wurde."_s;
        QTest::addRow("part: no date")
            << u"frmTeil"_s << u"txtMontiert"_s << u"gestern"_s
            << u"„gestern“ ist kein gültiges Datum („Montiert am“); bitte so eingeben: 01.01.20."_s;
        QTest::addRow("letters in carried km")
            << u"frmTeil"_s << u"txtKmUebernommen"_s << u"12a"_s
            << u"Die übernommenen km müssen eine Zahl sein; „12a“ ist keine."_s;
        QTest::addRow("letters in the limit") << u"frmTeil"_s << u"txtLimit"_s << u"drei"_s
                                              << u"Das Limit muss eine Zahl sein; „drei“ ist keine."_s;
        QTest::addRow("negative limit")
            << u"frmTeil"_s << u"txtLimit"_s << u"-3000"_s << u"Das Limit darf nicht negativ sein."_s;
        // Zero has a message apart from the one for negative limits, because leaving the box empty
        // is the way to say that there is no limit.
        QTest::addRow("zero limit") << u"frmTeil"_s << u"txtLimit"_s << u"0"_s
                                    << u"Das Limit muss größer als 0 km sein; leer heißt: kein Limit."_s;
        // One day before the mounting day 01.06.26 that badInput() types.
        QTest::addRow("removed before mounted")
            << u"frmTeil"_s << u"txtEntfernt"_s << u"31.05.26"_s
            << u"Ein Teil kann nicht vor seiner Montage entfernt werden."_s;
    }

    // Fills the dialog with valid values, overwrites one box with the bad text and clicks "OK".
    // Expected are exactly one message, a dialog still open and an unchanged table. A bike is
    // stored first because a part can only be added to one.
    void badInput()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Material m;
        m.bike(u"Renner"_s, u"RR"_s);
        FrmMaterial *w = m.open();
        const QString table = window == u"frmRad"_s ? u"Rad"_s : u"Teil"_s;
        const QStringList before = m.t.rows(u"SELECT * FROM "_s + table);
        QDialog *d = nullptr;
        if (window == u"frmRad"_s) {
            click(w, u"cmdRadNeu"_s);
            d = m.dialog<FrmRad>();
            // Name and kind differ from those of the stored bike. With RR the dialog would have a
            // second reason to refuse, the two bikes of one kind in use at the same time.
            type(d, u"txtName"_s, u"Zweites"_s);
            type(d, u"cboArt"_s, u"MTB"_s);
            type(d, u"txtSeit"_s, u"01.01.26"_s);
        } else {
            click(w, u"cmdTeilNeu"_s);
            d = m.dialog<FrmTeil>();
            type(d, u"cboTeil"_s, u"Kette"_s);
            type(d, u"txtMontiert"_s, u"01.06.26"_s);
        }
        type(d, box, text);
        click(d, u"cmdOK"_s);
        QCOMPARE(m.t.dialogs.messages().size(), 1);
        QCOMPARE(m.t.dialogs.lastMessage().text, message);
        QCOMPARE(m.t.dialogs.lastMessage().icon, MsgIcon::Exclamation);
        QVERIFY(d->isVisible()); // what was typed stays to be mended
        QCOMPARE(m.t.rows(u"SELECT * FROM "_s + table), before);
    }

    // The same dialog is used twice: refused for the kind, then accepted once only the kind is
    // changed. The bikes overlap because Rennrad is in use from 2020 with no end, and Winterrad
    // starts on 1 November 2026.
    void twoBikesOfOneKindRefused()
    {
        Material m;
        m.bike(u"Rennrad"_s, u"RR"_s, QDate(2020, 1, 1));
        FrmMaterial *w = m.open();
        click(w, u"cmdRadNeu"_s);
        auto *rad = m.dialog<FrmRad>();
        type(rad, u"txtName"_s, u"Winterrad"_s);
        // Spaces around the kind and small letters do not make it another kind: this still meets
        // the stored RR, and the message names it as "RR".
        type(rad, u"cboArt"_s, u" rr "_s);
        type(rad, u"txtSeit"_s, u"01.11.26"_s);
        click(rad, u"cmdOK"_s);
        QCOMPARE(m.t.dialogs.lastMessage().text,
            u"Das Rad „Rennrad“ ist zur selben Zeit mit der Art „RR“ in Gebrauch. Eine Fahrt zählt nur für "
            u"ein "
            "Rad: bitte dem einen Rad eine eigene Art geben (z. B. „RR Winter“) oder das andere ausmustern."_s);
        QCOMPARE(m.t.rows(u"SELECT Name FROM Rad"_s), QStringList {u"Rennrad"_s});
        type(rad, u"cboArt"_s, u"RR Winter"_s);
        click(rad, u"cmdOK"_s);
        // Still the one message from the first try, so the second "OK" went through silently. "RR
        // Winter" is a kind of its own although it begins with "RR".
        QCOMPARE(m.t.dialogs.messages().size(), 1);
        QCOMPARE(m.t.rows(u"SELECT Name, Art FROM Rad ORDER BY Id"_s),
            (QStringList {u"Rennrad|RR"_s, u"Winterrad|RR Winter"_s}));
    }

    // Four parts with the same 2850 km, which differ only in their limit, show the steps of the
    // reminder: 95 % says "bald wechseln", 100 % says "wechseln", no limit leaves limit, per cent
    // and state empty. With one mounting day for all, the rows come in the order the parts were
    // stored.
    void remindersInTheTable()
    {
        Material m;
        const qint64 bike = m.bike(u"Renner"_s, u"RR"_s);
        m.part(bike, u"Kette"_s, 3000); // 2850 km: 95 %
        m.part(bike, u"Reifen hinten"_s, 2850); // 100 %
        m.part(bike, u"Sattel"_s, {});
        m.part(bike, u"Kassette"_s, 10000);
        FrmMaterial *w = m.open();
        QCOMPARE(m.row(0),
            (QStringList {u"Kette"_s, u"01.01.26"_s, u"2850"_s, u"3000"_s, u"95 %"_s, u"bald wechseln"_s}));
        QCOMPARE(m.row(1),
            (QStringList {
                u"Reifen hinten"_s, u"01.01.26"_s, u"2850"_s, u"2850"_s, u"100 %"_s, u"wechseln"_s}));
        QCOMPARE(m.row(2), (QStringList {u"Sattel"_s, u"01.01.26"_s, u"2850"_s, u""_s, u""_s, u""_s}));
        // 2850 of 10000 km is 28.5 %, too little for a reminder.
        QCOMPARE(m.row(3).last(), u""_s);
        auto *grid = child<QTableWidget>(w, u"grdTeile"_s);
        // The colours are tested by range and not by exact value, so a shade may be changed as
        // long as the two stay apart: green above 0x40 for soon, below 0x20 for due.
        const QColor soon = grid->item(0, FrmMaterial::Zustand)->foreground().color();
        const QColor due = grid->item(1, FrmMaterial::Zustand)->foreground().color();
        QVERIFY(soon.red() > 0x80 && soon.green() > 0x40); // orange
        QVERIFY(due.red() > 0x80 && due.green() < 0x20); // red
    }

    // "&Gewechselt" asks the day, today as it opens, in the program's date form; the old part
    // is removed on it and a new one of the same name and limit mounted. "Abbrechen" and a day
    // typed wrong leave every part as it was.
    void gewechselt_data()
    {
        QTest::addColumn<QString>("typed"); // empty: left as it opened; "cancel": Abbrechen
        QTest::addColumn<QString>("day"); // the day of the swap; empty: none
        QTest::addColumn<QString>("message");
        // An empty first column leaves the date as the dialog opened it, so this row shows that a
        // plain "OK" swaps the part today.
        QTest::newRow("today") << ""
                               << "16.12.26"
                               << "";
        QTest::newRow("a day typed") << "1.12.26"
                                     << "01.12.26"
                                     << "";
        // The earliest day allowed: a part may be swapped on the very day it was mounted.
        QTest::newRow("the mounting day") << "01.01.26"
                                          << "01.01.26"
                                          << "";
        QTest::newRow("cancelled") << "cancel"
                                   << ""
                                   << "";
        // The blank makes type() clear the box; an empty text here would mean leaving today's date
        // in it.
        QTest::newRow("no day") << " "
                                << ""
                                << "Bitte das Datum eingeben, an dem das Teil gewechselt wurde.";
        QTest::newRow("no date")
            << "gestern"
            << ""
            << "„gestern“ ist kein gültiges Datum („Gewechselt am“); bitte so eingeben: 01.01.20.";
        QTest::newRow("before mounted")
            << "31.12.25"
            << ""
            << "Das Teil wurde erst am 01.01.26 montiert; es kann nicht vorher gewechselt werden.";
        // Today is the 16th, so this is the first day refused; the row "today" covers the last one
        // accepted.
        QTest::newRow("a day to come") << "17.12.26"
                                       << ""
                                       << "Ein Teil kann nicht an einem Tag gewechselt werden, der noch "
                                          "kommt; bitte ein Datum bis heute eingeben.";
    }
    // One course for all rows: choose the part, open the dialog, answer it, then compare. A filled
    // message means refused with the dialog still open; a filled day means the swap took place.
    // "Abbrechen" has neither, so it must be silent and change nothing.
    void gewechselt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, day);
        QFETCH(QString, message);
        Material m;
        const qint64 bike = m.bike(u"Renner"_s, u"RR"_s);
        m.part(bike, u"Kette"_s, 3000);
        FrmMaterial *w = m.open();
        auto *grid = child<QTableWidget>(w, u"grdTeile"_s);
        // Opening the window selects no part, and without one there is nothing to swap.
        QVERIFY(!child<QPushButton>(w, u"cmdGewechselt"_s)->isEnabled());
        grid->selectRow(0);
        const QStringList before = m.t.rows(u"SELECT * FROM Teil"_s);
        click(w, u"cmdGewechselt"_s);
        QCOMPARE(m.t.rows(u"SELECT * FROM Teil"_s), before); // nothing yet: a question first
        auto *dialog = m.dialog<FrmWechsel>();
        QCOMPARE(dialog->objectName(), u"frmWechsel"_s);
        QCOMPARE(child<QLineEdit>(dialog, u"txtGewechselt"_s)->text(), u"16.12.26"_s);
        if (typed == u"cancel"_s)
            click(dialog, u"cmdAbbrechen"_s);
        else {
            if (!typed.isEmpty())
                type(dialog, u"txtGewechselt"_s, typed);
            click(dialog, u"cmdOK"_s);
        }
        if (!message.isEmpty()) {
            QCOMPARE(m.t.dialogs.messages().size(), 1);
            QCOMPARE(m.t.dialogs.lastMessage().text, message);
            QVERIFY(dialog->isVisible()); // to be mended
        } else {
            QVERIFY(m.t.dialogs.calls.isEmpty());
        }
        // Cancelled or refused: comparing whole rows also catches an old part marked as removed
        // without a new one being mounted.
        if (day.isEmpty()) {
            QCOMPARE(m.t.rows(u"SELECT * FROM Teil"_s), before);
            QCOMPARE(grid->rowCount(), 1);
            return;
        }
        QCOMPARE(grid->rowCount(), 2);
        // Only name and mounting day are compared, because the km of the old part depend on the
        // day of the swap, which differs from row to row.
        QCOMPARE(m.row(0).mid(0, 2), (QStringList {u"Kette"_s, u"01.01.26"_s}));
        QCOMPARE(m.row(0).last(), u"entfernt am "_s + day);
        QCOMPARE(grid->item(0, 0)->foreground().color(), QColor(Qt::gray));
        QCOMPARE(m.row(1).mid(0, 2), (QStringList {u"Kette"_s, day}));
        QCOMPARE(m.row(1).at(3), u"3000"_s);
        // The selection moves on to the new part.
        QCOMPARE(grid->currentRow(), 1);
        grid->selectRow(0);
        QVERIFY(!child<QPushButton>(w, u"cmdGewechselt"_s)->isEnabled()); // removed already
    }

    // Deletes a bike with parts, which asks first, and one without, which does not. Parts go with
    // their bike, while the rides, which know a bike only by its kind, have to be the same at the
    // end as at the start.
    void deletingABike()
    {
        Material m;
        const qint64 withParts = m.bike(u"Renner"_s, u"RR"_s);
        m.part(withParts, u"Kette"_s, 3000);
        m.part(withParts, u"Reifen vorne"_s, 3000);
        m.bike(u"Berg"_s, u"MTB"_s);
        const QStringList rides = m.t.rows(u"SELECT * FROM [Rad Training] ORDER BY rowid"_s);
        FrmMaterial *w = m.open();
        auto *list = child<QListWidget>(w, u"lstRaeder"_s);
        list->setCurrentRow(1); // bikes by name: Berg, Renner
        QCOMPARE(list->currentItem()->text(), u"Renner (RR)"_s);

        // The answer has to be laid ready before the click, because the question is asked and
        // answered while the click is handled.
        m.t.dialogs.answer(MsgAnswer::No);
        click(w, u"cmdRadLoeschen"_s);
        const auto question = m.t.dialogs.lastMessage();
        QCOMPARE(question.text,
            u"Das Rad „Renner (RR)“ hat 2 Teile. Soll es mit allen seinen Teilen gelöscht "
            "werden?\r\nDie Fahrten im Tagebuch bleiben, wie sie sind."_s);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(m.t.rows(u"SELECT count(*) FROM Teil"_s), QStringList {u"2"_s});

        m.t.dialogs.answer(MsgAnswer::Yes);
        click(w, u"cmdRadLoeschen"_s);
        QCOMPARE(m.t.rows(u"SELECT Name FROM Rad"_s), QStringList {u"Berg"_s});
        // No part may stay behind without its bike.
        QCOMPARE(m.t.rows(u"SELECT count(*) FROM Teil"_s), QStringList {u"0"_s});
        QCOMPARE(list->count(), 1);

        // Drops the two questions recorded so far; otherwise the check for no question below would
        // find them.
        m.t.dialogs.clear();
        list->setCurrentRow(0);
        click(w, u"cmdRadLoeschen"_s); // no parts: no question
        QVERIFY(m.t.dialogs.calls.isEmpty());
        QCOMPARE(list->count(), 0);
        QCOMPARE(m.t.rows(u"SELECT * FROM [Rad Training] ORDER BY rowid"_s), rides);
    }

    // The open window has to recount when rides change, without being closed or chosen anew.
    void followsNewRides()
    {
        Material m;
        m.bike(u"Renner"_s, u"RR"_s);
        FrmMaterial *w = m.open();
        m.t.exec({u"INSERT INTO [Rad Training] (Datum, Art, KM) VALUES ('2026-12-01', 'RR', 50)"_s});
        // The row was written by plain SQL, which tells nobody, so the signal is given by hand.
        // The label then has 2850 + 50 = 2900 km, and total and year agree because this bike has
        // no start km.
        m.t.database->events().ridesChanged();
        QCOMPARE(child<QLabel>(w, u"lblRad"_s)->text(), u"Renner: gesamt 2900 km, 2026: 2900 km"_s);
    }

    // Rides and bikes together supply the kinds offered, both in the entry window and in the
    // import preview. Each list is read before and after bikes are stored.
    void kindsOfferedToRides()
    {
        Material m;
        // Makes a new preview at every call, with no files in it, so its list is built from the
        // diary as it is at that moment.
        const auto importKinds = [&m] {
            FrmImport preview(*m.t.ctx, {}, nullptr);
            auto *art = child<QComboBox>(&preview, u"cboArt"_s);
            QStringList items;
            for (int i = 0; i < art->count(); ++i)
                items << art->itemText(i);
            return items;
        };
        // One window for both readings, made before any bike exists: the second reading succeeds
        // only if the window renews its list when it is shown again.
        std::unique_ptr<RecordWindow> entry(createFrmNeuTE(*m.t.ctx, nullptr));
        const auto entryKinds = [&entry] {
            entry->show();
            entry->activateWindow();
            if (!QTest::qWaitForWindowActive(entry.get()))
                qWarning("entry window did not become active");
            auto *art = entry->control<QComboBox>(u"cboArt"_s);
            QStringList items;
            for (int i = 0; i < art->count(); ++i)
                items << art->itemText(i);
            // Hidden so that the next call really shows it again.
            entry->hide();
            return items;
        };
        QCOMPARE(entryKinds(), (QStringList {u"RR"_s, u"MTB"_s}));
        QCOMPARE(importKinds(), (QStringList {u"RR"_s, u"MTB"_s}));
        // Differs from the RR of the rides in case only, so it must not be offered a second time.
        m.bike(u"Renner"_s, u"rr"_s);
        m.bike(u"Winterrad"_s, u"RR Winter"_s);
        m.bike(u"Bahnrad"_s, u"Bahn"_s);
        // The kinds found in the rides stay in front as before, and those known only from bikes
        // follow, Bahn before RR Winter although it was stored last.
        QCOMPARE(entryKinds(), (QStringList {u"RR"_s, u"MTB"_s, u"Bahn"_s, u"RR Winter"_s}));
        QCOMPARE(importKinds(), (QStringList {u"RR"_s, u"MTB"_s, u"Bahn"_s, u"RR Winter"_s}));
    }
};

QTEST_MAIN(FrmMaterialTest)
#include "frmmaterial_test.moc"
