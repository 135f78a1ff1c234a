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

namespace {

QList<ControlDef> controls()
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    const unsigned labelBox = Locked | GreyBack;
    return placedInFrames({
        {s("lblLabels(0)"), Ctl::Label, 240, 240, 1812, 288, s("Datum"), {}, Bordered},
        {s("txtFields(0)"), Ctl::TextBox, 2160, 240, 1092, 288, {}, {}, Hidden, 30},
        {s("Text5"), Ctl::TextBox, 2160, 240, 2292, 288},
        {s("lblLabels(7)"), Ctl::Label, 240, 600, 1812, 288, s("Strecke"), {}, Bordered},
        {s("txtFields(7)"), Ctl::TextBox, 2160, 600, 2292, 288, {}, {}, 0, 30},
        {s("Label3"), Ctl::Label, 240, 960, 1812, 288, s("Art"), {}, Bordered},
        {s("Text4"), Ctl::TextBox, 2160, 960, 972, 288},
        {s("lblLabels(1)"), Ctl::Label, 240, 1320, 1812, 288, s("Zeit: in Minuten"), {}, Bordered},
        {s("txtFields(1)"), Ctl::TextBox, 2160, 1320, 732, 288},
        {s("lblLabels(2)"), Ctl::Label, 240, 1680, 1812, 288, s("Plazierung"), {}, Bordered},
        {s("txtFields(2)"), Ctl::TextBox, 2160, 1680, 732, 288, {}, {}, 0, 20},
        {s("lblLabels(4)"), Ctl::Label, 240, 2040, 1812, 288, s("Notizen"), {}, Bordered},
        {s("txtFields(4)"), Ctl::MultiLine, 2160, 2040, 3132, 612, {}, {}, 0, 50},
        {s("frmStatistik"), Ctl::Frame, 240, 3000, 5052, 1572, s("Statistik")},
        {s("Text1"), Ctl::TextBox, 480, 3360, 1692, 288, s("Name des Siegers"), {}, labelBox, 0, {},
            s("frmStatistik")},
        {s("txtFields(3)"), Ctl::TextBox, 2280, 3360, 2052, 288, {}, {}, 0, 20, {}, s("frmStatistik")},
        {s("Text2"), Ctl::TextBox, 480, 3720, 1692, 288, s("Zeit in Minuten"), {}, labelBox, 0, {},
            s("frmStatistik")},
        {s("txtFields(5)"), Ctl::TextBox, 2280, 3720, 1092, 288, {}, {}, 0, 0, {}, s("frmStatistik")},
        {s("Text3"), Ctl::TextBox, 480, 4080, 1692, 288, s("Abstand"), {}, labelBox, 0, {},
            s("frmStatistik")},
        {s("txtFields(6)"), Ctl::TextBox, 2280, 4080, 1092, 288, {}, {}, 0, 0, {}, s("frmStatistik")},
        {s("Label2"), Ctl::Label, 3480, 4080, 492, 288, s("in %"), {}, 0, 0, {}, s("frmStatistik")},
        {s("cmdDelete"), Ctl::Button, 360, 4800, 972, 492, s("&Rennen löschen"), s("dieses Rennen löschen")},
        {s("cmdClose"), Ctl::Button, 4320, 5040, 975, 300, s("&Beenden"), s("verlassen"), DefaultButton},
    });
}

RecordWindowDef windowDef()
{
    RecordWindowDef d;
    d.name = QStringLiteral("frmaltRenn");
    d.caption = QStringLiteral("Alte Rennen");
    d.width = 5652;
    d.height = 5856;
    d.source = QStringLiteral("SELECT * FROM [NeuRennen] ORDER BY [Datum]");
    d.designCaption = QStringLiteral("Alte Rennen");
    d.captionPrefix = QStringLiteral("Rennen Nr.: ");
    d.bindings = {{QStringLiteral("txtFields(0)"), QStringLiteral("Datum")},
        {QStringLiteral("txtFields(1)"), QStringLiteral("Zeit")},
        {QStringLiteral("txtFields(2)"), QStringLiteral("Plazierung")},
        {QStringLiteral("txtFields(3)"), QStringLiteral("Sieger")},
        {QStringLiteral("txtFields(4)"), QStringLiteral("Notizen")},
        {QStringLiteral("txtFields(5)"), QStringLiteral("SiegerZeit")},
        {QStringLiteral("txtFields(6)"), QStringLiteral("prozentualeAbstand")},
        {QStringLiteral("txtFields(7)"), QStringLiteral("Strecke")},
        {QStringLiteral("Text4"), QStringLiteral("Art")}};
    d.deleteTitle = QStringLiteral("Rennen löschen?");
    d.deleteQuestion = QStringLiteral("Dieses Rennen wirklich löschen?");
    return d;
}

} // namespace

FrmaltRenn::FrmaltRenn(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, windowDef(), controls(), owner)
{
    for (const char *name : {"Text1", "Text2", "Text3"})
        control(QLatin1String(name))->setFocusPolicy(Qt::NoFocus);
    wrapCaption(control<QPushButton>(QStringLiteral("cmdDelete")));
}

void FrmaltRenn::Data1_Reposition()
{
    // The stored date, not its two-digit-year text, so every century shows rightly; a race
    // without a date (or no current race) shows none rather than the previous one's.
    const auto date = RecordSource::dateOf(data().value(QStringLiteral("Datum")));
    // The whole date, as the ride browser shows it: wider up to the window's margin, else smaller type.
    showWhole(
        control(QStringLiteral("Text5")), date ? regional::longDate(*date) : QString(), width() - twips(120));
}

RecordWindow *createFrmaltRenn(AppContext &ctx, QWidget *owner)
{
    return new FrmaltRenn(ctx, owner);
}
