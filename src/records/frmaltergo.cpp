/*
 * Describes a browsing window as data, a list of placed controls and a definition with record
 * source, bindings and delete texts, and hands both to RecordWindow. The class itself adds the
 * written-out date, which no binding covers. Control names tie the parts together, since bindings
 * and look-ups find a box by its text name. Renaming a control therefore means changing the
 * layout, the bindings and the look-ups together.
 */
#include "records/frmaltergo.h"

#include "records/records_renn.h"
#include "ui/caption.h"

#include "core/regional.h"
#include "ui/controls.h"
#include "ui/twips.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Positions and sizes are in twips. Framed controls are given in window coordinates, not relative
// to their frame: lblKG stands at x 2400 in a frame that starts at 2280 and is just 2052 wide.
// txtFields(0) and Text9 share one corner; the hidden box is bound to the date and Text9 shows it
// in readable form, so txtFields(0) must stay in the list although nobody sees it.
QList<ControlDef> controls()
{
    const unsigned caption = GreyBack | Bordered;
    const QString maximal = u"frmMaximal"_s, aerob = u"frmAerobeSchwelle"_s,
                  anaerob = u"frmAnaerobeSchwelle"_s, statistik = u"frmStatistik"_s;
    return placedInFrames({
        {u"lblDatum"_s, Ctl::Label, 120, 120, 1452, 288, u"Datum"_s, {}, Bordered},
        {arrayName(u"txtFields"_s, 0), Ctl::TextBox, 2280, 120, 1092, 288, {}, {}, Hidden, 30},
        {u"Text9"_s, Ctl::TextBox, 2280, 120, 2052, 288},
        {u"lblOrt"_s, Ctl::Label, 120, 540, 1452, 288, u"Ort"_s, {}, Bordered},
        {arrayName(u"txtFields"_s, 1), Ctl::TextBox, 2280, 540, 2052, 288, {}, {}, 0, 20},

        {maximal, Ctl::Frame, 120, 1080, 2052, 1335, u"Maximal"_s},
        {u"lblMaxWatt"_s, Ctl::Label, 180, 1320, 1110, 285, u"Watt"_s, {}, caption, 0, {}, maximal},
        {arrayName(u"txtFields"_s, 3), Ctl::TextBox, 1350, 1320, 735, 285, {}, {}, 0, 0, {}, maximal},
        {u"lblMaxPuls"_s, Ctl::Label, 180, 1680, 1110, 285, u"Puls"_s, {}, caption, 0, {}, maximal},
        {arrayName(u"txtFields"_s, 2), Ctl::TextBox, 1350, 1680, 735, 285, {}, {}, 0, 0, {}, maximal},
        {u"lblVO2max"_s, Ctl::Label, 180, 2040, 1110, 285, u"VO2max ml"_s, {}, caption, 0, {}, maximal},
        {arrayName(u"txtFields"_s, 9), Ctl::TextBox, 1350, 2040, 735, 285, {}, {}, 0, 0, {}, maximal},

        {aerob, Ctl::Frame, 120, 2520, 2052, 1095, u"Aerobe Schwelle"_s},
        {u"lblAerobPuls"_s, Ctl::Label, 180, 2820, 1110, 285, u"Puls"_s, {}, caption, 0, {}, aerob},
        {arrayName(u"txtFields"_s, 6), Ctl::TextBox, 1350, 2820, 735, 285, {}, {}, 0, 0, {}, aerob},
        {u"lblAerobWatt"_s, Ctl::Label, 180, 3180, 1110, 285, u"Watt"_s, {}, caption, 0, {}, aerob},
        {arrayName(u"txtFields"_s, 7), Ctl::TextBox, 1350, 3180, 735, 285, {}, {}, 0, 0, {}, aerob},

        {anaerob, Ctl::Frame, 120, 3720, 2052, 1095, u"Anaerobe Schwelle"_s},
        {u"lblAnaerobPuls"_s, Ctl::Label, 180, 4020, 1110, 285, u"Puls"_s, {}, caption, 0, {}, anaerob},
        {arrayName(u"txtFields"_s, 4), Ctl::TextBox, 1350, 4020, 735, 285, {}, {}, 0, 0, {}, anaerob},
        {u"lblAnaerobWatt"_s, Ctl::Label, 180, 4380, 1110, 285, u"Watt"_s, {}, caption, 0, {}, anaerob},
        {arrayName(u"txtFields"_s, 5), Ctl::TextBox, 1350, 4380, 735, 285, {}, {}, 0, 0, {}, anaerob},

        {statistik, Ctl::Frame, 2280, 1080, 2052, 2652, u"Statistik"_s},
        {u"lblKG"_s, Ctl::Label, 2400, 1440, 975, 285, u"KG"_s, {}, caption, 0, {}, statistik},
        {arrayName(u"txtFields"_s, 11), Ctl::TextBox, 3480, 1440, 735, 285, {}, {}, 0, 0, {}, statistik},
        {u"lblWattKG"_s, Ctl::Label, 2400, 1800, 975, 285, u"Watt/KG"_s, {}, caption, 0, {}, statistik},
        {arrayName(u"txtFields"_s, 8), Ctl::TextBox, 3480, 1800, 735, 285, {}, {}, 0, 0, {}, statistik},
        {u"lblVO2KG"_s, Ctl::Label, 2400, 2160, 975, 285, u"VO2/KG"_s, {}, caption, 0, {}, statistik},
        {arrayName(u"txtFields"_s, 10), Ctl::TextBox, 3480, 2160, 735, 285, {}, {}, 0, 0, {}, statistik},
        {u"text8"_s, Ctl::TextBox, 2580, 2760, 1455, 375, {}, {}, AlignCenter, 0, {}, statistik},

        {u"lblNotizen"_s, Ctl::Label, 2280, 3840, 2052, 285, u"Notizen:"_s},
        {u"Text7"_s, Ctl::MultiLine, 2280, 4140, 2052, 612},
        {u"cmdDelete"_s, Ctl::Button, 480, 5280, 972, 492, u"&ErgoTest löschen"_s,
            u"Diesen ErgoTest löschen"_s},
        {u"cmdClose"_s, Ctl::Button, 3360, 5400, 975, 300, u"&Beenden"_s, u"verlassen"_s, DefaultButton},
    });
}

RecordWindowDef windowDef()
{
    RecordWindowDef d;
    d.name = u"frmaltErgo"_s;
    d.caption = u"Alter ErgoTest"_s;
    d.width = 4536;
    d.height = 6240;
    d.source = {&schema::ergoTests(), u"Datum"_s};
    d.designCaption = u"Alter ErgoTest"_s;
    d.captionPrefix = u"ErgoTest Nr.: "_s;
    // The boxes txtFields 1 to 10 are covered by ergoFieldBindings(), which the entry window uses
    // too. A number therefore has to mean the same value in both layouts, such as 3 for the
    // maximum watt and 9 for VO2max. The weight differs: it is txtFields(11) here and txtKG there,
    // so it is bound separately.
    d.bindings = QList<Binding> {{arrayName(u"txtFields"_s, 0), u"Datum"_s}} + ergoFieldBindings()
        + QList<Binding> {
            {arrayName(u"txtFields"_s, 11), u"KG"_s}, {u"text8"_s, u"Zustand"_s}, {u"Text7"_s, u"Notizen"_s}};
    d.deleteTitle = u"ErgoTest löschen?"_s;
    d.deleteQuestion = u"Diesen ErgoTest wirklich löschen?"_s;
    return d;
}

} // namespace

// windowDef() and controls() are evaluated before the base is constructed, so neither may depend
// on the window object.
FrmaltErgo::FrmaltErgo(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, windowDef(), controls(), owner)
{
    // Has to follow the base constructor, which receives the control list; before that there is no
    // button to find.
    wrapCaption(control<QPushButton>(u"cmdDelete"_s));
}

// Text9 is laid out from 2280 to 4332. In a window 4536 twips wide the limit passed on is 4416, so
// a long date gains 84 twips before smaller type is needed.
void FrmaltErgo::Data1_Reposition()
{
    // The stored date, not its two-digit-year text, so every century shows rightly; a test
    // without a date (or no current test) shows none rather than the previous one's.
    const auto date = RecordSource::dateOf(data().value(u"Datum"_s));
    // The whole date, as the ride browser shows it: wider up to the window's margin, else smaller type.
    showWhole(control(u"Text9"_s), date ? regional::longDate(*date) : QString(), width() - twips(120));
}

RecordWindow *createFrmaltErgo(AppContext &ctx, QWidget *owner)
{
    return new FrmaltErgo(ctx, owner);
}
