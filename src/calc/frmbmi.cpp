/*
 * Calculates a body mass index or an ideal weight from typed or scrolled values and shows it in
 * two labels. The scroll bars copy their values into the boxes, and both calculations read the
 * boxes, never the bars. Results go through setRating() and setResultLine(), which also fit the
 * label heights; opening a record uses the same two methods. Button, menu entry and Esc all end in
 * cmdEnde_Click(), and closeEvent() is overridden so that this path does not run in a circle.
 */
#include "calc/frmbmi.h"

#include "calc/calcshared.h"
#include "core/regional.h"
#include "ui/caption.h"
#include "ui/centerform.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/numkeyfilter.h"
#include "ui/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// Used both in the control table and when a text is set, so that an emptied label goes back to the
// height it was built with.
constexpr int kLabel3Height = 288;
constexpr int kErgebnisHeight = 372;

QList<ControlDef> controls()
{
    return {
        {u"Command1"_s, Ctl::Button, 600, 120, 1452, 372, u"Aktuelles Datum"_s,
            u"Klicken um aktuelles Datum einzufügen"_s, DefaultButton},
        {u"txtDatum"_s, Ctl::TextBox, 2280, 120, 1452, 372},
        {u"Label1"_s, Ctl::Label, 1080, 840, 2172, 492, u"Deine Körpergröße in CM"_s, {},
            Bordered | AlignCenter},
        {u"txtCM"_s, Ctl::TextBox, 2880, 1440, 732, 372, {}, u"Größe in CM eintippen"_s},
        {u"Label2"_s, Ctl::Label, 1320, 2160, 1692, 492, u"Dein Gewicht in KG"_s, {}, Bordered | AlignCenter},
        {u"txtKG"_s, Ctl::TextBox, 2880, 2760, 732, 372, {}, u"Gewicht eintippen"_s},
        {u"Frame1"_s, Ctl::Frame, 600, 3480, 972, 1332},
        {u"optFrau"_s, Ctl::Option, 720, 3720, 732, 372, u"Frau"_s, u"weiblich"_s},
        {u"optMann"_s, Ctl::Option, 720, 4200, 732, 372, u"Mann"_s, u"männlich"_s},
        {u"Label3"_s, Ctl::Label, 1668, 3600, 2100, kLabel3Height, {}, {}, Bordered | AlignCenter},
        {u"lblErgebnis"_s, Ctl::Label, 1680, 4320, 2064, kErgebnisHeight, {}, {}, Bordered | AlignCenter},
        {u"cmdBerechnen"_s, Ctl::Button, 480, 5160, 972, 492, u"&BMI berechnen"_s, u"BMI zu berechnen"_s},
        {u"cmdIdealKG"_s, Ctl::Button, 1800, 5160, 1092, 492, u"&Idealgewicht berechnen"_s,
            u"Idealgewicht zu berechnen"_s},
        {u"cmdEnde"_s, Ctl::Button, 3120, 5160, 972, 492, u"&Beenden"_s, u"verlassen"_s, CancelButton},
    };
}

// A horizontal scroll bar of the design; its value is written into a box.
QScrollBar *scrollBar(QWidget *parent, const QString &name, int top, int minimum, int maximum)
{
    // Both bars share left edge and width and differ in top and range. They get their start value
    // before any signal is connected, so the boxes stay empty when the window opens.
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

// The limits are 18, 20, 25 and 30.1 for a man, and one less each for a woman. Every test relies
// on the ones before it having failed, so their order must stay. An index of 24.5 is in the safe
// range for a man, but already slight overweight for a woman.
QString bmiRating(double bmi, bool man)
{
    const double low = man ? 18 : 17, few = man ? 20 : 19, safe = man ? 25 : 24, over = man ? 30.1 : 29.1;
    if (bmi < low)
        return u"Achtung Extrem  Wenig"_s;
    if (bmi < few)
        return u"Zuwenig"_s;
    if (bmi < safe)
        return u"liegt im sicheren  Bereich"_s;
    // The upper limit still belongs to this step, while the three limits above belong to the next
    // higher one.
    if (bmi <= over)
        return u"Leichtes Übergewicht"_s;
    return u"Übergewicht dringend  abnehmen"_s;
}

// Holds a reference to the services, which must outlive the dialog. The form and the scroll bars
// come first, because the tab order, fonts and connects below all need the finished widgets.
FrmBMI::FrmBMI(Services &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_client(new QWidget(this))
{
    setObjectName(u"frmBMI"_s);
    setWindowTitle(u"Gewicht"_s);
    // The dialog deletes itself on closing, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(calc::designFont(8));
    m_client->setObjectName(u"client"_s);
    setDesignSize(m_client, 4596, 5784);
    m_form.build(m_client, controls());
    m_hscm = scrollBar(m_client, u"HSCM"_s, 1440, 130, 200);
    m_hskg = scrollBar(m_client, u"HSKG"_s, 2760, 40, 150);
    // The scroll bars sit beside their boxes in the tab order.
    QWidget *previous = nullptr;
    // setTabOrder() links two widgets at a time, so the chain is built by carrying the previous
    // one along; the first has none to be linked to.
    for (QWidget *next :
        {m_form[u"Command1"_s], m_form[u"txtDatum"_s], static_cast<QWidget *>(m_hscm), m_form[u"txtCM"_s],
            static_cast<QWidget *>(m_hskg), m_form[u"txtKG"_s], m_form[u"optFrau"_s], m_form[u"optMann"_s],
            m_form[u"cmdBerechnen"_s], m_form[u"cmdIdealKG"_s], m_form[u"cmdEnde"_s]}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }

    // The first text of each entry is the key for the lookups in m_menu further down.
    const QList<menus::Item> items = {
        {u"mnu_DÖff"_s, u"&Öffnen..."_s},
        {u"mnu_DSpeich"_s, u"&Speichern.."_s},
        {{}, u"-"_s},
        {u"mnu_DDrucken"_s, u"&Drucken"_s},
        {u"mnu_Druck_Setup"_s, u"&Druckereinrichtung..."_s},
        {{}, u"-"_s},
        {u"mnu_DEnde"_s, u"&Beenden"_s},
    };
    auto *bar = new QMenuBar(this);
    bar->setObjectName(u"menuBar"_s);
    menus::add(bar, u"mnu_D"_s, u"&Datei"_s, items, m_menu);
    menus::placeAbove(this, bar, m_client, true);

    const QFont large = calc::designFont(9.6);
    for (const QString &name :
        {u"txtDatum"_s, u"Label1"_s, u"txtCM"_s, u"Label2"_s, u"txtKG"_s, u"Label3"_s, u"lblErgebnis"_s})
        m_form[name]->setFont(large);
    for (const QString &name : {u"optFrau"_s, u"optMann"_s})
        m_form[name]->setFont(calc::designFont(7.8, true));
    for (const QString &name : {u"Label1"_s, u"Label2"_s})
        setBackground(m_form[name], QColor(128, 255, 255));
    setBackground(label(u"Label3"_s), Qt::white); // the title-bar text colour
    setBackground(label(u"lblErgebnis"_s), palette().color(QPalette::Base)); // the window colour
    // Label3 and lblErgebnis also need the wrapping for their height, which is measured from the
    // text at a fixed width.
    for (const QString &name : {u"Label1"_s, u"Label2"_s, u"Label3"_s, u"lblErgebnis"_s})
        label(name)->setWordWrap(true); // captions wrap as the old labels did
    for (const QString &name : {u"cmdBerechnen"_s, u"cmdIdealKG"_s, u"cmdEnde"_s, u"Command1"_s})
        wrapCaption(m_form.get<QPushButton>(name));
    for (const QString &name : {u"txtCM"_s, u"txtKG"_s, u"txtDatum"_s})
        installNumKeyFilter(m_form[name]);

    connect(m_form.get<QPushButton>(u"Command1"_s), &QPushButton::clicked, this, &FrmBMI::Command1_Click);
    connect(
        m_form.get<QPushButton>(u"cmdBerechnen"_s), &QPushButton::clicked, this, &FrmBMI::cmdBerechnen_Click);
    connect(m_form.get<QPushButton>(u"cmdIdealKG"_s), &QPushButton::clicked, this, &FrmBMI::cmdIdealKG_Click);
    connect(m_form.get<QPushButton>(u"cmdEnde"_s), &QPushButton::clicked, this, &FrmBMI::cmdEnde_Click);
    // Moving by click, key or thumb: each writes the value into its box.
    connect(m_hscm, &QScrollBar::valueChanged, this, &FrmBMI::HSCM_Change);
    // Dragging can raise both signals. The handler merely copies the current value, so running
    // twice does no harm.
    connect(m_hscm, &QScrollBar::sliderMoved, this, &FrmBMI::HSCM_Change);
    connect(m_hskg, &QScrollBar::valueChanged, this, &FrmBMI::HSKG_Change);
    connect(m_hskg, &QScrollBar::sliderMoved, this, &FrmBMI::HSKG_Change);
    connect(m_menu.value(u"mnu_DÖff"_s), &QAction::triggered, this, &FrmBMI::mnu_DOeff_Click);
    connect(m_menu.value(u"mnu_DSpeich"_s), &QAction::triggered, this, &FrmBMI::mnu_DSpeich_Click);
    connect(m_menu.value(u"mnu_DDrucken"_s), &QAction::triggered, this, &FrmBMI::mnu_DDrucken_Click);
    connect(m_menu.value(u"mnu_Druck_Setup"_s), &QAction::triggered, this, &FrmBMI::mnu_Druck_Setup_Click);
    connect(m_menu.value(u"mnu_DEnde"_s), &QAction::triggered, this, &FrmBMI::cmdEnde_Click);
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

// Despite the names, Label3 shows the calculated line and lblErgebnis the rating. Set both through
// these methods, as a plain setText() would leave the old height.
void FrmBMI::setResultLine(const QString &text)
{
    calc::setAutoSizedText(label(u"Label3"_s), text, kLabel3Height);
}

void FrmBMI::setRating(const QString &text)
{
    calc::setAutoSizedText(label(u"lblErgebnis"_s), text, kErgebnisHeight);
}

void FrmBMI::Command1_Click()
{
    box(u"txtDatum"_s)->setText(regional::shortDate(m_ctx.today()));
}

// The copy goes one way: a number typed into the box does not move the bar.
void FrmBMI::HSCM_Change()
{
    box(u"txtCM"_s)->setText(QString::number(m_hscm->value()));
}

void FrmBMI::HSKG_Change()
{
    box(u"txtKG"_s)->setText(QString::number(m_hskg->value()));
}

// With 72 kg and 180 cm the height is 1.8 m and the index 72 / 3.24 = 22.2, which is in the safe
// range for a man and for a woman.
void FrmBMI::cmdBerechnen_Click()
{
    // The index reads both boxes up to the first character that is no number: "72,5" is 72.
    const double kg = regional::leadingNumber(box(u"txtKG"_s)->text());
    const double m = regional::leadingNumber(box(u"txtCM"_s)->text()) / 100;
    // A height of 100 cm or less ends here with both labels unchanged, which also keeps a zero out
    // of the division.
    if (m <= 1)
        return;
    const double bmi = kg / (m * m);
    // The sex matters only for the rating. With neither option chosen the question appears, and
    // the index is still written below.
    if (m_form.get<QRadioButton>(u"optMann"_s)->isChecked())
        setRating(bmiRating(bmi, true));
    else if (m_form.get<QRadioButton>(u"optFrau"_s)->isChecked())
        setRating(bmiRating(bmi, false));
    else
        m_ctx.dialogs.message(this, u"Mann oder Frau???"_s, u"BMI"_s, MsgButtons::Ok, MsgIcon::Question);
    setResultLine(u"Dein BMI ist "_s + regional::formatNumber(bmi, u"##.0"_s));
}

// The height in cm less 100, times 0.9 for a man or 0.85 for a woman: 180 cm gives 72 or 68.
void FrmBMI::cmdIdealKG_Click()
{
    const QString title = u"Idealgewicht"_s;
    // Cleared before any check, so that the rating of an earlier index does not stand beside an
    // ideal weight.
    setRating(QString());
    const QString height = box(u"txtCM"_s)->text();
    if (regional::leadingNumber(height) <= 1)
        return;
    double factor = 0;
    if (m_form.get<QRadioButton>(u"optMann"_s)->isChecked()) {
        factor = 0.9;
    } else if (m_form.get<QRadioButton>(u"optFrau"_s)->isChecked()) {
        factor = 0.85;
    } else {
        m_ctx.dialogs.message(this, u"Mann oder Frau???"_s, title, MsgButtons::Ok, MsgIcon::Question);
        // Unlike the index, this result can't be worked out without the choice, because the factor
        // depends on it.
        return;
    }
    // Here the decimals count: 180,5 gives 80.5 * 0.9 = 72.45 for a man. The whole text must be a
    // number, so this can fail where the leading part passed the check above.
    const std::optional<double> cm = regional::localeToNumber(height);
    if (!cm) {
        m_ctx.dialogs.message(this,
            u"Die Körpergröße \"%1\" ist keine gültige Zahl.\r\n"
            "Bitte die Größe in CM eintippen, z.B. 180 oder 180,5."_s.arg(height.trimmed()),
            title, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    setResultLine(u"Dein Idealgewicht beträgt "_s + regional::generalNumber((*cm - 100) * factor));
}

void FrmBMI::cmdEnde_Click()
{
    close();
}

void FrmBMI::mnu_Druck_Setup_Click()
{
    m_ctx.dialogs.printerSetup(this, m_ctx.printer);
}

// QDialog calls this for the Esc key; it is sent the same way as the button, so that the window is
// closed and deleted.
void FrmBMI::reject()
{
    cmdEnde_Click();
}

// The closeEvent() of QDialog would call reject(), which here calls close() again. Accepting the
// event directly breaks that circle.
void FrmBMI::closeEvent(QCloseEvent *event)
{
    event->accept();
}
