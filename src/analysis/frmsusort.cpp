/*
 * Shows the diary rides between two dates in a grid, with distance, hours, number of rides and
 * average speed above it. refresh reads the date boxes, hands a query to the grid's model and
 * takes the totals from that same model, so both describe the same rows. Sorting takes two steps:
 * the menu only marks a column, and a click on a direction button then sorts by it. Sizes are kept
 * in twips and converted to pixels; the grid follows the window through an event filter on the
 * client widget.
 */
#include "analysis/frmsusort.h"

#include "analysis/flexgrid.h"
#include "core/jetsql.h"
#include "core/regional.h"
#include "data/database.h"
#include "ui/appcontext.h"
#include "ui/controls.h"
#include "ui/module1.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Grid columns of the query's fields that the totals add up.
constexpr int colKM = 2;
// Both constants are zero-based positions in the SELECT list of queryText: Datum 0, Strecke 1, KM
// 2, Art 3, Min 4. Reordering the fields there would add up the wrong columns.
constexpr int colMin = 4;

// The design's outer window and the grid's margins within it.
constexpr int designWidth = 6720;
constexpr int designHeight = 5940;
constexpr int gridTop = 1920;
constexpr int gridMarginWidth = 84;
constexpr int gridMarginHeight = 2520;

const QList<ControlDef> &controlDefs()
{
    static const QList<ControlDef> defs = {
        {QStringLiteral("Frame1"), Ctl::Frame, 120, 120, 1932, 1092, QStringLiteral("Datum")},
        {QStringLiteral("Frame2"), Ctl::Frame, 2160, 120, 1932, 1092, QStringLiteral("Sortierung")},
        {QStringLiteral("Frame3"), Ctl::Frame, 4200, 120, 2412, 1092, QStringLiteral("Daten")},
        {QStringLiteral("Text3"), Ctl::TextBox, 240, 360, 540, 288, QStringLiteral(" von:"), {},
            Locked | GreyBack},
        {QStringLiteral("Text4"), Ctl::TextBox, 240, 840, 540, 288, QStringLiteral("bis:"), {},
            Locked | GreyBack},
        {QStringLiteral("Text1"), Ctl::TextBox, 840, 360, 972, 288, {},
            QStringLiteral("Startdatum eintippen: z.B.: 05.06.78")},
        {QStringLiteral("Text2"), Ctl::TextBox, 840, 840, 972, 288, {},
            QStringLiteral("Enddatum eintippen: z.B.: 09.10.98")},
        {QStringLiteral("OptAuf"), Ctl::Option, 2400, 360, 0, 0, QStringLiteral("aufsteigend A - Z"),
            QStringLiteral("klicken um aufsteigend zu sortieren")},
        {QStringLiteral("OptAb"), Ctl::Option, 2400, 720, 0, 0, QStringLiteral("absteigend Z - A"),
            QStringLiteral("klicken um absteigend zu sortieren")},
        {QStringLiteral("Text5"), Ctl::TextBox, 4320, 360, 1212, 288, {}, QStringLiteral("KM - Leistung"),
            Locked},
        {QStringLiteral("Text6"), Ctl::TextBox, 4320, 840, 1212, 288, {},
            QStringLiteral("Stunden - Leistung"), Locked},
        {QStringLiteral("Text7"), Ctl::TextBox, 5640, 360, 852, 288, {}, QStringLiteral("Wie oft gefahren?"),
            Locked | GreyBack | Borderless},
        {QStringLiteral("Text8"), Ctl::TextBox, 5640, 840, 852, 288, {},
            QStringLiteral("Durchschnitts KM - Leistung pro Stunde"), Locked | GreyBack | Borderless},
        {QStringLiteral("Command3"), Ctl::Button, 480, 1440, 3732, 372,
            QStringLiteral("&Aktualisieren der Tabelle"),
            QStringLiteral("klicken um Tabelle zu aktualisieren (nach Datumswechsel)"), DefaultButton},
        {QStringLiteral("Command1"), Ctl::Button, 4920, 1440, 972, 372, QStringLiteral("&Beenden"),
            QStringLiteral("verlassen")},
    };
    return defs;
}

// The order matches grid columns 1 to 4, because sortGrid adds one to the menu index.
const char *const sortCaptions[] = {"&Strecke", "&KM", "&Art", "&MIN"};
// Each column gets the grid width divided by its number. At a width of 6636 twips the first takes
// about 690 and the last about 1975; together the seven fill about 96 percent.
const double columnDivisors[] = {9.62, 3.96, 14.96, 14.64, 15.65, 9.62, 3.36};
// In twips, set once by Form_Load; Form_Resize replaces them with widths in proportion to the
// window.
const int openingWidths[] = {700, 1700, 450, 460, 430, 700, 2000};

QString boxDate(const QDate &date)
{
    return regional::shortDate(date); // "dd.mm.yy"
}

} // namespace

FrmSuSort::FrmSuSort(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmSuSort"));
    setWindowTitle(QStringLiteral("Suchen und Sortieren"));
    // The window deletes itself when closed, so it must be created with new and a plain pointer to
    // it is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A window of its own beside the overview, which can be minimized and maximized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto *menuBar = new QMenuBar(this);
    auto *mnuDatei = menuBar->addMenu(QStringLiteral("&Datei"));
    mnuDatei->setObjectName(QStringLiteral("mnuDatei"));
    auto *mnuSortieren = mnuDatei->addMenu(QStringLiteral("&Sortieren"));
    mnuSortieren->setObjectName(QStringLiteral("mnuSortieren"));
    for (int i = 0; i < 4; ++i) {
        QAction *item = mnuSortieren->addAction(QString::fromUtf8(sortCaptions[i]));
        item->setObjectName(QStringLiteral("mnuSort(%1)").arg(i));
        // The items form no exclusive group; mnuSort_Click keeps exactly one of them checked.
        item->setCheckable(true);
        item->setChecked(i == 0);
        connect(item, &QAction::triggered, this, [this, i] { mnuSort_Click(i); });
        m_mnuSort << item;
    }
    mnuDatei->addSeparator();
    QAction *drucken = mnuDatei->addAction(QStringLiteral("&Drucken"));
    drucken->setObjectName(QStringLiteral("mnuDrucken"));
    connect(drucken, &QAction::triggered, this, &FrmSuSort::mnuDrucken_Click);
    QAction *einrichtung = mnuDatei->addAction(QStringLiteral("&Druckereinrichtung..."));
    einrichtung->setObjectName(QStringLiteral("mnuDruckEinr"));
    connect(einrichtung, &QAction::triggered, this, &FrmSuSort::mnuDruckEinr_Click);
    mnuDatei->addSeparator();
    QAction *beenden = mnuDatei->addAction(QStringLiteral("&Beenden"));
    beenden->setObjectName(QStringLiteral("mnuBeenden"));
    connect(beenden, &QAction::triggered, this, &FrmSuSort::mnuBeenden_Click);

    // The controls sit on a widget of their own below the menu bar, so their design coordinates
    // start under the menu.
    m_client = new QWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_client);

    m_form.build(m_client, controlDefs());
    m_flex = new FlexGrid(m_client);
    m_flex->setObjectName(QStringLiteral("flex"));
    m_flex->flexModel()->setObjectName(QStringLiteral("Data1"));
    m_flex->setGeometry(twipsRect(0, gridTop, 6732, 3972));

    // The grey boxes only label the date boxes; the focus starts in the start date.
    m_form["Text3"]->setFocusPolicy(Qt::NoFocus);
    m_form["Text4"]->setFocusPolicy(Qt::NoFocus);
    installNumKeyFilter(m_form["Text1"]);
    installNumKeyFilter(m_form["Text2"]);
    connect(m_form.get<QPushButton>("Command3"), &QPushButton::clicked, this, &FrmSuSort::Command3_Click);
    connect(m_form.get<QPushButton>("Command1"), &QPushButton::clicked, this, &FrmSuSort::Command1_Click);
    connect(m_form.get<QRadioButton>("OptAuf"), &QRadioButton::clicked, this, &FrmSuSort::OptAuf_Click);
    connect(m_form.get<QRadioButton>("OptAb"), &QRadioButton::clicked, this, &FrmSuSort::OptAb_Click);

    // The design height does not include the menu bar, so its height is added; the frame is taken
    // off because resize sets the inner size.
    resize(twips(designWidth - frameWidthTwips),
        twips(designHeight - frameHeightTwips) + menuBar->sizeHint().height());
    // The client is watched rather than the dialog, because the layout gives the client its size
    // and Form_Resize measures that.
    m_client->installEventFilter(this);
    Form_Load();
}

FlexModel *FrmSuSort::Data1() const
{
    return m_flex->flexModel();
}

// BETWEEN includes both limits, and a start after the end selects no rows. Sorting by all seven
// fields gives rides of the same day a fixed order.
QString FrmSuSort::queryText(const QDate &start, const QDate &end)
{
    return QStringLiteral("SELECT Datum, Strecke, KM, Art, Min, PulsMax, Notizen FROM [Rad Training] ")
        + QStringLiteral("WHERE Datum BETWEEN ") + jetsql::dateLiteral(start) + QStringLiteral(" AND ")
        + jetsql::dateLiteral(end)
        + QStringLiteral(" ORDER BY Datum, Strecke, Art, KM, Min, PulsMax, Notizen");
}

// The date boxes must be filled before refresh, which takes its range from them.
void FrmSuSort::Form_Load()
{
    CenterForm(this);
    const QDate today = m_ctx.today();
    // "1.1." and the year as the short date writes it; the two-digit-year rule sets the century.
    const auto start
        = regional::readDate(QStringLiteral("1.1.") + regional::shortDate(today).right(2), today);
    // On 14.12.98 the range opens as 01.01.98 to 14.12.98. If no start could be read, the box
    // stays empty and refresh returns without a query.
    m_form.get<QLineEdit>("Text1")->setText(start ? boxDate(*start) : QString());
    m_form.get<QLineEdit>("Text2")->setText(boxDate(today));
    refresh();
    for (int c = 0; c < 7; ++c)
        m_flex->setColWidth(c, openingWidths[c]);
}

// Both boxes must hold a readable date, otherwise there is no range. The two dates are not
// compared or swapped.
std::optional<std::pair<QDate, QDate>> FrmSuSort::dateRange() const
{
    const QDate today = m_ctx.today();
    const auto start = regional::readDate(m_form.get<QLineEdit>("Text1")->text(), today);
    const auto end = regional::readDate(m_form.get<QLineEdit>("Text2")->text(), today);
    if (!start || !end)
        return std::nullopt;
    return std::pair(*start, *end);
}

void FrmSuSort::refresh()
{
    // An unreadable date ends the refresh silently, with grid and totals as they were.
    const auto range = dateRange();
    if (!range)
        return;
    FlexModel *data = Data1();
    data->setRecordSource(queryText(range->first, range->second));
    if (!data->refresh(m_ctx.database.readOnlyConnection())) {
        // A diary that cannot be read is told; grid and totals keep what they showed.
        const diary::Failure failure = data->lastFailure() != diary::Failure::None
            ? data->lastFailure()
            : m_ctx.database.problem(true);
        if (failure != diary::Failure::None)
            m_ctx.dialogs.message(this, m_ctx.database.failureText(failure), Dialogs::appTitle(),
                MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The totals come from the same rows the grid has just read.
    statistics(data->columnSum(colKM), data->columnSum(colMin), data->rowCount());
}

// Expects minutes, not hours: 150 km in 300 minutes show as 5 hours and an average of 30 km/h.
void FrmSuSort::statistics(double km, double minutes, int rides)
{
    m_form.get<QLineEdit>("Text5")->setText(
        regional::formatNumber(km, QStringLiteral("#####")) + QStringLiteral(" KM"));
    m_form.get<QLineEdit>("Text6")->setText(
        regional::formatNumber(minutes / 60, QStringLiteral("####.00")) + QStringLiteral(" Stunden"));
    m_form.get<QLineEdit>("Text7")->setText(QString::number(rides) + QStringLiteral(" Fahrten"));
    // Without minutes there is no average: the box says so rather than keep an old figure.
    const QString speed
        = minutes == 0 ? QString() : regional::formatNumber(km / (minutes / 60), QStringLiteral("##.00"));
    m_form.get<QLineEdit>("Text8")->setText(speed + QStringLiteral(" KM/H"));
    // A figure wider than its box takes a slightly smaller type; should it still not
    // fit, the box shows its start, not its unit.
    for (const char *name : {"Text5", "Text6", "Text7", "Text8"}) {
        auto *box = m_form.get<QLineEdit>(QString::fromLatin1(name));
        // The fit starts from the parent's font, not the box's own, so a box shrunk for a long
        // figure returns to normal size with a shorter one.
        box->setFont(fontToFit(box->parentWidget()->font(), box->text(), box->width(), 12));
        box->setCursorPosition(0);
    }
}

void FrmSuSort::Command3_Click()
{
    refresh();
}

void FrmSuSort::Command1_Click()
{
    close();
}

void FrmSuSort::mnuBeenden_Click()
{
    close();
}

// Clears both direction buttons, since the grid is not yet sorted by the newly marked column.
// setChecked emits no clicked signal, so nothing is sorted here.
void FrmSuSort::mnuSort_Click(int index)
{
    for (auto *opt : {m_form.get<QRadioButton>("OptAuf"), m_form.get<QRadioButton>("OptAb")}) {
        // An exclusive radio button cannot be unchecked while it is the checked one, so
        // exclusivity is lifted for the moment.
        opt->setAutoExclusive(false);
        opt->setChecked(false);
        opt->setAutoExclusive(true);
    }
    // Clicking a checkable item toggles it, so choosing the marked one again would unmark it; this
    // loop sets it back.
    for (int i = 0; i < m_mnuSort.size(); ++i)
        m_mnuSort.at(i)->setChecked(i == index);
}

void FrmSuSort::OptAuf_Click()
{
    sortGrid(1);
}

void FrmSuSort::OptAb_Click()
{
    sortGrid(2);
}

// The code is 1 from OptAuf and 2 from OptAb.
void FrmSuSort::sortGrid(int code)
{
    m_flex->setMergeCells(FlexModel::MergeFree);
    for (int i = 0; i < m_mnuSort.size(); ++i) {
        if (m_mnuSort.at(i)->isChecked()) {
            // Column 0 is the date, which has no menu item; "&KM" with index 1 therefore means
            // column 2.
            m_flex->setCol(i + 1);
            m_flex->setMergeCol(i + 1, true);
        }
    }
    m_flex->sort(code);
}

void FrmSuSort::mnuDruckEinr_Click()
{
    m_ctx.dialogs.printerSetup(this, m_ctx.printer);
}

void FrmSuSort::closeEvent(QCloseEvent *event)
{
    // The close box closes as "&Beenden" does; only Esc is kept out by reject().
    event->accept();
}

bool FrmSuSort::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and still passed on, so the client handles its own resize as
    // usual.
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    return QDialog::eventFilter(watched, event);
}

void FrmSuSort::Form_Resize()
{
    // A minimized window says nothing about the wanted size, so grid and column widths stay as
    // they are.
    if (isMinimized())
        return;
    // The grid margins are measured against the outer window, so the frame is added back before
    // they are subtracted. At the design size this gives 6720 - 84 = 6636 by 5940 - 2520 = 3420
    // twips.
    const int outerWidth = toTwips(m_client->width()) + frameWidthTwips;
    const int outerHeight = toTwips(m_client->height()) + frameHeightTwips;
    const int width = outerWidth - gridMarginWidth;
    const int height = outerHeight - gridMarginHeight;
    // Too small for the margins: the grid keeps its last size.
    if (width < 0 || height < 0)
        return;
    m_flex->resize(twips(width), twips(height));
    // A width that toInt32 cannot deliver becomes 0.
    for (int c = 0; c < 7; ++c)
        m_flex->setColWidth(c, regional::toInt32(width / columnDivisors[c]).value_or(0));
}
