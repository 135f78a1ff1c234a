/*
 * Works out where a day falls in three cycles counted from a birth date and shows it as day
 * numbers, status lines and three bars. Command2_Click reads the two dates, takes the remainders
 * of the age in days and writes them into visible and hidden boxes. It then calls Command4_Click,
 * which reads the hidden positions back, looks up their levels and moves the bars. The two steps
 * share no variables: Text4, Text5 and Text9 carry the positions, Text10 to Text12 the levels. The
 * form and the chart have to be built before either step runs, because both find their widgets by
 * name or through m_sets.
 */
#include "calc/bio.h"

#include "calc/calcshared.h"
#include "core/regional.h"
#include "ui/caption.h"
#include "ui/centerform.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/numkeyfilter.h"
#include "ui/twips.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QValueAxis>
#include <cmath>

using namespace Qt::StringLiterals;

namespace biorhythm {

// The levels are looked up, not computed from a sine. Each table has one entry per day of its
// cycle, so the position is the index. The zeros stand at 0 and at 12, 14 or 17, the same
// crossings that Command2_Click hands to status(); change the two together.
std::optional<int> level(int period, int position)
{
    static const QList<int> physical
        = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -5, -4, -3, -2, -1};
    static const QList<int> emotional
        = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7, -6, -5, -4, -3, -2, -1};
    static const QList<int> intellectual = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3,
        -4, -5, -6, -7, -8, -7, -6, -5, -4, -3, -2, -1};
    // Any period other than 23 and 28 takes the 33-day table, so the caller has to pass one of the
    // three.
    const QList<int> &table = period == 23 ? physical : period == 28 ? emotional : intellectual;
    // A negative position comes from a day before the birth. It must be caught here, as
    // QList::at() accepts only indexes inside the list.
    if (position < 0 || position >= table.size())
        return std::nullopt;
    return table.at(position);
}

} // namespace biorhythm

namespace {

// Positions and sizes are in twips, and the names are the keys by which the rest of the class
// finds the widgets. The rows that end in Frame1 are placed relative to that frame: Label4 at 360
// plus the frame's top of 2880 gives 3240, level with Text13.
QList<ControlDef> controls()
{
    return {
        {u"Frame1"_s, Ctl::Frame, 0, 2880, 5772, 2292, u"Biorythmus"_s},
        {u"Command1"_s, Ctl::Button, 120, 240, 1212, 492, u"&Aktuelles Datum"_s,
            u"Klicken um aktuelles Datum einzufügen"_s},
        {u"Text1"_s, Ctl::TextBox, 1560, 360, 972, 288, {}, u"Datum eintippen z.B: 19.08.97"_s},
        {u"Label1"_s, Ctl::Label, 120, 960, 1212, 372, u"Geburtsdatum"_s, {}, Bordered},
        {u"Text2"_s, Ctl::TextBox, 1560, 960, 972, 288, {}, u"Geburtsdatum eintippen z.B: 05.06.74"_s},
        {u"Label2"_s, Ctl::Label, 120, 1560, 1212, 372, u"Alter in Tagen"_s, {}, Bordered | Hidden},
        {u"Text3"_s, Ctl::TextBox, 1560, 1560, 972, 288, {}, {}, Locked | Hidden},
        {u"Command2"_s, Ctl::Button, 120, 2160, 1212, 492, u"&Biorythmus berechnen"_s, u"hier klicken"_s},
        {u"Command4"_s, Ctl::Button, 1560, 2160, 1092, 492, u"Command4"_s, {}, Hidden},
        {u"Text7"_s, Ctl::TextBox, 120, 3240, 852, 288, u"körperlich"_s, u"Zyklus 23 Tage"_s, Locked},
        {u"Label4"_s, Ctl::Label, 1200, 360, 2820, 360, {}, {}, Bordered, 0, {}, u"Frame1"_s},
        {u"Text13"_s, Ctl::TextBox, 4200, 3240, 1332, 288, {}, {}, Locked},
        {u"Text8"_s, Ctl::TextBox, 120, 3720, 852, 288, u"seelisch"_s, u"Zyklus 28 Tage"_s, Locked},
        {u"Label3"_s, Ctl::Label, 1200, 840, 2820, 360, {}, {}, Bordered | GreyBack, 0, {}, u"Frame1"_s},
        {u"Text14"_s, Ctl::TextBox, 4200, 3720, 1332, 288, {}, {}, Locked},
        {u"Text6"_s, Ctl::TextBox, 120, 4200, 852, 288, u"geistig"_s, u"Zyklus 33 Tage"_s, Locked},
        {u"Label5"_s, Ctl::Label, 1200, 1320, 2820, 348, {}, {}, Bordered, 0, {}, u"Frame1"_s},
        {u"Text15"_s, Ctl::TextBox, 4200, 4200, 1332, 288, {}, {}, Locked},
        {u"Label6"_s, Ctl::Label, 1200, 1800, 2628, 324, {}, {}, Bordered | WhiteBack | Hidden, 0, {},
            u"Frame1"_s},
        {u"Command3"_s, Ctl::Button, 4800, 5400, 972, 372, u"&Beenden"_s, u"Biorythmus verlassen"_s},
        {u"Picture1"_s, Ctl::Picture, 480, 5400, 612, 372, {}, {}, Hidden},
        // Working values between the calculation and the chart step, never shown.
        {u"Text4"_s, Ctl::TextBox, 0, 0, 600, 288, u"Text4"_s, {}, Hidden},
        {u"Text5"_s, Ctl::TextBox, 0, 0, 600, 288, u"Text5"_s, {}, Hidden},
        {u"Text9"_s, Ctl::TextBox, 0, 0, 600, 288, u"Text9"_s, {}, Hidden, 0, {}, u"Frame1"_s},
        {u"Text10"_s, Ctl::TextBox, 0, 0, 600, 288, u"Text10"_s, {}, Hidden},
        {u"Text11"_s, Ctl::TextBox, 0, 0, 600, 288, u"Text11"_s, {}, Hidden},
        {u"Text12"_s, Ctl::TextBox, 0, 0, 600, 288, u"Text12"_s, {}, Hidden},
    };
}

// The status of a cycle: critical on its two zero crossings, else the days left in its
// high or low half; no text for a negative position.
QString status(int position, int period, int crossing, const QString &cycle)
{
    // Tested first, so that the two ranges below can leave out the crossing days and never report
    // 0 days left.
    if (position == 0 || position == crossing)
        return u"kritischer Tag"_s;
    // Position 5 of the 23-day cycle, with its crossing at 12, has 12 - 5 = 7 days left in the
    // high.
    if (position > 0 && position < crossing)
        return QString::number(crossing - position) + u" Tag(e) noch im %1 Hoch"_s.arg(cycle);
    // The low half runs to the end of the period: position 20 of 23 has 3 days left.
    if (position > crossing)
        return QString::number(period - position) + u" Tag(e) noch im %1 Tief"_s.arg(cycle);
    return {};
}

// Counted from 0, so the day of birth itself is day 0 of all three cycles.
QString dayOfCycle(int position)
{
    return QString::number(position) + u". Tag im Zyklus"_s;
}

} // namespace

// The window keeps a reference to the services, which must outlive it. The order matters: the
// controls are built first, then the chart and the menu, and only then are widgets and actions
// looked up by name and connected.
Bio::Bio(Services &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ctx(ctx)
    , m_client(new QWidget(this))
{
    setObjectName(u"Bio"_s);
    setWindowTitle(u"Biorythmus"_s);
    // Closing the window also deletes it, so it has to be created with new, and a pointer to it is
    // no longer valid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(calc::designFont(8));
    m_client->setObjectName(u"client"_s);
    m_client->setMinimumSize(twips(5892), twips(5868));
    m_form.build(m_client, controls());
    buildChart(m_client);

    // The first text of an entry is the key under which the connects below look up its action in
    // m_menu, so a renamed entry needs the same change there.
    const QList<menus::Item> items = {
        {u"mnu_DateiÖff"_s, u"&Öffnen..."_s},
        {u"mnu_DateiSpeich"_s, u"&Speichern..."_s},
        {{}, u"-"_s},
        {u"mnu_DateiDrucken"_s, u"&Drucken"_s},
        {u"mnu_Druck_Einrichtung"_s, u"&Druckereinrichtung..."_s},
        {{}, u"-"_s},
        {u"mnuDateiEnde"_s, u"&Beenden"_s},
    };
    auto *bar = new QMenuBar(this);
    bar->setObjectName(u"menuBar"_s);
    menus::add(bar, u"mnu_Datei"_s, u"&Datei"_s, items, m_menu);
    menus::placeAbove(this, bar, m_client, false);

    label(u"Label6"_s)->setFont(calc::designFont(9.6));
    for (const QString &name : {u"Text7"_s, u"Text8"_s, u"Text6"_s})
        m_form[name]->setFocusPolicy(Qt::NoFocus);
    for (const QString &name : {u"Command1"_s, u"Command2"_s})
        wrapCaption(m_form.get<QPushButton>(name));
    installNumKeyFilter(box(u"Text2"_s));

    connect(m_form.get<QPushButton>(u"Command1"_s), &QPushButton::clicked, this, &Bio::Command1_Click);
    connect(m_form.get<QPushButton>(u"Command2"_s), &QPushButton::clicked, this, &Bio::Command2_Click);
    connect(m_form.get<QPushButton>(u"Command3"_s), &QPushButton::clicked, this, &Bio::Command3_Click);
    connect(m_form.get<QPushButton>(u"Command4"_s), &QPushButton::clicked, this, &Bio::Command4_Click);
    connect(m_menu.value(u"mnu_DateiÖff"_s), &QAction::triggered, this, &Bio::mnu_DateiOeff_Click);
    connect(m_menu.value(u"mnu_DateiSpeich"_s), &QAction::triggered, this, &Bio::mnu_DateiSpeich_Click);
    connect(m_menu.value(u"mnu_DateiDrucken"_s), &QAction::triggered, this, &Bio::mnu_DateiDrucken_Click);
    connect(m_menu.value(u"mnu_Druck_Einrichtung"_s), &QAction::triggered, this,
        &Bio::mnu_Druck_Einrichtung_Click);
    // The menu entry and the button Command3 share one handler, so both ways out behave alike.
    connect(m_menu.value(u"mnuDateiEnde"_s), &QAction::triggered, this, &Bio::Command3_Click);
    adjustSize();
    CenterForm(this);
}

void Bio::buildChart(QWidget *client)
{
    auto *series = new QBarSeries;
    const QStringList names = {u"körperlich"_s, u"seelisch"_s, u"geistig"_s};
    const QList<QColor> colors = {QColor(220, 40, 40), QColor(40, 90, 220), QColor(30, 150, 60)};
    // One set per cycle with a single value each gives three bars side by side. The order
    // physical, emotional, intellectual is relied on by chartLevels() and by the rows in
    // Command4_Click.
    for (int i = 0; i < 3; ++i) {
        auto *set = new QBarSet(names.at(i));
        // This first value must exist: later changes go through replace(0, ...) and reads through
        // at(0).
        set->append(0);
        set->setColor(colors.at(i));
        series->append(set);
        m_sets << set;
    }
    auto *chart = new QChart;
    // Series and axes now pass to the chart, and the chart later to its view, so none of them is
    // deleted by hand. An axis must be added to the chart before the series can be attached to it.
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(u" "_s);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *levels = new QValueAxis;
    // The largest table value is 8 and the smallest -8, both in the 33-day cycle. Five ticks over
    // this range label -8, -4, 0, 4 and 8.
    levels->setRange(-8, 8);
    levels->setTickCount(5);
    levels->setLabelFormat(u"%d"_s);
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
    m_chart->setObjectName(u"MSChart1"_s);
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setFrameShape(QFrame::NoFrame);
    m_chart->setBackgroundBrush(Qt::white); // no grey edge around the printed picture
    // The right edge, 2400 + 3372 = 5772 twips, meets that of Frame1. The date boxes end at 1560 +
    // 972 = 2532 and so overlap the chart by 132.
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
    // The pieces are cut out by place: 19.08.1997 gives 19, 08 and 97, and so 19.08.97. This
    // counts on a short date with two-digit day and month in that order.
    box(u"Text1"_s)->setText(date.left(2) + u'.' + date.mid(3, 2) + u'.' + date.right(2));
}

void Bio::Command2_Click()
{
    const std::optional<QDate> day = regional::readDate(box(u"Text1"_s)->text(), m_ctx.today());
    const std::optional<QDate> birth = regional::readDate(box(u"Text2"_s)->text(), m_ctx.today());
    // Without two readable dates nothing in the window changes, and an earlier result stays on
    // show.
    if (!day || !birth)
        return;
    // The age must fit into 16 bits, at most 32767 days or a little under 90 years. It is negative
    // when the day lies before the birth.
    const std::optional<qint16> age = regional::toInt16(double(birth->daysTo(*day)));
    if (!age)
        return;
    const int n = *age;
    label(u"Label2"_s)->show();
    box(u"Text3"_s)->show();
    label(u"Label6"_s)->hide();

    // Remainders keep the sign of n, so a day before the birth gives negative positions.
    const int r = n % 23;
    // An age of 10000 days gives the remainders 18, 4 and 1. That reads as 5 days left in the
    // physical low, 10 in the emotional high and 16 in the intellectual high, with the levels -5,
    // 4 and 1.
    box(u"Text4"_s)->setText(QString::number(r));
    box(u"Text13"_s)->setText(dayOfCycle(r));
    if (const QString text = status(r, 23, 12, u"körperlichen"_s); !text.isEmpty())
        label(u"Label4"_s)->setText(text);

    const int e = n % 28;
    if (const QString text = status(e, 28, 14, u"seelischen"_s); !text.isEmpty())
        label(u"Label3"_s)->setText(text);
    box(u"Text5"_s)->setText(QString::number(e));
    box(u"Text14"_s)->setText(dayOfCycle(e));

    const int i = n % 33;
    if (const QString text = status(i, 33, 17, u"geistigen"_s); !text.isEmpty())
        label(u"Label5"_s)->setText(text);
    box(u"Text9"_s)->setText(QString::number(i));
    box(u"Text3"_s)->setText(QString::number(n));
    box(u"Text15"_s)->setText(dayOfCycle(i));

    // A pocket depends on the physical and emotional cycles alone. At an age of 5 days both
    // positions are 5, below 12 and 14, which is a positive pocket; at 20 days both are past their
    // crossings, a negative one. The strict comparisons keep the critical days 0, 12 and 14 out of
    // either.
    if (r != 0 && r < 12 && e != 0 && e < 14) {
        label(u"Label6"_s)->setText(u"positive Tasche"_s);
        label(u"Label6"_s)->show();
    } else if (r > 12 && e > 14) {
        label(u"Label6"_s)->setText(u"negative Tasche"_s);
        label(u"Label6"_s)->show();
    }
    for (const QString &name : {u"Text13"_s, u"Text14"_s, u"Text15"_s})
        box(name)->setCursorPosition(0); // the beginning shows where the box is too narrow
    // Must come last, as it reads the positions just written to Text4, Text5 and Text9.
    Command4_Click();
}

void Bio::Command4_Click()
{
    // The rows stand in the same order as m_sets, because the last loop pairs the two by index.
    const struct
    {
        QString position, level;
        int period;
    } cycles[]
        = {{u"Text4"_s, u"Text10"_s, 23}, {u"Text5"_s, u"Text11"_s, 28}, {u"Text9"_s, u"Text12"_s, 33}};
    for (const auto &c : cycles) {
        const std::optional<double> position = regional::localeToNumber(box(c.position)->text());
        // The size is checked before the cast, since converting a double too large for an int is
        // undefined. A box that holds no whole number is passed over and its level box stays as it
        // was.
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
