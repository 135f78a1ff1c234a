#include "records/frmneurenn.h"

#include "records/racecalc.h"
#include "records/records_renn.h"

#include "core/regional.h"
#include "ui/controls.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

QList<ControlDef> controls()
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    const unsigned labelBox = Locked | GreyBack;
    return placedInFrames({
        {s("cmdDatum"), Ctl::Button, 120, 120, 1812, 372, s("&Aktuelles Datum"),
            s("klicken um aktuelles Datum einzufügen"), DefaultButton},
        {s("txtDatum(0)"), Ctl::TextBox, 2040, 240, 1092, 285, {}, s("Datum eingeben"), 0, 30},
        {s("Text3"), Ctl::TextBox, 3120, 240, 972, 288, {}, {}, Locked | Hidden},
        {s("lblLabels(1)"), Ctl::Label, 120, 720, 1812, 288, s("Ort - Strecke"), {}, Bordered},
        {s("txtStrecke(1)"), Ctl::TextBox, 2040, 720, 2292, 288, {}, s("Strecke eingeben"), 0, 20},
        {s("Label3"), Ctl::Label, 120, 1080, 1812, 288, s("Art"), {}, Bordered},
        {s("cboArt"), Ctl::Combo, 2040, 1080, 972, 288, {}, s("RR oder MTB - Rennen?"), Editable, 0,
            {s("RR"), s("MTB")}},
        {s("lblLabels(2)"), Ctl::Label, 120, 1440, 1812, 288, s("Zeit: in Minuten"), {}, Bordered},
        {s("txtZeit(2)"), Ctl::TextBox, 2040, 1440, 732, 288, {}, s("eigene Zeit eingeben"), 0, 20},
        {s("lblLabels(3)"), Ctl::Label, 120, 1800, 1812, 288, s("Plazierung"), {}, Bordered},
        {s("txtPlazierung(3)"), Ctl::TextBox, 2040, 1800, 732, 288, {}, s("Plazierung eingeben"), 0, 20},
        {s("Label1"), Ctl::Label, 120, 2160, 1812, 288, s("Notizen"), {}, Bordered},
        {s("txtNotizen(4)"), Ctl::MultiLine, 2040, 2160, 3132, 612, {}, s("ev. Notizen eingeben")},
        {s("frmStatistik"), Ctl::Frame, 120, 3000, 5052, 1812, s("Statistik")},
        {s("Text1"), Ctl::TextBox, 360, 3360, 2292, 288, s("Name des Siegers"), {}, labelBox, 0, {},
            s("frmStatistik")},
        {s("txtSiegerName(5)"), Ctl::TextBox, 2880, 3360, 2052, 288, {}, s("Name des Siegers eingeben"), 0,
            20, {}, s("frmStatistik")},
        {s("Text2"), Ctl::TextBox, 360, 3840, 2292, 288, s("Zeit in Minuten"), {}, labelBox, 0, {},
            s("frmStatistik")},
        {s("txtSiegerZeit(6)"), Ctl::TextBox, 2880, 3840, 1092, 288, {}, s("Bestzeit in Minuten eingeben"), 0,
            20, {}, s("frmStatistik")},
        {s("cmdAbstand"), Ctl::Button, 360, 4320, 1932, 372, s("Abstand berechnen"),
            s("Klicken um Abstand zum Sieger berechnen"), 0, 0, {}, s("frmStatistik")},
        {s("txtAbstand"), Ctl::TextBox, 2880, 4320, 1092, 288, {}, s("Abstand zum Sieger in %"), Locked, 0,
            {}, s("frmStatistik")},
        {s("Label2"), Ctl::Label, 4080, 4320, 492, 288, s("in %"), {}, 0, 0, {}, s("frmStatistik")},
        {s("cmdClose"), Ctl::Button, 4200, 5160, 975, 300, s("&Beenden"), s("verlassen / bestätigen")},
    });
}

RecordWindowDef windowDef()
{
    RecordWindowDef d;
    d.name = QStringLiteral("frmNeuRenn");
    d.caption = QStringLiteral("Neues Rennen");
    d.width = 5316;
    d.height = 5736;
    d.entry = true;
    d.source = QStringLiteral("NeuRennen");
    d.designCaption = QStringLiteral("Neues Rennen");
    d.captionPrefix = QStringLiteral("Record: ");
    d.bindings = {{QStringLiteral("txtDatum(0)"), QStringLiteral("Datum")},
        {QStringLiteral("txtStrecke(1)"), QStringLiteral("Strecke")},
        {QStringLiteral("cboArt"), QStringLiteral("Art")},
        {QStringLiteral("txtZeit(2)"), QStringLiteral("Zeit")},
        {QStringLiteral("txtPlazierung(3)"), QStringLiteral("Plazierung")},
        {QStringLiteral("txtNotizen(4)"), QStringLiteral("Notizen")},
        {QStringLiteral("txtSiegerName(5)"), QStringLiteral("Sieger")},
        {QStringLiteral("txtSiegerZeit(6)"), QStringLiteral("SiegerZeit")},
        {QStringLiteral("txtAbstand"), QStringLiteral("prozentualeAbstand")}};
    d.required = {{QStringLiteral("txtStrecke(1)"), QStringLiteral("Bitte Strecke eingeben"),
        RequiredBox::Focus::After}};
    return d;
}

} // namespace

FrmNeuRenn::FrmNeuRenn(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, windowDef(), controls(), owner)
{
    // The grey boxes only caption their neighbours.
    for (const char *name : {"Text1", "Text2"})
        control(QLatin1String(name))->setFocusPolicy(Qt::NoFocus);
    QFont bold = font();
    bold.setPointSizeF(7.8);
    bold.setBold(true);
    control(QStringLiteral("cmdAbstand"))->setFont(bold);

    for (const char *name : {"txtZeit(2)", "txtPlazierung(3)", "txtSiegerZeit(6)"})
        installNumKeyFilter(control(QLatin1String(name)));
    onGotFocus(control(QStringLiteral("txtStrecke(1)")), [this] { txtStrecke_GotFocus(); });
    connect(control<QPushButton>(QStringLiteral("cmdDatum")), &QPushButton::clicked, this,
        &FrmNeuRenn::cmdDatum_Click);
    connect(control<QPushButton>(QStringLiteral("cmdAbstand")), &QPushButton::clicked, this,
        &FrmNeuRenn::cmdAbstand_Click);
}

void FrmNeuRenn::Form_Activate()
{
    RecordWindow::Form_Activate();
    auto *weekday = control<QLineEdit>(QStringLiteral("Text3"));
    weekday->clear();
    weekday->hide();
}

void FrmNeuRenn::cmdDatum_Click()
{
    control<QLineEdit>(QStringLiteral("txtDatum(0)"))->setText(regional::shortDate(m_ctx.today()));
}

void FrmNeuRenn::txtStrecke_GotFocus()
{
    const auto date
        = regional::readDate(control<QLineEdit>(QStringLiteral("txtDatum(0)"))->text(), m_ctx.today());
    if (!date)
        return;
    auto *weekday = control<QLineEdit>(QStringLiteral("Text3"));
    weekday->setText(regional::weekdayName(regional::weekday(*date)));
    weekday->setVisible(!weekday->text().isEmpty());
}

void FrmNeuRenn::cmdAbstand_Click()
{
    const auto box = [this](const char *name) { return control<QLineEdit>(QLatin1String(name)); };
    QLineEdit *own = box("txtZeit(2)");
    QLineEdit *winner = box("txtSiegerZeit(6)");
    const auto stop = [this](const QString &message, QLineEdit *focus) {
        m_ctx.dialogs.message(this, message, Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::None);
        focus->setFocus(Qt::OtherFocusReason);
    };
    if (own->text().isEmpty())
        return stop(QStringLiteral("Bitte Zeit eingeben"), own);
    if (winner->text().isEmpty())
        return stop(QStringLiteral("Bitte Sieger-Zeit eingeben"), winner);

    const RaceGap gap = raceGap(own->text(), winner->text());
    if (gap.status != RaceGap::Ok) {
        const bool winnersFault = gap.status == RaceGap::WinnerNotNumber || gap.status == RaceGap::WinnerZero;
        return stop(raceGapMessage(gap.status), winnersFault ? winner : own);
    }
    box("txtAbstand")->setText(QString::number(gap.gap));
}

RecordWindow *createFrmNeuRenn(AppContext &ctx, QWidget *owner)
{
    return new FrmNeuRenn(ctx, owner);
}
