/*
 * Shows the rides of a date range in a grid, with their totals, and lets the user sort them.
 * refresh reads the two date boxes, hands the query to the grid's FlexModel and, once that has
 * read the rows, fills the total boxes from its column sums and asks for the training load
 * separately. Sorting takes two steps: the menu only marks a column, and the option buttons sort
 * by the marked one. Form_Resize fits the grid and its columns to the window, and a double click
 * opens the ride behind a row by its rowid.
 */
#include "search/frmsusort.h"

#include "core/jetsql.h"
#include "core/regional.h"
#include "core/speed.h"
#include "data/database.h"
#include "data/recordingstore.h"
#include "data/stores.h"
#include "data/trainingloadstore.h"
#include "search/flexgrid.h"
#include "ui/appcontext.h"
#include "ui/centerform.h"
#include "ui/controls.h"
#include "ui/failuretext.h"
#include "ui/formtexts.h"
#include "ui/menus.h"
#include "ui/numkeyfilter.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// Grid columns of the query's fields that the totals add up.
constexpr int colKM = 2;
// Columns count from 0 without the hidden rowid. These numbers must follow the field order of the
// search query, since statistics gets its sums by them.
constexpr int colMin = 4;

// The design's outer window and the grid's margins within it.
constexpr int designWidth = 6720;
constexpr int designHeight = 5940;
constexpr int gridTop = 1920;
// What the grid leaves free of the outer window, in twips: at the design size it gets 6720 - 84 =
// 6636 by 5940 - 2520 = 3420.
constexpr int gridMarginWidth = 84;
constexpr int gridMarginHeight = 2520;

const QList<ControlDef> &controlDefs()
{
    // Built once, at the first call. The names are the keys by which the rest of the class finds
    // its controls in m_form, so a renamed entry must be renamed there too.
    static const QList<ControlDef> defs = {
        {u"Frame1"_s, Ctl::Frame, 120, 120, 1932, 1092, u"Datum"_s},
        {u"Frame2"_s, Ctl::Frame, 2160, 120, 1932, 1092, u"Sortierung"_s},
        {u"Frame3"_s, Ctl::Frame, 4200, 120, 2412, 1092, u"Daten"_s},
        {u"Text3"_s, Ctl::TextBox, 240, 360, 540, 288, u" von:"_s, {}, Locked | GreyBack},
        {u"Text4"_s, Ctl::TextBox, 240, 840, 540, 288, u"bis:"_s, {}, Locked | GreyBack},
        {u"Text1"_s, Ctl::TextBox, 840, 360, 972, 288, {}, u"Startdatum eintippen: z.B.: 05.06.78"_s},
        {u"Text2"_s, Ctl::TextBox, 840, 840, 972, 288, {}, u"Enddatum eintippen: z.B.: 09.10.98"_s},
        {u"OptAuf"_s, Ctl::Option, 2400, 360, 0, 0, u"aufsteigend A - Z"_s,
            u"klicken um aufsteigend zu sortieren"_s},
        {u"OptAb"_s, Ctl::Option, 2400, 720, 0, 0, u"absteigend Z - A"_s,
            u"klicken um absteigend zu sortieren"_s},
        {u"Text5"_s, Ctl::TextBox, 4320, 360, 1212, 288, {}, u"KM - Leistung"_s, Locked},
        {u"Text6"_s, Ctl::TextBox, 4320, 840, 1212, 288, {}, u"Stunden - Leistung"_s, Locked},
        {u"Text7"_s, Ctl::TextBox, 5640, 360, 852, 288, {}, u"Wie oft gefahren?"_s,
            Locked | GreyBack | Borderless},
        {u"Text8"_s, Ctl::TextBox, 5640, 840, 852, 288, {}, u"Durchschnitts KM - Leistung pro Stunde"_s,
            Locked | GreyBack | Borderless},
        // The training load of the range, in the strip between the frames and the buttons.
        {u"txtBelastung"_s, Ctl::TextBox, 4320, 1224, 2172, 204, {},
            u"Summe der Trainingsbelastung im Zeitraum"_s, Locked | GreyBack | Borderless},
        {u"Command3"_s, Ctl::Button, 480, 1440, 3732, 372, u"&Aktualisieren der Tabelle"_s,
            u"klicken um Tabelle zu aktualisieren (nach Datumswechsel)"_s, DefaultButton},
        {u"Command1"_s, Ctl::Button, 4920, 1440, 972, 372, u"&Beenden"_s, u"verlassen"_s},
    };
    return defs;
}

// The order matters: entry i stands for grid column i + 1, so "&KM" at 1 sorts column 2 and "&MIN"
// at 3 sorts column 4.
const QString sortCaptions[] = {u"&Strecke"_s, u"&KM"_s, u"&Art"_s, u"&MIN"_s};
// Each column gets the grid's width divided by its number: of 6636 twips the second takes 6636 /
// 3.96, about 1676. Together the seven shares come to about 96 percent of the width.
const double columnDivisors[] = {9.62, 3.96, 14.96, 14.64, 15.65, 9.62, 3.36};
// Widths in twips that hold until Form_Resize replaces them with shares of the real width.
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
    setObjectName(u"FrmSuSort"_s);
    setWindowTitle(u"Suchen und Sortieren"_s);
    // Closing destroys the window, so a caller must not go on using its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A window of its own beside the overview, which can be minimized and maximized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setFont(QFont(u"MS Sans Serif"_s, 8));

    QList<menus::Item> sortItems;
    for (int i = 0; i < 4; ++i)
        sortItems.append({arrayName(u"mnuSort"_s, i), sortCaptions[i]});
    const QList<menus::Item> items = {
        {u"mnuSortieren"_s, u"&Sortieren"_s, sortItems},
        {{}, u"-"_s},
        {u"mnuDrucken"_s, u"&Drucken"_s},
        {u"mnuDruckEinr"_s, u"&Druckereinrichtung..."_s},
        {{}, u"-"_s},
        {u"mnuGpx"_s, u"Fahrten als &GPX exportieren..."_s},
        {{}, u"-"_s},
        {u"mnuBeenden"_s, u"&Beenden"_s},
    };
    auto *menuBar = new QMenuBar(this);
    QHash<QString, QAction *> actions;
    menus::add(menuBar, u"mnuDatei"_s, u"&Datei"_s, items, actions);
    for (int i = 0; i < 4; ++i) {
        QAction *item = actions.value(sortItems.at(i).name);
        item->setCheckable(true);
        // The first entry starts out checked, so the option buttons have a column to sort by
        // before the menu has been used.
        item->setChecked(i == 0);
        connect(item, &QAction::triggered, this, [this, i] { mnuSort_Click(i); });
        m_mnuSort << item;
    }
    connect(actions.value(u"mnuDrucken"_s), &QAction::triggered, this, &FrmSuSort::mnuDrucken_Click);
    connect(actions.value(u"mnuDruckEinr"_s), &QAction::triggered, this, &FrmSuSort::mnuDruckEinr_Click);
    connect(actions.value(u"mnuBeenden"_s), &QAction::triggered, this, &FrmSuSort::mnuBeenden_Click);
    connect(actions.value(u"mnuGpx"_s), &QAction::triggered, this, &FrmSuSort::mnuGpx_Click);

    m_client = new QWidget(this);
    menus::placeAbove(this, menuBar, m_client, false, {});

    m_form.build(m_client, controlDefs());
    m_flex = new FlexGrid(m_client);
    m_flex->setObjectName(u"flex"_s);
    m_flex->flexModel()->setObjectName(u"Data1"_s);
    // Has to be set before Form_Load runs the first query; without the keys flex_DblClick could
    // not tell which ride a row shows.
    m_flex->flexModel()->setRowKeys(true);
    connect(m_flex, &QAbstractItemView::doubleClicked, this, &FrmSuSort::flex_DblClick);
    m_flex->setGeometry(twipsRect(0, gridTop, 6732, 3972));

    // The grey boxes only label the date boxes; the focus starts in the start date.
    m_form[u"Text3"_s]->setFocusPolicy(Qt::NoFocus);
    m_form[u"Text4"_s]->setFocusPolicy(Qt::NoFocus);
    installNumKeyFilter(m_form[u"Text1"_s]);
    installNumKeyFilter(m_form[u"Text2"_s]);
    connect(m_form.get<QPushButton>(u"Command3"_s), &QPushButton::clicked, this, &FrmSuSort::Command3_Click);
    connect(m_form.get<QPushButton>(u"Command1"_s), &QPushButton::clicked, this, &FrmSuSort::Command1_Click);
    // clicked, unlike toggled, is not sent when mnuSort_Click clears the buttons in code, and it
    // is sent again for a button already chosen, so the same order can be applied once more.
    connect(m_form.get<QRadioButton>(u"OptAuf"_s), &QRadioButton::clicked, this, &FrmSuSort::OptAuf_Click);
    connect(m_form.get<QRadioButton>(u"OptAb"_s), &QRadioButton::clicked, this, &FrmSuSort::OptAb_Click);

    // The design measures the outer window, so the frame is taken off, and the menu bar's height
    // is added because the design does not count it.
    resize(twips(designWidth - frameWidthTwips),
        twips(designHeight - frameHeightTwips) + menuBar->sizeHint().height());
    // The client area is watched rather than the dialog, because its size already leaves out the
    // menu bar.
    m_client->installEventFilter(this);
    Form_Load();
}

FlexModel *FrmSuSort::Data1() const
{
    return m_flex->flexModel();
}

QString FrmSuSort::queryText(const QDate &start, const QDate &end)
{
    return RideStore::searchQuery(start, end);
}

void FrmSuSort::Form_Load()
{
    CenterForm(this);
    const QDate today = m_ctx.today();
    // "1.1." and the year as the short date writes it; the two-digit-year rule sets the century.
    const auto start = regional::readDate(u"1.1."_s + regional::shortDate(today).right(2), today);
    // If no start date can be read, the box stays empty; dateRange then gives nothing and the
    // refresh below does no work.
    m_form.get<QLineEdit>(u"Text1"_s)->setText(start ? boxDate(*start) : QString());
    m_form.get<QLineEdit>(u"Text2"_s)->setText(boxDate(today));
    // The rows are read before the widths are set, because setColWidth measures the texts and may
    // widen a column for them.
    refresh();
    for (int c = 0; c < 7; ++c)
        m_flex->setColWidth(c, openingWidths[c]);
}

std::optional<std::pair<QDate, QDate>> FrmSuSort::dateRange() const
{
    const QDate today = m_ctx.today();
    const auto start = regional::readDate(m_form.get<QLineEdit>(u"Text1"_s)->text(), today);
    const auto end = regional::readDate(m_form.get<QLineEdit>(u"Text2"_s)->text(), today);
    // Both dates must be readable; half a range is treated like none.
    if (!start || !end)
        return std::nullopt;
    return std::pair(*start, *end);
}

void FrmSuSort::refresh()
{
    const auto range = dateRange();
    // An unreadable date ends the refresh without a message, and grid and totals keep the last
    // range.
    if (!range)
        return;
    FlexModel *data = Data1();
    data->setRecordSource(queryText(range->first, range->second));
    // There are two sources for the reason: the model knows why a query failed, but reports None
    // when the connection was not open, and then the database is asked. If that gives None too, no
    // message appears.
    if (!data->refresh(m_ctx.database.readOnlyConnection())) {
        // A diary that cannot be read is told; grid and totals keep what they showed.
        const diary::Failure failure = data->lastFailure() != diary::Failure::None
            ? data->lastFailure()
            : m_ctx.database.problem(true);
        if (failure != diary::Failure::None)
            m_ctx.dialogs.message(this, diary::failureText(failure, m_ctx.database.path()),
                Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The totals come from the same rows the grid has just read.
    statistics(data->columnSum(colKM), data->columnSum(colMin), data->rowCount());
    showLoad(range->first, range->second);
}

void FrmSuSort::showLoad(const QDate &start, const QDate &end)
{
    const Result<double> load = TrainingLoadStore(m_ctx.database).loadBetween(start, end);
    // Without the figure the box stays empty rather than show the last range's.
    auto *box = m_form.get<QLineEdit>(u"txtBelastung"_s);
    // The load is read on its own after the grid, so its failure empties only this box and leaves
    // the other totals standing.
    box->setText(load ? u"Belastung "_s + formtexts::grouped(*load) : QString());
    box->setCursorPosition(0);
}

void FrmSuSort::statistics(double km, double minutes, int rides)
{
    m_form.get<QLineEdit>(u"Text5"_s)->setText(regional::formatNumber(km, u"#####"_s) + u" KM"_s);
    // The sum is in minutes, so 90 of them are shown as one and a half hours.
    m_form.get<QLineEdit>(u"Text6"_s)
        ->setText(regional::formatNumber(minutes / 60, u"####.00"_s) + u" Stunden"_s);
    m_form.get<QLineEdit>(u"Text7"_s)->setText(QString::number(rides) + u" Fahrten"_s);
    // Without minutes there is no average: the box says so rather than keep an old figure.
    const QString speed
        = minutes == 0 ? QString() : regional::formatNumber(kmPerHour(km, minutes), u"##.00"_s);
    m_form.get<QLineEdit>(u"Text8"_s)->setText(speed + u" KM/H"_s);
    // A figure wider than its box takes a slightly smaller type; should it still not
    // fit, the box shows its start, not its unit.
    for (const QString &name : {u"Text5"_s, u"Text6"_s, u"Text7"_s, u"Text8"_s}) {
        auto *box = m_form.get<QLineEdit>(name);
        // The size is worked out from the parent's font, not the box's own. Otherwise a box made
        // smaller for one long figure would stay small, or shrink further, at later refreshes.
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

void FrmSuSort::mnuSort_Click(int index)
{
    for (auto *opt : {m_form.get<QRadioButton>(u"OptAuf"_s), m_form.get<QRadioButton>(u"OptAb"_s)}) {
        // Qt does not let the checked button of an exclusive group be unchecked, so the
        // exclusiveness is lifted for a moment. With both buttons empty, the next click on either
        // sorts by the new column; choosing the menu entry alone does not sort.
        opt->setAutoExclusive(false);
        opt->setChecked(false);
        opt->setAutoExclusive(true);
    }
    // Clicking a checkable entry toggles it, so clicking the checked one would leave none. Setting
    // all of them keeps exactly one checked, which sortGrid relies on.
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

void FrmSuSort::sortGrid(int code)
{
    // Merging starts with the first sort; until then equal neighbours are drawn as separate cells.
    m_flex->setMergeCells(FlexModel::MergeFree);
    for (int i = 0; i < m_mnuSort.size(); ++i) {
        if (m_mnuSort.at(i)->isChecked()) {
            m_flex->setCol(i + 1);
            // Flags of columns sorted earlier are not taken back, so those columns go on merging
            // equal neighbours.
            m_flex->setMergeCol(i + 1, true);
        }
    }
    // Must follow the loop, since the grid sorts by the column that setCol stored last.
    m_flex->sort(code);
}

void FrmSuSort::mnuDruckEinr_Click()
{
    m_ctx.dialogs.printerSetup(this, m_ctx.printer);
}

// QDialog's own handler closes by way of reject() and refuses the event if the window is still
// visible after it, so it is not called here.
void FrmSuSort::closeEvent(QCloseEvent *event)
{
    // The close box closes as "&Beenden" does; only Esc is kept out by reject().
    event->accept();
}

void FrmSuSort::flex_DblClick(const QModelIndex &index)
{
    // A recorded ride opens its recording; one typed by hand has none and opens in the ride
    // browser, where its values are.
    const qint64 ride = m_flex->flexModel()->rowKey(index.row());
    // A row without a key gives -1 and the double click does nothing.
    if (ride < 0)
        return;
    const Result<bool> recorded = RecordingStore(m_ctx.database).has(ride);
    // The result holds two answers: whether the lookup worked at all, tested here, and whether
    // there is a recording, tested below with *recorded.
    if (!recorded) {
        m_ctx.dialogs.message(this, diary::failureText(recorded.error(), m_ctx.database.path()),
            Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (*recorded)
        m_ctx.navigate.openRecording(ride, this);
    else
        m_ctx.navigate.browseRide(ride, this);
}

bool FrmSuSort::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    // The event is passed on in any case; the filter only listens.
    return QDialog::eventFilter(watched, event);
}

void FrmSuSort::Form_Resize()
{
    if (isMinimized())
        return;
    // The frame is added back so that the sums run in the design's outer measures, from which the
    // margins were taken.
    const int outerWidth = toTwips(m_client->width()) + frameWidthTwips;
    const int outerHeight = toTwips(m_client->height()) + frameHeightTwips;
    const int width = outerWidth - gridMarginWidth;
    const int height = outerHeight - gridMarginHeight;
    // Too small for the margins: the grid keeps its last size.
    if (width < 0 || height < 0)
        return;
    // Only the size changes; the top edge stays at gridTop as set in the constructor.
    m_flex->resize(twips(width), twips(height));
    // A share that does not convert becomes 0, which hides the column. The others are lower
    // limits, as the grid widens a column whose texts need more.
    for (int c = 0; c < 7; ++c)
        m_flex->setColWidth(c, regional::toInt32(width / columnDivisors[c]).value_or(0));
}
