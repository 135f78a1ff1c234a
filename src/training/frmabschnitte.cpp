/*
 * Shows the saved stretches in a list and the efforts of the current one in a grid, and searches
 * the rides for a stretch without blocking the window. The row of the list is the index into
 * m_stretches and the row of the grid the index into m_efforts, so each widget is refilled
 * together with its list. refresh() reloads the stretches, and through choose() and showEfforts()
 * the efforts too. A search begins in startSearch(), goes on in searchStep() with each tick of a
 * timer and finishes in endSearch(), which refreshes the window.
 */
#include "training/frmabschnitte.h"

#include "data/database.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"
#include "ui/routetexts.h"
#include "ui/screenfit.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using routetexts::numberText;

namespace {

// A step of the search takes about this long, so the window keeps answering.
constexpr int stepMilliseconds = 40;

} // namespace

FrmAbschnitte::FrmAbschnitte(AppContext &ctx, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
    , m_list(new QListWidget(this))
    , m_grid(new QTableWidget(this))
    , m_cmdLoeschen(new QPushButton(u"Abschnitt &löschen"_s, this))
    , m_progress(new QProgressBar(this))
    , m_cmdAbbrechen(new QPushButton(u"Suche &abbrechen"_s, this))
    , m_lblSuche(new QLabel(this))
{
    setObjectName(u"frmAbschnitte"_s);
    setWindowTitle(u"Abschnitte"_s);
    // The window deletes itself when closed, so it has to be created with new, and a pointer to it
    // is void after closing. The timer is a member and stops with it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_list->setObjectName(u"lstAbschnitte"_s);
    m_grid->setObjectName(u"grdLeistungen"_s);
    m_grid->setColumnCount(ColumnCount);
    m_grid->setHorizontalHeaderLabels(
        {u"Rang"_s, u"Datum"_s, u"Zeit"_s, u"km/h"_s, u"Ø W"_s, u"Ø Puls"_s, u"VAM"_s});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setToolTip(u"Doppelklick öffnet die Fahrt mit dem Abschnitt"_s);
    m_cmdLoeschen->setObjectName(u"cmdLoeschen"_s);
    // In a dialog a push button is auto-default and would answer the Enter key. Switched off for
    // all three buttons, so that Enter in the list neither deletes nor closes.
    m_cmdLoeschen->setAutoDefault(false);
    m_progress->setObjectName(u"prgSuche"_s);
    m_cmdAbbrechen->setObjectName(u"cmdAbbrechen"_s);
    m_cmdAbbrechen->setAutoDefault(false);
    m_lblSuche->setObjectName(u"lblSuche"_s);
    // The search row stays hidden until startSearch() shows it. The casts give the braced list one
    // common type, which the loop needs.
    for (QWidget *w : {static_cast<QWidget *>(m_progress), static_cast<QWidget *>(m_cmdAbbrechen),
             static_cast<QWidget *>(m_lblSuche)})
        w->hide();
    auto *close = new QPushButton(u"&Schließen"_s, this);
    close->setObjectName(u"cmdSchliessen"_s);
    close->setAutoDefault(false);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showEfforts(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { grid_DblClick(row); });
    connect(m_cmdLoeschen, &QPushButton::clicked, this, &FrmAbschnitte::cmdLoeschen_Click);
    connect(m_cmdAbbrechen, &QPushButton::clicked, this, &FrmAbschnitte::cmdAbbrechen_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(&m_timer, &QTimer::timeout, this, &FrmAbschnitte::searchStep);

    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_list, 2);
    lists->addWidget(m_grid, 3);
    layout->addLayout(lists, 1);
    auto *search = new QHBoxLayout;
    search->addWidget(m_lblSuche);
    search->addWidget(m_progress, 1);
    search->addWidget(m_cmdAbbrechen);
    layout->addLayout(search);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdLoeschen);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(screenfit::within(this, QSize(820, 480)));
    refresh();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

// Reads the stretches again and keeps the chosen one by its id, since its row may have moved. The
// id has to be taken before m_stretches is replaced, because the current row only fits the old
// list; 0 stands for no choice.
void FrmAbschnitte::refresh()
{
    const qint64 chosen = m_list->currentRow() >= 0 && m_list->currentRow() < m_stretches.size()
        ? m_stretches[m_list->currentRow()].id
        : 0;
    const Result<QList<Stretch>> all = RouteTrackStore(m_ctx.database).stretches();
    if (!all)
        m_ctx.dialogs.message(this, diary::failureText(all.error(), m_ctx.database.path()), {},
            MsgButtons::Ok, MsgIcon::Critical);
    // A failed read empties the list instead of keeping old rows, so that m_stretches and the
    // widget still match.
    m_stretches = all ? *all : QList<Stretch>();
    // clear() changes the current row and would call showEfforts() while the list is half built.
    // With the signals held back, the efforts are read once, by choose() at the end.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const Stretch &s : std::as_const(m_stretches)) {
        QString text = s.name + u" – "_s + numberText(s.metres / 1000, u"##0.0"_s) + u" km"_s;
        if (s.efforts > 0)
            text += u", Bestzeit "_s + routetexts::timeText(s.best) + u", "_s
                + (s.efforts == 1 ? u"1 Leistung"_s : u"%1 Leistungen"_s.arg(s.efforts));
        else
            text += u", keine Leistung"_s;
        m_list->addItem(text);
    }
    m_cmdLoeschen->setEnabled(!m_stretches.isEmpty());
    choose(chosen);
}

void FrmAbschnitte::choose(qint64 stretch)
{
    for (int i = 0; i < m_stretches.size(); ++i) {
        if (m_stretches[i].id == stretch) {
            // Held back because showEfforts() follows below in any case. It is called directly, as
            // choosing the row that is already current sends no signal although its efforts may
            // have changed.
            const QSignalBlocker block(m_list);
            m_list->setCurrentRow(i);
            break;
        }
    }
    showEfforts();
}

// Fills the grid for the current row. With no row chosen, or after a failed read, m_efforts stays
// empty and the grid gets no rows.
void FrmAbschnitte::showEfforts()
{
    const int row = m_list->currentRow();
    m_efforts.clear();
    if (row >= 0 && row < m_stretches.size()) {
        const Result<QList<StretchEffort>> efforts
            = RouteTrackStore(m_ctx.database).efforts(m_stretches[row].id);
        if (efforts)
            m_efforts = *efforts;
    }
    m_grid->setRowCount(int(m_efforts.size()));
    for (int i = 0; i < m_efforts.size(); ++i) {
        const StretchEffort &e = m_efforts[i];
        QStringList cells(ColumnCount);
        cells[Rang] = u"%1."_s.arg(e.rank);
        cells[Datum] = routetexts::dayText(e.day);
        cells[Zeit] = routetexts::timeText(e.seconds);
        // An effort of no duration keeps an empty cell instead of a division by zero. Otherwise
        // 3000 m in 600 s are 5 m/s, times 3.6 gives 18 km/h.
        if (e.seconds > 0)
            cells[KMH] = numberText(e.metres / e.seconds * 3.6, u"##0.0"_s);
        cells[Watt] = numberText(e.averagePower, u"##0"_s);
        cells[Puls] = numberText(e.averageHeartRate, u"##0"_s);
        cells[VAM] = numberText(e.vam, u"###0"_s);
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c != Datum)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The grid owns the item and deletes the one that stood in the cell before.
            m_grid->setItem(i, c, item);
        }
    }
    routetexts::fitColumns(m_grid);
}

void FrmAbschnitte::grid_DblClick(int row)
{
    // The last sample belongs to the effort, so one from 120 to 479 is handed on as 120 and 480.
    if (row >= 0 && row < m_efforts.size())
        // The stretch ends with the sample it was left at.
        m_ctx.navigate.openStretch(m_efforts[row].ride, m_efforts[row].first, m_efforts[row].last + 1, this);
}

void FrmAbschnitte::cmdLoeschen_Click()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_stretches.size())
        return;
    const Stretch &s = m_stretches[row];
    if (m_ctx.dialogs.message(this,
            u"Den Abschnitt „%1“ mit seinen Leistungen (%2) wirklich löschen?"_s.arg(s.name).arg(s.efforts),
            u"Abschnitt löschen"_s, MsgButtons::YesNo, MsgIcon::Question)
        != MsgAnswer::Yes)
        return;
    if (m_timer.isActive() && m_searched.id == s.id)
        endSearch();
    if (const Result<void> removed = RouteTrackStore(m_ctx.database).removeStretch(s.id); !removed)
        m_ctx.dialogs.message(this,
            u"Der Abschnitt konnte nicht gelöscht werden.\r\n"_s
                + diary::failureText(removed.error(), m_ctx.database.path()),
            {}, MsgButtons::Ok, MsgIcon::Critical);
    // Done after a failure as well, so that the list shows what the database really holds.
    refresh();
    // The removed id is no longer found, which leaves no row current. Choosing the first row sends
    // the signal that fills the grid.
    if (m_list->currentRow() < 0 && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

// Prepares a search and returns at once; the rides are looked at in searchStep(). The members are
// set only after all three store calls succeeded, so a failed start leaves a running search
// untouched, while a successful one replaces it.
void FrmAbschnitte::startSearch(qint64 stretch)
{
    RouteTrackStore store(m_ctx.database);
    Result<Stretch> found = store.stretch(stretch);
    Result<void> indexed = store.indexRides();
    // The candidates need both the stretch and the index. The general failure only fills the place
    // when one of these is missing, and is not reported then, as the error of the earlier step is
    // picked first below.
    Result<QList<qint64>> candidates
        = found && indexed ? store.candidates(*found) : fail(diary::Failure::Other);
    if (!found || !indexed || !candidates) {
        const diary::Failure why = !found ? found.error() : (!indexed ? indexed.error() : candidates.error());
        m_ctx.dialogs.message(this,
            u"Der Abschnitt kann nicht in den Fahrten gesucht werden.\r\n"_s
                + diary::failureText(why, m_ctx.database.path()),
            {}, MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    m_searched = *found;
    m_candidates = *candidates;
    m_next = 0;
    m_progress->setRange(0, int(m_candidates.size()));
    m_progress->setValue(0);
    m_lblSuche->setText(u"Suche „%1“ in den Fahrten:"_s.arg(m_searched.name));
    for (QWidget *w : {static_cast<QWidget *>(m_progress), static_cast<QWidget *>(m_cmdAbbrechen),
             static_cast<QWidget *>(m_lblSuche)})
        w->show();
    choose(stretch);
    // An interval of 0 fires whenever the event loop has dealt with its waiting events, so clicks
    // and painting come between the steps. Without candidates the first tick ends the search.
    m_timer.start(0);
}

// Searches batches of up to 20 rides until the time of a step is used up, then returns to the
// event loop; m_next remembers where to go on. The clock is read only between batches, so a slow
// batch can run past the limit. 45 candidates make batches of 20, 20 and 5, as mid() cuts the last
// one short.
void FrmAbschnitte::searchStep()
{
    QElapsedTimer clock;
    clock.start();
    RouteTrackStore store(m_ctx.database);
    while (m_next < m_candidates.size() && clock.elapsed() < stepMilliseconds) {
        const QList<qint64> some = m_candidates.mid(m_next, 20);
        if (const Result<int> found = store.search(m_searched, some); !found) {
            // Stopped before the message, since a dialog waiting for its answer may run the event
            // loop, and a live timer would then enter this method again.
            endSearch();
            m_ctx.dialogs.message(this,
                u"Die Suche nach dem Abschnitt wurde abgebrochen.\r\n"_s
                    + diary::failureText(found.error(), m_ctx.database.path()),
                {}, MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        // Advances by the real size of the batch, so that m_next ends exactly at the count and the
        // bar at its maximum.
        m_next += some.size();
    }
    m_progress->setValue(int(m_next));
    if (m_next >= m_candidates.size())
        endSearch();
}

void FrmAbschnitte::cmdAbbrechen_Click()
{
    // What was found so far stays; the rest of the rides are not looked at.
    endSearch();
}

// The common end of a search, whether finished, cancelled or failed. The refresh brings the newly
// found efforts and best times into view. The candidates and m_next keep their values;
// startSearch() sets them anew.
void FrmAbschnitte::endSearch()
{
    m_timer.stop();
    for (QWidget *w : {static_cast<QWidget *>(m_progress), static_cast<QWidget *>(m_cmdAbbrechen),
             static_cast<QWidget *>(m_lblSuche)})
        w->hide();
    refresh();
}
