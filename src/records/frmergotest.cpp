#include "records/frmergotest.h"

#include "records/ergocalc.h"
#include "records/records_renn.h"

#include "core/regional.h"
#include "ui/controls.h"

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
    // Listed in the order the Tab key walks through them.
    return placedInFrames({
        {s("Command2"), Ctl::Button, 600, 120, 1695, 375, s("&Aktuelles Datum"),
            s("klicken um aktuelles Datum einzufügen"), DefaultButton},
        {s("txtDatum(0)"), Ctl::TextBox, 2520, 120, 840, 285, {}, s("Datum eingeben"), 0, 30},
        {s("Text12"), Ctl::TextBox, 3360, 120, 1335, 285, {}, {}, Locked | Hidden},
        {s("lblOrt"), Ctl::Label, 1800, 600, 612, 285, s("Ort:"), {}, AlignRight},
        {fields(1), Ctl::TextBox, 2520, 600, 2292, 285, {}, s("Ort eingeben"), 0, 20},

        {maximal, Ctl::Frame, 120, 1200, 2175, 1335, s("Maximal")},
        {s("lblMaxWatt"), Ctl::Label, 180, 1440, 1110, 285, s("Watt"), {}, caption, 0, {}, maximal},
        {fields(3), Ctl::TextBox, 1320, 1440, 855, 285, {}, s("Maximale Leistung in Watt"), 0, 0, {},
            maximal},
        {s("lblMaxPuls"), Ctl::Label, 180, 1800, 1110, 285, s("Puls"), {}, caption, 0, {}, maximal},
        {fields(2), Ctl::TextBox, 1320, 1800, 855, 285, {}, s("Maximaler Puls"), 0, 0, {}, maximal},
        {s("lblVO2max"), Ctl::Label, 180, 2160, 1110, 285, s("VO2max ml"), {}, caption, 0, {}, maximal},
        {fields(9), Ctl::TextBox, 1320, 2160, 855, 285, {}, s("max. Sauerstoffaufnahmevermögen"), 0, 0, {},
            maximal},

        {aerob, Ctl::Frame, 120, 2760, 2175, 1215, s("Aerobe Schwelle")},
        {s("lblAerobPuls"), Ctl::Label, 180, 3120, 1110, 285, s("Puls"), {}, caption, 0, {}, aerob},
        {fields(6), Ctl::TextBox, 1320, 3120, 855, 285, {}, s("aerobe Schwelle eingeben"), 0, 0, {}, aerob},
        {s("lblAerobWatt"), Ctl::Label, 180, 3480, 1110, 285, s("Watt"), {}, caption, 0, {}, aerob},
        {fields(7), Ctl::TextBox, 1320, 3480, 855, 285, {}, s("Watt bei aerober Schwelle eingeben"), 0, 0, {},
            aerob},

        {anaerob, Ctl::Frame, 120, 4200, 2175, 1335, s("Anaerobe Schwelle")},
        {s("lblAnaerobPuls"), Ctl::Label, 180, 4560, 1110, 285, s("Puls"), {}, caption, 0, {}, anaerob},
        {fields(4), Ctl::TextBox, 1320, 4560, 855, 285, {}, s("Puls bei anaerober Schwelle eingeben"), 0, 0,
            {}, anaerob},
        {s("lblAnaerobWatt"), Ctl::Label, 180, 4920, 1110, 285, s("Watt"), {}, caption, 0, {}, anaerob},
        {fields(5), Ctl::TextBox, 1320, 4920, 855, 285, {}, s("Watt bei anaerober Schwelle eingeben"), 0, 0,
            {}, anaerob},

        {statistik, Ctl::Frame, 2520, 1200, 2175, 2775, s("Statistik")},
        {s("lblKG"), Ctl::Label, 2640, 1560, 855, 285, s("KG"), {}, caption, 0, {}, statistik},
        {s("txtKG"), Ctl::TextBox, 3600, 1560, 855, 285, {}, s("Gewicht eingeben"), 0, 0, {}, statistik},
        {s("Command1"), Ctl::Button, 2880, 1920, 1455, 375, s("&Berechnen"),
            s("klicken um Statistik zu berechnen"), 0, 0, {}, statistik},
        {s("lblWattKG"), Ctl::Label, 2640, 2400, 975, 285, s("Watt/KG"), {}, caption, 0, {}, statistik},
        {fields(8), Ctl::TextBox, 3720, 2400, 855, 285, {}, s("Watt je KG Körpergewicht"), Locked, 0, {},
            statistik},
        {s("lblVO2KG"), Ctl::Label, 2640, 2760, 975, 285, s("V02/KG"), {}, caption, 0, {}, statistik},
        {fields(10), Ctl::TextBox, 3720, 2760, 855, 285, {},
            s("Sauerstoffaufnahmefähigkeit /MIN je KG Körpergewicht"), Locked, 0, {}, statistik},
        {s("Text10"), Ctl::TextBox, 2880, 3240, 1455, 375, {}, {}, Locked | AlignCenter, 0, {}, statistik},

        {s("lblNotizen"), Ctl::Label, 2520, 4440, 2172, 285, s("Notizen"), {}},
        {s("Text11"), Ctl::MultiLine, 2520, 4800, 2172, 612, {}, s("ev. Notizen eingeben"), 0, 50},
        {s("cmdClose"), Ctl::Button, 3720, 5760, 975, 300, s("&Beenden"), s("verlassen / bestätigen")},
    });
}

RecordWindowDef windowDef()
{
    RecordWindowDef d;
    d.name = QStringLiteral("frmErgoTest");
    d.caption = QStringLiteral("Neuer ErgoTest");
    d.width = 4884;
    d.height = 6204;
    d.entry = true;
    d.source = QStringLiteral("ErgoTest");
    d.designCaption = QStringLiteral("Neuer ErgoTest");
    d.captionPrefix = QStringLiteral("Record: ");
    d.bindings = {{QStringLiteral("txtDatum(0)"), QStringLiteral("Datum")},
        {fields(1), QStringLiteral("Ort")}, {fields(2), QStringLiteral("maxPuls")},
        {fields(3), QStringLiteral("maxWatt")}, {fields(4), QStringLiteral("anaerobeSchwellePuls")},
        {fields(5), QStringLiteral("anaerobeSchwelleWatt")},
        {fields(6), QStringLiteral("aerobeSchwellePuls")}, {fields(7), QStringLiteral("aerobeSchwelleWatt")},
        {fields(8), QStringLiteral("Watt/KG")}, {fields(9), QStringLiteral("V02max")},
        {fields(10), QStringLiteral("V02/KG")}, {QStringLiteral("txtKG"), QStringLiteral("KG")},
        {QStringLiteral("Text10"), QStringLiteral("Zustand")},
        {QStringLiteral("Text11"), QStringLiteral("Notizen")}};
    d.required = {{fields(1), QStringLiteral("Bitte Ort eingeben"), RequiredBox::Focus::After}};
    return d;
}

} // namespace

FrmErgoTest::FrmErgoTest(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, windowDef(), controls(), owner)
{
    for (int i = 1; i <= 10; ++i) {
        onGotFocus(control(fields(i)), [this, i] { txtFields_GotFocus(i); });
        if (i >= 2)
            installNumKeyFilter(control(fields(i)));
    }
    installNumKeyFilter(control(QStringLiteral("txtKG")));
    connect(control<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked, this,
        &FrmErgoTest::Command2_Click);
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this,
        &FrmErgoTest::Command1_Click);
}

void FrmErgoTest::Form_Activate()
{
    RecordWindow::Form_Activate();
    auto *weekday = control<QLineEdit>(QStringLiteral("Text12"));
    weekday->clear();
    weekday->hide();
}

void FrmErgoTest::Command2_Click()
{
    control<QLineEdit>(QStringLiteral("txtDatum(0)"))->setText(regional::shortDate(m_ctx.today()));
}

void FrmErgoTest::txtFields_GotFocus(int)
{
    const auto date
        = regional::readDate(control<QLineEdit>(QStringLiteral("txtDatum(0)"))->text(), m_ctx.today());
    if (!date)
        return;
    auto *weekday = control<QLineEdit>(QStringLiteral("Text12"));
    weekday->setText(regional::weekdayName(regional::weekday(*date)));
    weekday->setVisible(!weekday->text().isEmpty());
}

void FrmErgoTest::Command1_Click()
{
    const auto box = [this](const QString &name) { return control<QLineEdit>(name); };
    const ErgoStatistics s = ergoStatistics(
        box(QStringLiteral("txtKG"))->text(), box(fields(3))->text(), box(fields(9))->text());
    const auto stop = [this](const char *message, const char *title, QLineEdit *focus) {
        m_ctx.dialogs.message(
            this, QString::fromUtf8(message), QString::fromUtf8(title), MsgButtons::Ok, MsgIcon::Question);
        focus->setFocus(Qt::OtherFocusReason);
    };
    switch (s.failed) {
    case ErgoStatistics::Weight:
        return stop("Bitte um Gewicht...", "Statistik - KG", box(QStringLiteral("txtKG")));
    case ErgoStatistics::Watt:
        return stop("Bitte um Watt...", "Statistik - Watt", box(fields(3)));
    case ErgoStatistics::VO2:
        return stop("Bitte VO...", "Statistik - VO2", box(fields(9)));
    case ErgoStatistics::Ok:
        break;
    }
    box(fields(8))->setText(s.wattPerKgText);
    box(fields(10))->setText(s.vo2PerKgText);
    box(QStringLiteral("Text10"))->setText(s.rating);
}

RecordWindow *createFrmErgoTest(AppContext &ctx, QWidget *owner)
{
    return new FrmErgoTest(ctx, owner);
}
