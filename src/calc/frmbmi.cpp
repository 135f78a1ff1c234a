#include "calc/frmbmi.h"

#include "calc/calcshared.h"
#include "core/regional.h"
#include "ui/caption.h"
#include "ui/controls.h"
#include "ui/module1.h"
#include "ui/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

constexpr int kLabel3Height = 288;
constexpr int kErgebnisHeight = 372;

QList<ControlDef> controls()
{
    return {
        {"Command1", Ctl::Button, 600, 120, 1452, 372, "Aktuelles Datum",
            "Klicken um aktuelles Datum einzufügen", DefaultButton},
        {"txtDatum", Ctl::TextBox, 2280, 120, 1452, 372},
        {"Label1", Ctl::Label, 1080, 840, 2172, 492, "Deine Körpergröße in CM", {}, Bordered | AlignCenter},
        {"txtCM", Ctl::TextBox, 2880, 1440, 732, 372, {}, "Größe in CM eintippen"},
        {"Label2", Ctl::Label, 1320, 2160, 1692, 492, "Dein Gewicht in KG", {}, Bordered | AlignCenter},
        {"txtKG", Ctl::TextBox, 2880, 2760, 732, 372, {}, "Gewicht eintippen"},
        {"Frame1", Ctl::Frame, 600, 3480, 972, 1332},
        {"optFrau", Ctl::Option, 720, 3720, 732, 372, "Frau", "weiblich"},
        {"optMann", Ctl::Option, 720, 4200, 732, 372, "Mann", "männlich"},
        {"Label3", Ctl::Label, 1668, 3600, 2100, kLabel3Height, {}, {}, Bordered | AlignCenter},
        {"lblErgebnis", Ctl::Label, 1680, 4320, 2064, kErgebnisHeight, {}, {}, Bordered | AlignCenter},
        {"cmdBerechnen", Ctl::Button, 480, 5160, 972, 492, "&BMI berechnen", "BMI zu berechnen"},
        {"cmdIdealKG", Ctl::Button, 1800, 5160, 1092, 492, "&Idealgewicht berechnen",
            "Idealgewicht zu berechnen"},
        {"cmdEnde", Ctl::Button, 3120, 5160, 972, 492, "&Beenden", "verlassen", CancelButton},
    };
}

// A horizontal scroll bar of the design; its value is written into a box.
QScrollBar *scrollBar(QWidget *parent, const QString &name, int top, int minimum, int maximum)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setGeometry(twipsRect(360, top, 2052, 372));
    bar->setRange(minimum, maximum);
    bar->setPageStep(10);
    bar->setSingleStep(1);
    bar->setValue(minimum);
    return bar;
}

} // namespace

QString bmiRating(double bmi, bool man)
{
    const double low = man ? 18 : 17, few = man ? 20 : 19, safe = man ? 25 : 24, over = man ? 30.1 : 29.1;
    if (bmi < low)
        return QStringLiteral("Achtung Extrem  Wenig");
    if (bmi < few)
        return QStringLiteral("Zuwenig");
    if (bmi < safe)
        return QStringLiteral("liegt im sicheren  Bereich");
    if (bmi <= over)
        return QStringLiteral("Leichtes Übergewicht");
    return QStringLiteral("Übergewicht dringend  abnehmen");
}

FrmBMI::FrmBMI(Services &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("frmBMI"));
    setWindowTitle(QStringLiteral("Gewicht"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(calc::designFont(8));
    m_client->setObjectName(QStringLiteral("client"));
    setDesignSize(m_client, 4596, 5784);
    m_form.build(m_client, controls());
    m_hscm = scrollBar(m_client, QStringLiteral("HSCM"), 1440, 130, 200);
    m_hskg = scrollBar(m_client, QStringLiteral("HSKG"), 2760, 40, 150);
    // The scroll bars sit beside their boxes in the tab order.
    QWidget *previous = nullptr;
    for (QWidget *next : {m_form["Command1"], m_form["txtDatum"], static_cast<QWidget *>(m_hscm),
             m_form["txtCM"], static_cast<QWidget *>(m_hskg), m_form["txtKG"], m_form["optFrau"],
             m_form["optMann"], m_form["cmdBerechnen"], m_form["cmdIdealKG"], m_form["cmdEnde"]}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }

    const QList<calc::MenuItemDef> items = {
        {"mnu_DÖff", "&Öffnen..."},
        {"mnu_DSpeich", "&Speichern.."},
        {{}, {}},
        {"mnu_DDrucken", "&Drucken"},
        {"mnu_Druck_Setup", "&Druckereinrichtung..."},
        {{}, {}},
        {"mnu_DEnde", "&Beenden"},
    };
    calc::placeMenuAbove(this,
        calc::buildMenu(this, QStringLiteral("mnu_D"), QStringLiteral("&Datei"), items, m_menu), m_client,
        true);

    const QFont large = calc::designFont(9.6);
    for (const char *name : {"txtDatum", "Label1", "txtCM", "Label2", "txtKG", "Label3", "lblErgebnis"})
        m_form[name]->setFont(large);
    for (const char *name : {"optFrau", "optMann"})
        m_form[name]->setFont(calc::designFont(7.8, true));
    for (const char *name : {"Label1", "Label2"})
        setBackground(m_form[name], QColor(128, 255, 255));
    setBackground(label("Label3"), Qt::white); // the title-bar text colour
    setBackground(label("lblErgebnis"), palette().color(QPalette::Base)); // the window colour
    for (const char *name : {"Label1", "Label2", "Label3", "lblErgebnis"})
        label(name)->setWordWrap(true); // captions wrap as the old labels did
    for (const char *name : {"cmdBerechnen", "cmdIdealKG", "cmdEnde", "Command1"})
        wrapCaption(m_form.get<QPushButton>(name));
    for (const char *name : {"txtCM", "txtKG", "txtDatum"})
        installNumKeyFilter(m_form[name]);

    connect(m_form.get<QPushButton>("Command1"), &QPushButton::clicked, this, &FrmBMI::Command1_Click);
    connect(
        m_form.get<QPushButton>("cmdBerechnen"), &QPushButton::clicked, this, &FrmBMI::cmdBerechnen_Click);
    connect(m_form.get<QPushButton>("cmdIdealKG"), &QPushButton::clicked, this, &FrmBMI::cmdIdealKG_Click);
    connect(m_form.get<QPushButton>("cmdEnde"), &QPushButton::clicked, this, &FrmBMI::cmdEnde_Click);
    // Moving by click, key or thumb: each writes the value into its box.
    connect(m_hscm, &QScrollBar::valueChanged, this, &FrmBMI::HSCM_Change);
    connect(m_hscm, &QScrollBar::sliderMoved, this, &FrmBMI::HSCM_Change);
    connect(m_hskg, &QScrollBar::valueChanged, this, &FrmBMI::HSKG_Change);
    connect(m_hskg, &QScrollBar::sliderMoved, this, &FrmBMI::HSKG_Change);
    connect(m_menu.value("mnu_DÖff"), &QAction::triggered, this, &FrmBMI::mnu_DOeff_Click);
    connect(m_menu.value("mnu_DSpeich"), &QAction::triggered, this, &FrmBMI::mnu_DSpeich_Click);
    connect(m_menu.value("mnu_DDrucken"), &QAction::triggered, this, &FrmBMI::mnu_DDrucken_Click);
    connect(m_menu.value("mnu_Druck_Setup"), &QAction::triggered, this, &FrmBMI::mnu_Druck_Setup_Click);
    connect(m_menu.value("mnu_DEnde"), &QAction::triggered, this, &FrmBMI::cmdEnde_Click);
    adjustSize();
    CenterForm(this);
}

QLineEdit *FrmBMI::box(const QString &name) const
{
    return m_form.get<QLineEdit>(name);
}

QLabel *FrmBMI::label(const QString &name) const
{
    return m_form.get<QLabel>(name);
}

void FrmBMI::setResultLine(const QString &text)
{
    calc::setAutoSizedText(label("Label3"), text, kLabel3Height);
}

void FrmBMI::setRating(const QString &text)
{
    calc::setAutoSizedText(label("lblErgebnis"), text, kErgebnisHeight);
}

void FrmBMI::Command1_Click()
{
    box("txtDatum")->setText(regional::shortDate(m_ctx.today()));
}

void FrmBMI::HSCM_Change()
{
    box("txtCM")->setText(QString::number(m_hscm->value()));
}

void FrmBMI::HSKG_Change()
{
    box("txtKG")->setText(QString::number(m_hskg->value()));
}

void FrmBMI::cmdBerechnen_Click()
{
    // The index reads both boxes up to the first character that is no number: "72,5" is 72.
    const double kg = regional::leadingNumber(box("txtKG")->text());
    const double m = regional::leadingNumber(box("txtCM")->text()) / 100;
    if (m <= 1)
        return;
    const double bmi = kg / (m * m);
    if (m_form.get<QRadioButton>("optMann")->isChecked())
        setRating(bmiRating(bmi, true));
    else if (m_form.get<QRadioButton>("optFrau")->isChecked())
        setRating(bmiRating(bmi, false));
    else
        m_ctx.dialogs.message(this, QStringLiteral("Mann oder Frau???"), QStringLiteral("BMI"),
            MsgButtons::Ok, MsgIcon::Question);
    setResultLine(QStringLiteral("Dein BMI ist ") + regional::formatNumber(bmi, QStringLiteral("##.0")));
}

void FrmBMI::cmdIdealKG_Click()
{
    const QString title = QStringLiteral("Idealgewicht");
    setRating(QString());
    const QString height = box("txtCM")->text();
    if (regional::leadingNumber(height) <= 1)
        return;
    double factor = 0;
    if (m_form.get<QRadioButton>("optMann")->isChecked()) {
        factor = 0.9;
    } else if (m_form.get<QRadioButton>("optFrau")->isChecked()) {
        factor = 0.85;
    } else {
        m_ctx.dialogs.message(
            this, QStringLiteral("Mann oder Frau???"), title, MsgButtons::Ok, MsgIcon::Question);
        return;
    }
    const std::optional<double> cm = regional::localeToNumber(height);
    if (!cm) {
        m_ctx.dialogs.message(this,
            QStringLiteral("Die Körpergröße \"%1\" ist keine gültige Zahl.\r\n"
                           "Bitte die Größe in CM eintippen, z.B. 180 oder 180,5.")
                .arg(height.trimmed()),
            title, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    setResultLine(
        QStringLiteral("Dein Idealgewicht beträgt ") + regional::generalNumber((*cm - 100) * factor));
}

void FrmBMI::cmdEnde_Click()
{
    close();
}

void FrmBMI::mnu_Druck_Setup_Click()
{
    m_ctx.dialogs.printerSetup(this, m_ctx.printer);
}

void FrmBMI::reject()
{
    cmdEnde_Click();
}

void FrmBMI::closeEvent(QCloseEvent *event)
{
    event->accept();
}
