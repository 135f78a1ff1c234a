/*
 * Takes in a new race and works out the gap to the winner. RecordWindow handles the record through
 * the bindings, while this class adds today's date, the weekday and the calculation. The weekday
 * is written when the route box gets the focus and cleared on activation. The gap is computed on
 * its button's click from the two time boxes and put into a locked box that is itself bound, so it
 * becomes part of the race.
 */
#include "records/frmneurenn.h"

#include "records/racecalc.h"
#include "records/records_renn.h"

#include "core/regional.h"
#include "ui/controls.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Text1 and Text2 are locked boxes used as captions, but Text3 is the weekday here, whereas in the
// browsing window for races it is a caption. The kind of race is an editable list: RR and MTB are
// suggestions, and other text can be typed.
QList<ControlDef> controls()
{
    const unsigned labelBox = Locked | GreyBack;
    return placedInFrames({
        {u"cmdDatum"_s, Ctl::Button, 120, 120, 1812, 372, u"&Aktuelles Datum"_s,
            u"klicken um aktuelles Datum einzufügen"_s, DefaultButton},
        {u"txtDatum(0)"_s, Ctl::TextBox, 2040, 240, 1092, 285, {}, u"Datum eingeben"_s, 0, 30},
        {u"Text3"_s, Ctl::TextBox, 3120, 240, 972, 288, {}, {}, Locked | Hidden},
        {u"lblLabels(1)"_s, Ctl::Label, 120, 720, 1812, 288, u"Ort - Strecke"_s, {}, Bordered},
        {u"txtStrecke(1)"_s, Ctl::TextBox, 2040, 720, 2292, 288, {}, u"Strecke eingeben"_s, 0, 20},
        {u"Label3"_s, Ctl::Label, 120, 1080, 1812, 288, u"Art"_s, {}, Bordered},
        {u"cboArt"_s, Ctl::Combo, 2040, 1080, 972, 288, {}, u"RR oder MTB - Rennen?"_s, Editable, 0,
            {u"RR"_s, u"MTB"_s}},
        {u"lblLabels(2)"_s, Ctl::Label, 120, 1440, 1812, 288, u"Zeit: in Minuten"_s, {}, Bordered},
        {u"txtZeit(2)"_s, Ctl::TextBox, 2040, 1440, 732, 288, {}, u"eigene Zeit eingeben"_s, 0, 20},
        {u"lblLabels(3)"_s, Ctl::Label, 120, 1800, 1812, 288, u"Plazierung"_s, {}, Bordered},
        {u"txtPlazierung(3)"_s, Ctl::TextBox, 2040, 1800, 732, 288, {}, u"Plazierung eingeben"_s, 0, 20},
        {u"Label1"_s, Ctl::Label, 120, 2160, 1812, 288, u"Notizen"_s, {}, Bordered},
        {u"txtNotizen(4)"_s, Ctl::MultiLine, 2040, 2160, 3132, 612, {}, u"ev. Notizen eingeben"_s},
        {u"frmStatistik"_s, Ctl::Frame, 120, 3000, 5052, 1812, u"Statistik"_s},
        {u"Text1"_s, Ctl::TextBox, 360, 3360, 2292, 288, u"Name des Siegers"_s, {}, labelBox, 0, {},
            u"frmStatistik"_s},
        {u"txtSiegerName(5)"_s, Ctl::TextBox, 2880, 3360, 2052, 288, {}, u"Name des Siegers eingeben"_s, 0,
            20, {}, u"frmStatistik"_s},
        {u"Text2"_s, Ctl::TextBox, 360, 3840, 2292, 288, u"Zeit in Minuten"_s, {}, labelBox, 0, {},
            u"frmStatistik"_s},
        {u"txtSiegerZeit(6)"_s, Ctl::TextBox, 2880, 3840, 1092, 288, {}, u"Bestzeit in Minuten eingeben"_s, 0,
            20, {}, u"frmStatistik"_s},
        {u"cmdAbstand"_s, Ctl::Button, 360, 4320, 1932, 372, u"Abstand berechnen"_s,
            u"Klicken um Abstand zum Sieger berechnen"_s, 0, 0, {}, u"frmStatistik"_s},
        {u"txtAbstand"_s, Ctl::TextBox, 2880, 4320, 1092, 288, {}, u"Abstand zum Sieger in %"_s, Locked, 0,
            {}, u"frmStatistik"_s},
        {u"Label2"_s, Ctl::Label, 4080, 4320, 492, 288, u"in %"_s, {}, 0, 0, {}, u"frmStatistik"_s},
        {u"cmdClose"_s, Ctl::Button, 4200, 5160, 975, 300, u"&Beenden"_s, u"verlassen / bestätigen"_s},
    });
}

RecordWindowDef windowDef()
{
    RecordWindowDef d;
    d.name = u"frmNeuRenn"_s;
    d.caption = u"Neues Rennen"_s;
    d.width = 5316;
    d.height = 5736;
    d.entry = true;
    d.source = {&schema::races(), {}};
    d.designCaption = u"Neues Rennen"_s;
    d.captionPrefix = u"Record: "_s;
    // The index in each control name is part of the name, not a position in this list. Text3 is
    // missing because the weekday follows from the date and needs no field. The fields are the
    // ones the browsing window binds, under other box names, so a new field has to be added in
    // both.
    d.bindings = {{u"txtDatum(0)"_s, u"Datum"_s}, {u"txtStrecke(1)"_s, u"Strecke"_s}, {u"cboArt"_s, u"Art"_s},
        {u"txtZeit(2)"_s, u"Zeit"_s}, {u"txtPlazierung(3)"_s, u"Plazierung"_s},
        {u"txtNotizen(4)"_s, u"Notizen"_s}, {u"txtSiegerName(5)"_s, u"Sieger"_s},
        {u"txtSiegerZeit(6)"_s, u"SiegerZeit"_s}, {u"txtAbstand"_s, u"prozentualeAbstand"_s}};
    // A race needs its route; the times and the placing may stay open, and the times are demanded
    // when the gap is calculated.
    d.required = {{u"txtStrecke(1)"_s, u"Bitte Strecke eingeben"_s, RequiredBox::Focus::After}};
    return d;
}

} // namespace

FrmNeuRenn::FrmNeuRenn(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, windowDef(), controls(), owner)
{
    // The grey boxes only caption their neighbours.
    for (const QString &name : {u"Text1"_s, u"Text2"_s})
        control(name)->setFocusPolicy(Qt::NoFocus);
    // Starting from a copy of the window's font keeps the family and changes just size and weight,
    // for this one button.
    QFont bold = font();
    bold.setPointSizeF(7.8);
    bold.setBold(true);
    control(u"cmdAbstand"_s)->setFont(bold);

    // These three boxes take numbers. The winner's name, the route and the notes stay free text.
    for (const QString &name : {u"txtZeit(2)"_s, u"txtPlazierung(3)"_s, u"txtSiegerZeit(6)"_s})
        installNumKeyFilter(control(name));
    onGotFocus(control(u"txtStrecke(1)"_s), [this] { txtStrecke_GotFocus(); });
    connect(control<QPushButton>(u"cmdDatum"_s), &QPushButton::clicked, this, &FrmNeuRenn::cmdDatum_Click);
    connect(
        control<QPushButton>(u"cmdAbstand"_s), &QPushButton::clicked, this, &FrmNeuRenn::cmdAbstand_Click);
}

// Runs after the base activation, so a weekday set by a focus change during it is removed again
// and the box stays hidden until the route box is entered.
void FrmNeuRenn::Form_Activate()
{
    RecordWindow::Form_Activate();
    auto *weekday = control<QLineEdit>(u"Text3"_s);
    weekday->clear();
    weekday->hide();
}

// Uses the context's date, the same one txtStrecke_GotFocus() passes when it reads the box.
void FrmNeuRenn::cmdDatum_Click()
{
    control<QLineEdit>(u"txtDatum(0)"_s)->setText(regional::shortDate(m_ctx.today()));
}

// The route box follows the date box in the list, so entering it usually means that the date is
// finished. Other boxes do not trigger this, unlike in the ergometer window, where ten boxes do.
void FrmNeuRenn::txtStrecke_GotFocus()
{
    const auto date = regional::readDate(control<QLineEdit>(u"txtDatum(0)"_s)->text(), m_ctx.today());
    if (!date)
        return;
    auto *weekday = control<QLineEdit>(u"Text3"_s);
    weekday->setText(regional::weekdayName(regional::weekday(*date)));
    // If no weekday name results, the box is hidden rather than shown empty.
    weekday->setVisible(!weekday->text().isEmpty());
}

// Checks the input in two stages, first for empty boxes and then through raceGap(), and stops at
// the first problem with a message and the focus on the box concerned. The gap box is written at
// the very end, so a stopped calculation leaves its content alone.
void FrmNeuRenn::cmdAbstand_Click()
{
    const auto box = [this](const QString &name) { return control<QLineEdit>(name); };
    QLineEdit *own = box(u"txtZeit(2)"_s);
    QLineEdit *winner = box(u"txtSiegerZeit(6)"_s);
    const auto stop = [this](const QString &message, QLineEdit *focus) {
        m_ctx.dialogs.message(this, message, Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::None);
        focus->setFocus(Qt::OtherFocusReason);
    };
    // Empty boxes are caught before raceGap() so that the user is asked for the missing time by
    // name. The own time comes first: with both boxes empty, that message appears and the winner's
    // time is asked for on the next click.
    if (own->text().isEmpty())
        return stop(u"Bitte Zeit eingeben"_s, own);
    if (winner->text().isEmpty())
        return stop(u"Bitte Sieger-Zeit eingeben"_s, winner);

    const RaceGap gap = raceGap(own->text(), winner->text());
    if (gap.status != RaceGap::Ok) {
        // Two statuses concern the winner's time and send the focus there; any other failure sends
        // it to the own time. A new status about the winner has to be added here, or the focus
        // goes to the wrong box.
        const bool winnersFault = gap.status == RaceGap::WinnerNotNumber || gap.status == RaceGap::WinnerZero;
        return stop(raceGapMessage(gap.status), winnersFault ? winner : own);
    }
    // QString::number() does not follow the regional settings, so a fraction is written with a
    // decimal point.
    box(u"txtAbstand"_s)->setText(QString::number(gap.gap));
}

RecordWindow *createFrmNeuRenn(AppContext &ctx, QWidget *owner)
{
    return new FrmNeuRenn(ctx, owner);
}
