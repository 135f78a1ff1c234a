#include "records/frmaltergo.h"

#include "records/records_renn.h"
#include "ui/caption.h"

#include "core/regional.h"
#include "ui/controls.h"
#include "ui/twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

QString fields(int index)
{
    return QStringLiteral("txtFields(%1)").arg(index);
}

QList<ControlDef> controls()
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    const unsigned caption = GreyBack | Bordered;
    const QString maximal = s("frmMaximal"), aerob = s("frmAerobeSchwelle"),
                  anaerob = s("frmAnaerobeSchwelle"), statistik = s("frmStatistik");
    return placedInFrames({
        {s("lblDatum"), Ctl::Label, 120, 120, 1452, 288, s("Datum"), {}, Bordered},
        {fields(0), Ctl::TextBox, 2280, 120, 1092, 288, {}, {}, Hidden, 30},
        {s("Text9"), Ctl::TextBox, 2280, 120, 2052, 288},
        {s("lblOrt"), Ctl::Label, 120, 540, 1452, 288, s("Ort"), {}, Bordered},
        {fields(1), Ctl::TextBox, 2280, 540, 2052, 288, {}, {}, 0, 20},

        {maximal, Ctl::Frame, 120, 1080, 2052, 1335, s("Maximal")},
        {s("lblMaxWatt"), Ctl::Label, 180, 1320, 1110, 285, s("Watt"), {}, caption, 0, {}, maximal},
        {fields(3), Ctl::TextBox, 1350, 1320, 735, 285, {}, {}, 0, 0, {}, maximal},
        {s("lblMaxPuls"), Ctl::Label, 180, 1680, 1110, 285, s("Puls"), {}, caption, 0, {}, maximal},
        {fields(2), Ctl::TextBox, 1350, 1680, 735, 285, {}, {}, 0, 0, {}, maximal},
        {s("lblVO2max"), Ctl::Label, 180, 2040, 1110, 285, s("VO2max ml"), {}, caption, 0, {}, maximal},
        {fields(9), Ctl::TextBox, 1350, 2040, 735, 285, {}, {}, 0, 0, {}, maximal},

        {aerob, Ctl::Frame, 120, 2520, 2052, 1095, s("Aerobe Schwelle")},
        {s("lblAerobPuls"), Ctl::Label, 180, 2820, 1110, 285, s("Puls"), {}, caption, 0, {}, aerob},
        {fields(6), Ctl::TextBox, 1350, 2820, 735, 285, {}, {}, 0, 0, {}, aerob},
        {s("lblAerobWatt"), Ctl::Label, 180, 3180, 1110, 285, s("Watt"), {}, caption, 0, {}, aerob},
        {fields(7), Ctl::TextBox, 1350, 3180, 735, 285, {}, {}, 0, 0, {}, aerob},

        {anaerob, Ctl::Frame, 120, 3720, 2052, 1095, s("Anaerobe Schwelle")},
        {s("lblAnaerobPuls"), Ctl::Label, 180, 4020, 1110, 285, s("Puls"), {}, caption, 0, {}, anaerob},
        {fields(4), Ctl::TextBox, 1350, 4020, 735, 285, {}, {}, 0, 0, {}, anaerob},
        {s("lblAnaerobWatt"), Ctl::Label, 180, 4380, 1110, 285, s("Watt"), {}, caption, 0, {}, anaerob},
        {fields(5), Ctl::TextBox, 1350, 4380, 735, 285, {}, {}, 0, 0, {}, anaerob},

        {statistik, Ctl::Frame, 2280, 1080, 2052, 2652, s("Statistik")},
        {s("lblKG"), Ctl::Label, 2400, 1440, 975, 285, s("KG"), {}, caption, 0, {}, statistik},
        {fields(11), Ctl::TextBox, 3480, 1440, 735, 285, {}, {}, 0, 0, {}, statistik},
        {s("lblWattKG"), Ctl::Label, 2400, 1800, 975, 285, s("Watt/KG"), {}, caption, 0, {}, statistik},
        {fields(8), Ctl::TextBox, 3480, 1800, 735, 285, {}, {}, 0, 0, {}, statistik},
        {s("lblVO2KG"), Ctl::Label, 2400, 2160, 975, 285, s("VO2/KG"), {}, caption, 0, {}, statistik},
        {fields(10), Ctl::TextBox, 3480, 2160, 735, 285, {}, {}, 0, 0, {}, statistik},
        {s("text8"), Ctl::TextBox, 2580, 2760, 1455, 375, {}, {}, AlignCenter, 0, {}, statistik},

        {s("lblNotizen"), Ctl::Label, 2280, 3840, 2052, 285, s("Notizen:")},
        {s("Text7"), Ctl::MultiLine, 2280, 4140, 2052, 612},
        {s("cmdDelete"), Ctl::Button, 480, 5280, 972, 492, s("&ErgoTest löschen"),
            s("Diesen ErgoTest löschen")},
        {s("cmdClose"), Ctl::Button, 3360, 5400, 975, 300, s("&Beenden"), s("verlassen"), DefaultButton},
    });
}

RecordWindowDef windowDef()
{
    RecordWindowDef d;
    d.name = QStringLiteral("frmaltErgo");
    d.caption = QStringLiteral("Alter ErgoTest");
    d.width = 4536;
    d.height = 6240;
    d.source = QStringLiteral("SELECT * FROM [ErgoTest] ORDER BY [Datum]");
    d.designCaption = QStringLiteral("Alter ErgoTest");
    d.captionPrefix = QStringLiteral("ErgoTest Nr.: ");
    d.bindings = {{fields(0), QStringLiteral("Datum")}, {fields(1), QStringLiteral("Ort")},
        {fields(2), QStringLiteral("maxPuls")}, {fields(3), QStringLiteral("maxWatt")},
        {fields(4), QStringLiteral("anaerobeSchwellePuls")},
        {fields(5), QStringLiteral("anaerobeSchwelleWatt")},
        {fields(6), QStringLiteral("aerobeSchwellePuls")}, {fields(7), QStringLiteral("aerobeSchwelleWatt")},
        {fields(8), QStringLiteral("Watt/KG")}, {fields(9), QStringLiteral("V02max")},
        {fields(10), QStringLiteral("V02/KG")}, {fields(11), QStringLiteral("KG")},
        {QStringLiteral("text8"), QStringLiteral("Zustand")},
        {QStringLiteral("Text7"), QStringLiteral("Notizen")}};
    d.deleteTitle = QStringLiteral("ErgoTest löschen?");
    d.deleteQuestion = QStringLiteral("Diesen ErgoTest wirklich löschen?");
    return d;
}

} // namespace

FrmaltErgo::FrmaltErgo(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, windowDef(), controls(), owner)
{
    wrapCaption(control<QPushButton>(QStringLiteral("cmdDelete")));
}

void FrmaltErgo::Data1_Reposition()
{
    // The stored date, not its two-digit-year text, so every century shows rightly; a test
    // without a date (or no current test) shows none rather than the previous one's.
    const auto date = RecordSource::dateOf(data().value(QStringLiteral("Datum")));
    // The whole date, as the ride browser shows it: wider up to the window's margin, else smaller type.
    showWhole(
        control(QStringLiteral("Text9")), date ? regional::longDate(*date) : QString(), width() - twips(120));
}

RecordWindow *createFrmaltErgo(AppContext &ctx, QWidget *owner)
{
    return new FrmaltErgo(ctx, owner);
}
