#include "calc/bio.h"

#include "calc/calcshared.h"
#include "core/regional.h"
#include "ui/caption.h"
#include "ui/controls.h"
#include "ui/module1.h"
#include "ui/twips.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValueAxis>
#include <cmath>

namespace biorhythm {

std::optional<int> level(int period, int position)
{
    static const QList<int> physical
        = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -5, -4, -3, -2, -1};
    static const QList<int> emotional
        = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7, -6, -5, -4, -3, -2, -1};
    static const QList<int> intellectual = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3,
        -4, -5, -6, -7, -8, -7, -6, -5, -4, -3, -2, -1};
    const QList<int> &table = period == 23 ? physical : period == 28 ? emotional : intellectual;
    if (position < 0 || position >= table.size())
        return std::nullopt;
    return table.at(position);
}

} // namespace biorhythm

namespace {

QList<ControlDef> controls()
{
    return {
        {"Frame1", Ctl::Frame, 0, 2880, 5772, 2292, "Biorythmus"},
        {"Command1", Ctl::Button, 120, 240, 1212, 492, "&Aktuelles Datum",
            "Klicken um aktuelles Datum einzufügen"},
        {"Text1", Ctl::TextBox, 1560, 360, 972, 288, {}, "Datum eintippen z.B: 19.08.97"},
        {"Label1", Ctl::Label, 120, 960, 1212, 372, "Geburtsdatum", {}, Bordered},
        {"Text2", Ctl::TextBox, 1560, 960, 972, 288, {}, "Geburtsdatum eintippen z.B: 05.06.74"},
        {"Label2", Ctl::Label, 120, 1560, 1212, 372, "Alter in Tagen", {}, Bordered | Hidden},
        {"Text3", Ctl::TextBox, 1560, 1560, 972, 288, {}, {}, Locked | Hidden},
        {"Command2", Ctl::Button, 120, 2160, 1212, 492, "&Biorythmus berechnen", "hier klicken"},
        {"Command4", Ctl::Button, 1560, 2160, 1092, 492, "Command4", {}, Hidden},
        {"Text7", Ctl::TextBox, 120, 3240, 852, 288, "körperlich", "Zyklus 23 Tage", Locked},
        {"Label4", Ctl::Label, 1200, 360, 2820, 360, {}, {}, Bordered, 0, {}, "Frame1"},
        {"Text13", Ctl::TextBox, 4200, 3240, 1332, 288, {}, {}, Locked},
        {"Text8", Ctl::TextBox, 120, 3720, 852, 288, "seelisch", "Zyklus 28 Tage", Locked},
        {"Label3", Ctl::Label, 1200, 840, 2820, 360, {}, {}, Bordered | GreyBack, 0, {}, "Frame1"},
        {"Text14", Ctl::TextBox, 4200, 3720, 1332, 288, {}, {}, Locked},
        {"Text6", Ctl::TextBox, 120, 4200, 852, 288, "geistig", "Zyklus 33 Tage", Locked},
        {"Label5", Ctl::Label, 1200, 1320, 2820, 348, {}, {}, Bordered, 0, {}, "Frame1"},
        {"Text15", Ctl::TextBox, 4200, 4200, 1332, 288, {}, {}, Locked},
        {"Label6", Ctl::Label, 1200, 1800, 2628, 324, {}, {}, Bordered | WhiteBack | Hidden, 0, {}, "Frame1"},
        {"Command3", Ctl::Button, 4800, 5400, 972, 372, "&Beenden", "Biorythmus verlassen"},
        {"Picture1", Ctl::Picture, 480, 5400, 612, 372, {}, {}, Hidden},
        // Working values between the calculation and the chart step, never shown.
        {"Text4", Ctl::TextBox, 0, 0, 600, 288, "Text4", {}, Hidden},
        {"Text5", Ctl::TextBox, 0, 0, 600, 288, "Text5", {}, Hidden},
        {"Text9", Ctl::TextBox, 0, 0, 600, 288, "Text9", {}, Hidden, 0, {}, "Frame1"},
        {"Text10", Ctl::TextBox, 0, 0, 600, 288, "Text10", {}, Hidden},
        {"Text11", Ctl::TextBox, 0, 0, 600, 288, "Text11", {}, Hidden},
        {"Text12", Ctl::TextBox, 0, 0, 600, 288, "Text12", {}, Hidden},
    };
}

// The status of a cycle: critical on its two zero crossings, else the days left in its
// high or low half; no text for a negative position.
QString status(int position, int period, int crossing, const QString &cycle)
{
    if (position == 0 || position == crossing)
        return QStringLiteral("kritischer Tag");
    if (position > 0 && position < crossing)
        return QString::number(crossing - position) + QStringLiteral(" Tag(e) noch im %1 Hoch").arg(cycle);
    if (position > crossing)
        return QString::number(period - position) + QStringLiteral(" Tag(e) noch im %1 Tief").arg(cycle);
    return {};
}

QString dayOfCycle(int position)
{
    return QString::number(position) + QStringLiteral(". Tag im Zyklus");
}

} // namespace

Bio::Bio(Services &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ctx(ctx)
    , m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("Bio"));
    setWindowTitle(QStringLiteral("Biorythmus"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(calc::designFont(8));
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setMinimumSize(twips(5892), twips(5868));
    m_form.build(m_client, controls());
    buildChart(m_client);

    const QList<calc::MenuItemDef> items = {
        {"mnu_DateiÖff", "&Öffnen..."},
        {"mnu_DateiSpeich", "&Speichern..."},
        {{}, {}},
        {"mnu_DateiDrucken", "&Drucken"},
        {"mnu_Druck_Einrichtung", "&Druckereinrichtung..."},
        {{}, {}},
        {"mnuDateiEnde", "&Beenden"},
    };
    calc::placeMenuAbove(this,
        calc::buildMenu(this, QStringLiteral("mnu_Datei"), QStringLiteral("&Datei"), items, m_menu), m_client,
        false);

    label("Label6")->setFont(calc::designFont(9.6));
    for (const char *name : {"Text7", "Text8", "Text6"})
        m_form[name]->setFocusPolicy(Qt::NoFocus);
    for (const char *name : {"Command1", "Command2"})
        wrapCaption(m_form.get<QPushButton>(name));
    installNumKeyFilter(box("Text2"));

    connect(m_form.get<QPushButton>("Command1"), &QPushButton::clicked, this, &Bio::Command1_Click);
    connect(m_form.get<QPushButton>("Command2"), &QPushButton::clicked, this, &Bio::Command2_Click);
    connect(m_form.get<QPushButton>("Command3"), &QPushButton::clicked, this, &Bio::Command3_Click);
    connect(m_form.get<QPushButton>("Command4"), &QPushButton::clicked, this, &Bio::Command4_Click);
    connect(m_menu.value("mnu_DateiÖff"), &QAction::triggered, this, &Bio::mnu_DateiOeff_Click);
    connect(m_menu.value("mnu_DateiSpeich"), &QAction::triggered, this, &Bio::mnu_DateiSpeich_Click);
    connect(m_menu.value("mnu_DateiDrucken"), &QAction::triggered, this, &Bio::mnu_DateiDrucken_Click);
    connect(
        m_menu.value("mnu_Druck_Einrichtung"), &QAction::triggered, this, &Bio::mnu_Druck_Einrichtung_Click);
    connect(m_menu.value("mnuDateiEnde"), &QAction::triggered, this, &Bio::Command3_Click);
    adjustSize();
    CenterForm(this);
}

void Bio::buildChart(QWidget *client)
{
    auto *series = new QBarSeries;
    const QStringList names
        = {QStringLiteral("körperlich"), QStringLiteral("seelisch"), QStringLiteral("geistig")};
    const QList<QColor> colors = {QColor(220, 40, 40), QColor(40, 90, 220), QColor(30, 150, 60)};
    for (int i = 0; i < 3; ++i) {
        auto *set = new QBarSet(names.at(i));
        set->append(0);
        set->setColor(colors.at(i));
        series->append(set);
        m_sets << set;
    }
    auto *chart = new QChart;
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(QStringLiteral(" "));
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *levels = new QValueAxis;
    levels->setRange(-8, 8);
    levels->setTickCount(5);
    levels->setLabelFormat(QStringLiteral("%d"));
    levels->setLabelsFont(calc::designFont(7));
    categories->setLabelsVisible(false);
    chart->addAxis(levels, Qt::AlignLeft);
    series->attachAxis(levels);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(calc::designFont(7));
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);

    m_chart = new QChartView(chart, client);
    m_chart->setObjectName(QStringLiteral("MSChart1"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setFrameShape(QFrame::NoFrame);
    m_chart->setBackgroundBrush(Qt::white); // no grey edge around the printed picture
    m_chart->setGeometry(twipsRect(2400, 0, 3372, 3012));
    m_chart->lower(); // the date boxes reach into the chart's left margin and stay whole
}

QLineEdit *Bio::box(const QString &name) const
{
    return m_form.get<QLineEdit>(name);
}

QLabel *Bio::label(const QString &name) const
{
    return m_form.get<QLabel>(name);
}

QList<double> Bio::chartLevels() const
{
    QList<double> levels;
    for (QBarSet *set : m_sets)
        levels << set->at(0);
    return levels;
}

void Bio::Command1_Click()
{
    // Day, month and the last two year digits, whatever the short date form shows.
    const QString date = regional::shortDate(m_ctx.today());
    box("Text1")->setText(date.left(2) + u'.' + date.mid(3, 2) + u'.' + date.right(2));
}

void Bio::Command2_Click()
{
    const std::optional<QDate> day = regional::readDate(box("Text1")->text(), m_ctx.today());
    const std::optional<QDate> birth = regional::readDate(box("Text2")->text(), m_ctx.today());
    if (!day || !birth)
        return;
    const std::optional<qint16> age = regional::toInt16(double(birth->daysTo(*day)));
    if (!age)
        return;
    const int n = *age;
    label("Label2")->show();
    box("Text3")->show();
    label("Label6")->hide();

    // Remainders keep the sign of n, so a day before the birth gives negative positions.
    const int r = n % 23;
    box("Text4")->setText(QString::number(r));
    box("Text13")->setText(dayOfCycle(r));
    if (const QString text = status(r, 23, 12, QStringLiteral("körperlichen")); !text.isEmpty())
        label("Label4")->setText(text);

    const int e = n % 28;
    if (const QString text = status(e, 28, 14, QStringLiteral("seelischen")); !text.isEmpty())
        label("Label3")->setText(text);
    box("Text5")->setText(QString::number(e));
    box("Text14")->setText(dayOfCycle(e));

    const int i = n % 33;
    if (const QString text = status(i, 33, 17, QStringLiteral("geistigen")); !text.isEmpty())
        label("Label5")->setText(text);
    box("Text9")->setText(QString::number(i));
    box("Text3")->setText(QString::number(n));
    box("Text15")->setText(dayOfCycle(i));

    if (r != 0 && r < 12 && e != 0 && e < 14) {
        label("Label6")->setText(QStringLiteral("positive Tasche"));
        label("Label6")->show();
    } else if (r > 12 && e > 14) {
        label("Label6")->setText(QStringLiteral("negative Tasche"));
        label("Label6")->show();
    }
    for (const char *name : {"Text13", "Text14", "Text15"})
        box(name)->setCursorPosition(0); // the beginning shows where the box is too narrow
    Command4_Click();
}

void Bio::Command4_Click()
{
    const struct
    {
        const char *position, *level;
        int period;
    } cycles[] = {{"Text4", "Text10", 23}, {"Text5", "Text11", 28}, {"Text9", "Text12", 33}};
    for (const auto &c : cycles) {
        const std::optional<double> position = regional::localeToNumber(box(c.position)->text());
        if (!position || std::abs(*position) > 1000 || *position != int(*position))
            continue;
        if (const std::optional<int> level = biorhythm::level(c.period, int(*position)))
            box(c.level)->setText(QString::number(*level));
    }
    // A level never set still holds its box's name and reads as 0.
    for (int k = 0; k < 3; ++k)
        m_sets.at(k)->replace(0, regional::leadingNumber(box(cycles[k].level)->text()));
}

void Bio::Command3_Click()
{
    close();
}

void Bio::mnu_Druck_Einrichtung_Click()
{
    m_ctx.dialogs.printerSetup(this, m_ctx.printer);
}
