/*
 * Takes in a new ergometer test and fills in its derived values. RecordWindow handles the record
 * through the bindings; this class supplies today's date, the weekday beside it and the
 * statistics. The weekday appears once the focus moves to one of the txtFields boxes, and
 * activation clears it. The statistics run when their button is clicked: weight, watt and oxygen
 * uptake go through ergoStatistics(), and the results land in locked boxes.
 */
#include "records/frmergotest.h"

#include "records/ergocalc.h"
#include "records/records_renn.h"

#include "core/regional.h"
#include "ui/controls.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The default button is the one for today's date, not cmdClose as in the browsing windows. Text12,
// the weekday, is neither bound nor part of the record. The boxes 8, 10 and Text10 are locked
// because Command1_Click() computes them. As list order is Tab order, a new control belongs where
// the user should reach it, not at the end.
QList<ControlDef> controls()
{
    const unsigned caption = GreyBack | Bordered;
    const QString maximal = u"frmMaximal"_s, aerob = u"frmAerobeSchwelle"_s,
                  anaerob = u"frmAnaerobeSchwelle"_s, statistik = u"frmStatistik"_s;
    // Listed in the order the Tab key walks through them.
    return placedInFrames({
        {u"Command2"_s, Ctl::Button, 600, 120, 1695, 375, u"&Aktuelles Datum"_s,
            u"klicken um aktuelles Datum einzufügen"_s, DefaultButton},
        {u"txtDatum(0)"_s, Ctl::TextBox, 2520, 120, 840, 285, {}, u"Datum eingeben"_s, 0, 30},
        {u"Text12"_s, Ctl::TextBox, 3360, 120, 1335, 285, {}, {}, Locked | Hidden},
        {u"lblOrt"_s, Ctl::Label, 1800, 600, 612, 285, u"Ort:"_s, {}, AlignRight},
        {arrayName(u"txtFields"_s, 1), Ctl::TextBox, 2520, 600, 2292, 285, {}, u"Ort eingeben"_s, 0, 20},

        {maximal, Ctl::Frame, 120, 1200, 2175, 1335, u"Maximal"_s},
        {u"lblMaxWatt"_s, Ctl::Label, 180, 1440, 1110, 285, u"Watt"_s, {}, caption, 0, {}, maximal},
        {arrayName(u"txtFields"_s, 3), Ctl::TextBox, 1320, 1440, 855, 285, {}, u"Maximale Leistung in Watt"_s,
            0, 0, {}, maximal},
        {u"lblMaxPuls"_s, Ctl::Label, 180, 1800, 1110, 285, u"Puls"_s, {}, caption, 0, {}, maximal},
        {arrayName(u"txtFields"_s, 2), Ctl::TextBox, 1320, 1800, 855, 285, {}, u"Maximaler Puls"_s, 0, 0, {},
            maximal},
        {u"lblVO2max"_s, Ctl::Label, 180, 2160, 1110, 285, u"VO2max ml"_s, {}, caption, 0, {}, maximal},
        {arrayName(u"txtFields"_s, 9), Ctl::TextBox, 1320, 2160, 855, 285, {},
            u"max. Sauerstoffaufnahmevermögen"_s, 0, 0, {}, maximal},

        {aerob, Ctl::Frame, 120, 2760, 2175, 1215, u"Aerobe Schwelle"_s},
        {u"lblAerobPuls"_s, Ctl::Label, 180, 3120, 1110, 285, u"Puls"_s, {}, caption, 0, {}, aerob},
        {arrayName(u"txtFields"_s, 6), Ctl::TextBox, 1320, 3120, 855, 285, {}, u"aerobe Schwelle eingeben"_s,
            0, 0, {}, aerob},
        {u"lblAerobWatt"_s, Ctl::Label, 180, 3480, 1110, 285, u"Watt"_s, {}, caption, 0, {}, aerob},
        {arrayName(u"txtFields"_s, 7), Ctl::TextBox, 1320, 3480, 855, 285, {},
            u"Watt bei aerober Schwelle eingeben"_s, 0, 0, {}, aerob},

        {anaerob, Ctl::Frame, 120, 4200, 2175, 1335, u"Anaerobe Schwelle"_s},
        {u"lblAnaerobPuls"_s, Ctl::Label, 180, 4560, 1110, 285, u"Puls"_s, {}, caption, 0, {}, anaerob},
        {arrayName(u"txtFields"_s, 4), Ctl::TextBox, 1320, 4560, 855, 285, {},
            u"Puls bei anaerober Schwelle eingeben"_s, 0, 0, {}, anaerob},
        {u"lblAnaerobWatt"_s, Ctl::Label, 180, 4920, 1110, 285, u"Watt"_s, {}, caption, 0, {}, anaerob},
        {arrayName(u"txtFields"_s, 5), Ctl::TextBox, 1320, 4920, 855, 285, {},
            u"Watt bei anaerober Schwelle eingeben"_s, 0, 0, {}, anaerob},

        {statistik, Ctl::Frame, 2520, 1200, 2175, 2775, u"Statistik"_s},
        {u"lblKG"_s, Ctl::Label, 2640, 1560, 855, 285, u"KG"_s, {}, caption, 0, {}, statistik},
        {u"txtKG"_s, Ctl::TextBox, 3600, 1560, 855, 285, {}, u"Gewicht eingeben"_s, 0, 0, {}, statistik},
        {u"Command1"_s, Ctl::Button, 2880, 1920, 1455, 375, u"&Berechnen"_s,
            u"klicken um Statistik zu berechnen"_s, 0, 0, {}, statistik},
        {u"lblWattKG"_s, Ctl::Label, 2640, 2400, 975, 285, u"Watt/KG"_s, {}, caption, 0, {}, statistik},
        {arrayName(u"txtFields"_s, 8), Ctl::TextBox, 3720, 2400, 855, 285, {}, u"Watt je KG Körpergewicht"_s,
            Locked, 0, {}, statistik},
        {u"lblVO2KG"_s, Ctl::Label, 2640, 2760, 975, 285, u"V02/KG"_s, {}, caption, 0, {}, statistik},
        {arrayName(u"txtFields"_s, 10), Ctl::TextBox, 3720, 2760, 855, 285, {},
            u"Sauerstoffaufnahmefähigkeit /MIN je KG Körpergewicht"_s, Locked, 0, {}, statistik},
        {u"Text10"_s, Ctl::TextBox, 2880, 3240, 1455, 375, {}, {}, Locked | AlignCenter, 0, {}, statistik},

        {u"lblNotizen"_s, Ctl::Label, 2520, 4440, 2172, 285, u"Notizen"_s, {}},
        {u"Text11"_s, Ctl::MultiLine, 2520, 4800, 2172, 612, {}, u"ev. Notizen eingeben"_s, 0, 50},
        {u"cmdClose"_s, Ctl::Button, 3720, 5760, 975, 300, u"&Beenden"_s, u"verlassen / bestätigen"_s},
    });
}

RecordWindowDef windowDef()
{
    RecordWindowDef d;
    d.name = u"frmErgoTest"_s;
    d.caption = u"Neuer ErgoTest"_s;
    d.width = 4884;
    d.height = 6204;
    // Marks the window as one for entering a record; the browsing windows leave this at its
    // default and set delete texts instead.
    d.entry = true;
    d.source = {&schema::ergoTests(), {}};
    d.designCaption = u"Neuer ErgoTest"_s;
    d.captionPrefix = u"Record: "_s;
    // Text10 is bound to "Zustand", the field the browsing window shows in its text8, so the
    // rating is kept as text and is not computed again there. Numbers 1 to 10 must agree with that
    // window, as both share ergoFieldBindings().
    d.bindings = QList<Binding> {{u"txtDatum(0)"_s, u"Datum"_s}} + ergoFieldBindings()
        + QList<Binding> {{u"txtKG"_s, u"KG"_s}, {u"Text10"_s, u"Zustand"_s}, {u"Text11"_s, u"Notizen"_s}};
    // The place is the one box listed as required; the date and the measured values are not.
    d.required = {{arrayName(u"txtFields"_s, 1), u"Bitte Ort eingeben"_s, RequiredBox::Focus::After}};
    return d;
}

} // namespace

// The base has to be finished first, because the loop and the connections look up its controls by
// name.
FrmErgoTest::FrmErgoTest(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, windowDef(), controls(), owner)
{
    for (int i = 1; i <= 10; ++i) {
        onGotFocus(control(arrayName(u"txtFields"_s, i)), [this, i] { txtFields_GotFocus(i); });
        // Box 1 is the place and takes free text, so the number filter starts at 2. The weight box
        // lies outside the numbered series and gets its filter separately below.
        if (i >= 2)
            installNumKeyFilter(control(arrayName(u"txtFields"_s, i)));
    }
    installNumKeyFilter(control(u"txtKG"_s));
    connect(control<QPushButton>(u"Command2"_s), &QPushButton::clicked, this, &FrmErgoTest::Command2_Click);
    connect(control<QPushButton>(u"Command1"_s), &QPushButton::clicked, this, &FrmErgoTest::Command1_Click);
}

// The weekday is cleared after the base has run, so one written by a focus change during
// activation does not remain. It comes back through txtFields_GotFocus().
void FrmErgoTest::Form_Activate()
{
    RecordWindow::Form_Activate();
    auto *weekday = control<QLineEdit>(u"Text12"_s);
    weekday->clear();
    weekday->hide();
}

// Replaces whatever the date box holds. The weekday does not change here; it follows when one of
// the numbered boxes gets the focus.
void FrmErgoTest::Command2_Click()
{
    control<QLineEdit>(u"txtDatum(0)"_s)->setText(regional::shortDate(m_ctx.today()));
}

// The index is ignored, since the handler deals with the date whichever box was entered. Leaving
// the date box for the place or a value is the moment when its text can be taken as complete.
void FrmErgoTest::txtFields_GotFocus(int)
{
    const auto date = regional::readDate(control<QLineEdit>(u"txtDatum(0)"_s)->text(), m_ctx.today());
    // A half-typed or empty date is no error at this point, so there is no message and the focus
    // change goes on undisturbed.
    if (!date)
        return;
    auto *weekday = control<QLineEdit>(u"Text12"_s);
    weekday->setText(regional::weekdayName(regional::weekday(*date)));
    weekday->setVisible(!weekday->text().isEmpty());
}

// With 72 kg, 360 watt and 5400 ml the quotients are 5 and 75, and the rating is "Hobbyklasse"
// because 75 still belongs to that class. If a check fails, the function returns before the result
// boxes are touched, so they keep what they held.
void FrmErgoTest::Command1_Click()
{
    const auto box = [this](const QString &name) { return control<QLineEdit>(name); };
    const ErgoStatistics s = ergoStatistics(box(u"txtKG"_s)->text(),
        box(arrayName(u"txtFields"_s, 3))->text(), box(arrayName(u"txtFields"_s, 9))->text());
    // The focus moves after the message, so the user lands in the box to correct. For the watt and
    // VO2 boxes this also triggers txtFields_GotFocus().
    const auto stop = [this](const QString &message, const QString &title, QLineEdit *focus) {
        m_ctx.dialogs.message(this, message, title, MsgButtons::Ok, MsgIcon::Question);
        focus->setFocus(Qt::OtherFocusReason);
    };
    // ergoStatistics() reports just the first failure, so several missing values are asked for one
    // per click: weight, then watt, then VO2.
    switch (s.failed) {
    case ErgoStatistics::Weight:
        return stop(u"Bitte um Gewicht..."_s, u"Statistik - KG"_s, box(u"txtKG"_s));
    case ErgoStatistics::Watt:
        return stop(u"Bitte um Watt..."_s, u"Statistik - Watt"_s, box(arrayName(u"txtFields"_s, 3)));
    case ErgoStatistics::VO2:
        return stop(u"Bitte VO..."_s, u"Statistik - VO2"_s, box(arrayName(u"txtFields"_s, 9)));
    case ErgoStatistics::Ok:
        break;
    }
    // The locked boxes refuse typing but still accept setText(), so this is how the results get
    // in.
    box(arrayName(u"txtFields"_s, 8))->setText(s.wattPerKgText);
    box(arrayName(u"txtFields"_s, 10))->setText(s.vo2PerKgText);
    box(u"Text10"_s)->setText(s.rating);
}

RecordWindow *createFrmErgoTest(AppContext &ctx, QWidget *owner)
{
    return new FrmErgoTest(ctx, owner);
}
