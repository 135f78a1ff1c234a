/*
 * Sets up the browsing window for races from a control list and a definition, which RecordWindow
 * turns into a working form. Bound boxes take their values from the current race, while the long
 * date in Text5 is written by Data1_Reposition(). The winner's gap is a stored field like the
 * others; this class does not work it out again when one of the two times is edited.
 */
#include "records/frmaltrenn.h"

#include "records/records_renn.h"
#include "ui/caption.h"

#include "core/regional.h"
#include "ui/controls.h"
#include "ui/twips.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

using namespace Qt::StringLiterals;

namespace {

// Text1, Text2 and Text3 are text boxes serving as captions inside the frame: they carry fixed
// text, are locked and grey, and have no binding. Text5 covers the hidden txtFields(0), which is
// the box bound to the date.
QList<ControlDef> controls()
{
    const unsigned labelBox = Locked | GreyBack;
    return placedInFrames({
        {u"lblLabels(0)"_s, Ctl::Label, 240, 240, 1812, 288, u"Datum"_s, {}, Bordered},
        {u"txtFields(0)"_s, Ctl::TextBox, 2160, 240, 1092, 288, {}, {}, Hidden, 30},
        {u"Text5"_s, Ctl::TextBox, 2160, 240, 2292, 288},
        {u"lblLabels(7)"_s, Ctl::Label, 240, 600, 1812, 288, u"Strecke"_s, {}, Bordered},
        {u"txtFields(7)"_s, Ctl::TextBox, 2160, 600, 2292, 288, {}, {}, 0, 30},
        {u"Label3"_s, Ctl::Label, 240, 960, 1812, 288, u"Art"_s, {}, Bordered},
        {u"Text4"_s, Ctl::TextBox, 2160, 960, 972, 288},
        {u"lblLabels(1)"_s, Ctl::Label, 240, 1320, 1812, 288, u"Zeit: in Minuten"_s, {}, Bordered},
        {u"txtFields(1)"_s, Ctl::TextBox, 2160, 1320, 732, 288},
        {u"lblLabels(2)"_s, Ctl::Label, 240, 1680, 1812, 288, u"Plazierung"_s, {}, Bordered},
        {u"txtFields(2)"_s, Ctl::TextBox, 2160, 1680, 732, 288, {}, {}, 0, 20},
        {u"lblLabels(4)"_s, Ctl::Label, 240, 2040, 1812, 288, u"Notizen"_s, {}, Bordered},
        {u"txtFields(4)"_s, Ctl::MultiLine, 2160, 2040, 3132, 612, {}, {}, 0, 50},
        {u"frmStatistik"_s, Ctl::Frame, 240, 3000, 5052, 1572, u"Statistik"_s},
        {u"Text1"_s, Ctl::TextBox, 480, 3360, 1692, 288, u"Name des Siegers"_s, {}, labelBox, 0, {},
            u"frmStatistik"_s},
        {u"txtFields(3)"_s, Ctl::TextBox, 2280, 3360, 2052, 288, {}, {}, 0, 20, {}, u"frmStatistik"_s},
        {u"Text2"_s, Ctl::TextBox, 480, 3720, 1692, 288, u"Zeit in Minuten"_s, {}, labelBox, 0, {},
            u"frmStatistik"_s},
        {u"txtFields(5)"_s, Ctl::TextBox, 2280, 3720, 1092, 288, {}, {}, 0, 0, {}, u"frmStatistik"_s},
        {u"Text3"_s, Ctl::TextBox, 480, 4080, 1692, 288, u"Abstand"_s, {}, labelBox, 0, {},
            u"frmStatistik"_s},
        {u"txtFields(6)"_s, Ctl::TextBox, 2280, 4080, 1092, 288, {}, {}, 0, 0, {}, u"frmStatistik"_s},
        {u"Label2"_s, Ctl::Label, 3480, 4080, 492, 288, u"in %"_s, {}, 0, 0, {}, u"frmStatistik"_s},
        {u"cmdDelete"_s, Ctl::Button, 360, 4800, 972, 492, u"&Rennen löschen"_s, u"dieses Rennen löschen"_s},
        {u"cmdClose"_s, Ctl::Button, 4320, 5040, 975, 300, u"&Beenden"_s, u"verlassen"_s, DefaultButton},
    });
}

RecordWindowDef windowDef()
{
    RecordWindowDef d;
    d.name = u"frmaltRenn"_s;
    d.caption = u"Alte Rennen"_s;
    d.width = 5652;
    d.height = 5856;
    d.source = {&schema::races(), u"Datum"_s};
    d.designCaption = u"Alte Rennen"_s;
    d.captionPrefix = u"Rennen Nr.: "_s;
    // The numbers in the names do not follow the order on screen: txtFields(7), the route, stands
    // second and txtFields(3), the winner, sits in the frame. Match a box to its field by this
    // list, not by its position. A name here has to equal the one in controls() to the letter,
    // including the brackets.
    d.bindings = {{u"txtFields(0)"_s, u"Datum"_s}, {u"txtFields(1)"_s, u"Zeit"_s},
        {u"txtFields(2)"_s, u"Plazierung"_s}, {u"txtFields(3)"_s, u"Sieger"_s},
        {u"txtFields(4)"_s, u"Notizen"_s}, {u"txtFields(5)"_s, u"SiegerZeit"_s},
        {u"txtFields(6)"_s, u"prozentualeAbstand"_s}, {u"txtFields(7)"_s, u"Strecke"_s},
        {u"Text4"_s, u"Art"_s}};
    d.deleteTitle = u"Rennen löschen?"_s;
    d.deleteQuestion = u"Dieses Rennen wirklich löschen?"_s;
    return d;
}

} // namespace

FrmaltRenn::FrmaltRenn(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, windowDef(), controls(), owner)
{
    // Locking stops typing but not focus; without this the Tab key would halt at three boxes that
    // merely caption their neighbours.
    for (const QString &name : {u"Text1"_s, u"Text2"_s, u"Text3"_s})
        control(name)->setFocusPolicy(Qt::NoFocus);
    wrapCaption(control<QPushButton>(u"cmdDelete"_s));
}

// Text5 normally ends at 4452 twips. In a window 5652 wide it may reach 5532, so there are 1080
// twips to spare for a long weekday and month name.
void FrmaltRenn::Data1_Reposition()
{
    // The stored date, not its two-digit-year text, so every century shows rightly; a race
    // without a date (or no current race) shows none rather than the previous one's.
    const auto date = RecordSource::dateOf(data().value(u"Datum"_s));
    // The whole date, as the ride browser shows it: wider up to the window's margin, else smaller type.
    showWhole(control(u"Text5"_s), date ? regional::longDate(*date) : QString(), width() - twips(120));
}

// Callers receive a plain RecordWindow, so the code that opens this window does not depend on its
// class.
RecordWindow *createFrmaltRenn(AppContext &ctx, QWidget *owner)
{
    return new FrmaltRenn(ctx, owner);
}
