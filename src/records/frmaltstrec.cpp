/*
 * Builds the route browser from a static layout and definition and adds one action of its own,
 * opening the rides of the route shown. The four boxes are bound straight to their fields, so this
 * window derives nothing when the record changes and needs no Data1_Reposition() of its own.
 */
#include "records/frmaltstrec.h"

#include "records/records_rides.h"
#include "ui/appcontext.h"
#include "ui/caption.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// There are no frames in this layout, so the list is returned as it is, without placedInFrames().
// Being static, this function can be called before a window exists, as the constructor does.
QList<ControlDef> FrmAltStrec::controls()
{
    return {
        {u"lblLabels(0)"_s, Ctl::Label, 120, 60, 1815, 255, u"Strecke"_s, {}, Bordered},
        {u"txtFields(0)"_s, Ctl::TextBox, 2040, 40, 3375, 285, {}, {}, 0, 30},
        {u"lblLabels(1)"_s, Ctl::Label, 120, 380, 1815, 255, u"Art"_s, {}, Bordered},
        {u"txtFields(1)"_s, Ctl::TextBox, 2040, 360, 852, 288, {}, {}, 0, 10},
        {u"lblLabels(2)"_s, Ctl::Label, 120, 720, 1812, 252, u"KM"_s, {}, Bordered},
        {u"txtFields(2)"_s, Ctl::TextBox, 2040, 680, 852, 288},
        {u"lblLabels(3)"_s, Ctl::Label, 120, 1020, 1815, 255, u"HM"_s, {}, Bordered},
        {u"txtFields(3)"_s, Ctl::TextBox, 2040, 1000, 852, 288},
        {u"cmdDelete"_s, Ctl::Button, 120, 1440, 972, 492, u"&Strecke löschen"_s,
            u"Diese Strecke aus Katalog löschen"_s},
        {u"cmdFahrten"_s, Ctl::Button, 1200, 1440, 972, 492, u"&Fahrten..."_s,
            u"Alle Fahrten dieser Strecke mit ihrer Bestzeit"_s},
        {u"cmdClose"_s, Ctl::Button, 4440, 1560, 972, 420, u"&Beenden"_s, u"verlassen"_s, DefaultButton},
    };
}

RecordWindowDef FrmAltStrec::definition()
{
    RecordWindowDef d;
    d.name = u"frmAltStrec"_s;
    d.caption = u"Alte Strecken"_s;
    d.width = 5556;
    d.height = 2400;
    // The empty second member leaves the sort field out; the browsers of rides, races and tests
    // name "Datum" here.
    d.source = {&schema::routes(), {}};
    d.designCaption = u"Strecken"_s;
    d.captionPrefix = u"Strecke Nr.: "_s;
    d.dataToolTip = u"klicken zum Blättern durch Streckenkatalog"_s;
    d.bindings = {{u"txtFields(0)"_s, u"Strecke"_s}, {u"txtFields(1)"_s, u"Art"_s},
        {u"txtFields(2)"_s, u"KM"_s}, {u"txtFields(3)"_s, u"HM"_s}};
    d.deleteTitle = u"Strecke löschen"_s;
    d.deleteQuestion = u"Diese Strecke wirklich löschen?"_s;
    return d;
}

// The route name is read from the box at the moment of the click, not when the connection is made,
// so it follows the record shown and also takes text just typed there. Passing this as context
// ends the connection with the window.
FrmAltStrec::FrmAltStrec(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, definition(), controls(), owner)
{
    wrapCaption(control<QPushButton>(u"cmdDelete"_s));
    // Every ride of the route shown, in a window of the training room.
    connect(control<QPushButton>(u"cmdFahrten"_s), &QPushButton::clicked, this,
        [this] { m_ctx.navigate.openRoute(control<QLineEdit>(u"txtFields(0)"_s)->text().trimmed(), this); });
}

RecordWindow *createFrmAltStrec(AppContext &ctx, QWidget *owner)
{
    return new FrmAltStrec(ctx, owner);
}
