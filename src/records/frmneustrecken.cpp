/*
 * Describes the window for schema::routes() purely as data: one list places the controls, the
 * other names the table, the bound columns and the mandatory box. The constructor hands both to
 * RecordWindow and adds nothing of its own. Bindings find their controls by the names given in
 * controls(), so a rename must be made in both.
 */
#include "records/frmneustrecken.h"

#include "records/records_rides.h"

using namespace Qt::StringLiterals;

QList<ControlDef> FrmNeuStrecken::controls()
{
    // Rows are 320 apart (60, 380, 700, 1020). A fifth would start at 1340 and run into cmdClose
    // at 1440, so the button and d.height would have to move with it.
    return {
        {u"lblLabels(0)"_s, Ctl::Label, 120, 60, 1815, 255, u"Strecke"_s, {}, Bordered},
        {u"txtFields(0)"_s, Ctl::TextBox, 2040, 40, 3375, 285, {}, u"Stecke eingeben"_s, 0, 30},
        {u"lblLabels(1)"_s, Ctl::Label, 120, 380, 1815, 255, u"Art"_s, {}, Bordered},
        {u"Combo1"_s, Ctl::Combo, 2040, 360, 852, 315, {}, u"RR oder MTB?"_s, Editable, 0,
            {u"RR"_s, u"MTB"_s}},
        {u"lblLabels(2)"_s, Ctl::Label, 120, 700, 1815, 255, u"KM"_s, {}, Bordered},
        {u"txtFields(2)"_s, Ctl::TextBox, 2040, 680, 852, 288, {}, u"KM-Länge"_s},
        {u"lblLabels(3)"_s, Ctl::Label, 120, 1020, 1815, 255, u"HM"_s, {}, Bordered},
        {u"txtFields(3)"_s, Ctl::TextBox, 2040, 1000, 852, 288, {}, u"Höhenmeter-Angabe"_s},
        {u"cmdClose"_s, Ctl::Button, 4440, 1440, 972, 348, u"&Beenden"_s, u"verlassen /  bestätigen"_s,
            DefaultButton},
    };
}

RecordWindowDef FrmNeuStrecken::definition()
{
    RecordWindowDef d;
    d.name = u"frmNeuStrecken"_s;
    d.caption = u"Neue Strecken"_s;
    d.width = 5556;
    d.height = 2016;
    d.entry = true;
    d.source = {&schema::routes(), {}};
    d.designCaption = u"neue Strecke"_s;
    d.captionPrefix = u"Record: "_s;
    // The txtFields numbers skip 1 because Art sits in Combo1.
    d.bindings = {{u"txtFields(0)"_s, u"Strecke"_s}, {u"Combo1"_s, u"Art"_s}, {u"txtFields(2)"_s, u"KM"_s},
        {u"txtFields(3)"_s, u"HM"_s}};
    d.required = {{u"txtFields(0)"_s, u"Bitte Strecke eingeben"_s, RequiredBox::Focus::Unchanged}};
    return d;
}

FrmNeuStrecken::FrmNeuStrecken(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, definition(), controls(), owner)
{ }

RecordWindow *createFrmNeuStrecken(AppContext &ctx, QWidget *owner)
{
    return new FrmNeuStrecken(ctx, owner);
}
