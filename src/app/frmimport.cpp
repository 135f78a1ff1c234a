/*
 * Shows the rides read from device files in a table, lets the user pick rides, kinds and route
 * names, and stores the choice in the diary. m_rows, m_paths, m_arts and m_refused are parallel
 * lists with one entry per table row, so an index must mean the same row in all of them. Edits in
 * the table arrive through itemChanged, which updates these lists; code that writes cells for
 * display blocks the table's signals first. Taking stores the rides, then the named planned
 * routes, and on every way of closing done() records the files as seen.
 */
#include "app/frmimport.h"

#include "core/plannedroute.h"
#include "core/regional.h"
#include "core/speed.h"
#include "data/database.h"
#include "data/materialstore.h"
#include "data/rideimport.h"
#include "data/routetrackstore.h"
#include "data/seenfilestore.h"
#include "ui/appcontext.h"
#include "ui/cursor.h"
#include "ui/failuretext.h"
#include "ui/form.h"
#include "ui/importtext.h"
#include "ui/screenfit.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The kind of one ride, chosen in its cell from the kinds of the window's list.
class ArtChoice : public QStyledItemDelegate
{
public:
    ArtChoice(const QComboBox *kinds, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_kinds(kinds)
    { }

    // The kinds are copied from the window's list each time a cell is opened, so the delegate may
    // be created before that list is filled. The editor belongs to the parent given by the view.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(u"cboArtZeile"_s);
        for (int i = 0; i < m_kinds->count(); ++i)
            box->addItem(m_kinds->itemText(i));
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // findText() gives -1 for a text not in the list; the first kind is then preselected
        // instead of an empty box.
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writing through the model raises itemChanged, and that is how the choice reaches m_arts.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    const QComboBox *m_kinds;
};

} // namespace

// `folder` is read and written: the dialog opens there if it still exists, otherwise in the home
// folder. After a choice it becomes the folder of the first file; a cancelled dialog returns an
// empty list and leaves it alone.
QStringList chooseRideFiles(AppContext &ctx, QWidget *parent, QString &folder)
{
    FileDialogRequest request;
    request.title = u"Fahrten importieren"_s;
    request.filter = u"Fahrten (*.fit *.gpx *.tcx)|*.fit;*.gpx;*.tcx"_s;
    request.fileName = !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
    QStringList files = ctx.dialogs.openFileNames(parent, request);
    if (!files.isEmpty())
        folder = QFileInfo(files.first()).absolutePath();
    return files;
}

namespace {

// Reads on the calling thread and returns when the last file is done. One file may add several
// rows, so row numbers are not file numbers.
QList<ImportRow> rowsOfFiles(const QStringList &paths)
{
    QList<ImportRow> rows;
    for (const QString &path : paths)
        rows += rowsOfFile(path);
    return rows;
}

} // namespace

FrmImport::FrmImport(AppContext &ctx, const QStringList &paths, QWidget *owner)
    : FrmImport(ctx, rowsOfFiles(paths), RowsRead {}, owner)
{ }

// The RowsRead tag picks the constructor for rows that were read beforehand; the one taking paths
// reads them and ends up here too.
FrmImport::FrmImport(AppContext &ctx, QList<ImportRow> rows, RowsRead, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
    , m_rows(std::move(rows))
    , m_grid(new QTableWidget(this))
    , m_art(new QComboBox(this))
{
    setObjectName(u"frmImport"_s);
    setWindowTitle(u"Fahrten importieren"_s);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    resize(twips(11400), twips(5400));

    for (const ImportRow &row : m_rows)
        m_paths += row.path;
    // Several rows can share one path, so a file already hashed is skipped. A file that cannot be
    // hashed gets no entry, and rememberSeen() later passes it over.
    for (const QString &path : std::as_const(m_paths))
        if (!m_hashes.contains(path))
            if (const std::optional<QString> hash = seenfiles::hashOfFile(path))
                m_hashes.insert(path, *hash);
    // Sized to the rows here because fillGrid() and the change handlers index it by row without a
    // check.
    m_refused.fill(false, m_rows.size());
    rideimport::markInDiary(m_rows, m_ctx.database); // unread, every ride stays offered
    markInSelection(m_rows);
    // The route each recorded ride follows, found by its track; the user may change it.
    RouteTrackStore(m_ctx.database).nameRoutes(m_rows);

    m_grid->setObjectName(u"grdFahrten"_s);
    m_grid->setColumnCount(ColumnCount);
    m_grid->setHorizontalHeaderLabels({u"Datei"_s, u"Datum"_s, u"Wochentag"_s, u"KM"_s, u"MIN"_s, u"km/h"_s,
        u"PulsMax"_s, u"Sport"_s, u"Art"_s, u"Strecke"_s, u"Zustand"_s,
        u"Nicht mehr\nanbieten"_s}); // two lines: the column stays narrow
    // The header's size from its text takes one line: the two are given, the header grows to them.
    const QFontMetrics heads = m_grid->horizontalHeader()->fontMetrics();
    const int headMargin
        = m_grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_grid->horizontalHeader());
    m_grid->horizontalHeaderItem(NichtMehr)->setSizeHint(QSize(
        heads.horizontalAdvance(u"Nicht mehr"_s) + 4 * headMargin, 2 * heads.height() + 2 * headMargin));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // The kind of a ride: a double-click or F2 on its cell opens the list of kinds.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_grid->setItemDelegateForColumn(Art, new ArtChoice(m_art, m_grid));
    // Tab goes on to the buttons; the arrow keys move within the table.
    m_grid->setTabKeyNavigation(false);
    m_grid->installEventFilter(this);
    // The states take what the other columns leave, on whatever width the window gets.
    m_grid->horizontalHeader()->setSectionResizeMode(Zustand, QHeaderView::Stretch);
    // A file name too long for its column keeps its start and end; the whole is its tool tip.
    m_grid->setTextElideMode(Qt::ElideMiddle);
    m_grid->setWordWrap(true);
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_art->addItems({u"RR"_s, u"MTB"_s});
    if (const Result<QStringList> kinds = MaterialStore(m_ctx.database).kindsInUse(m_ctx.today()))
        m_art->addItems(*kinds);
    // Rows ticked at the start get the kind shown in the list, which is its first entry, "RR". The
    // others stay empty until grid_ItemChanged() gives them one on their first tick. This must
    // precede fillGrid(), which shows the kinds.
    for (const ImportRow &r : std::as_const(m_rows))
        m_arts << (r.checked ? m_art->currentText() : QString());
    fillGrid();
    // The one place where edits in the table reach the data; the column decides what changed. A
    // kind is taken over only for a ticked row, since showArts() empties the cell of an unticked
    // one. A route name is stored trimmed and cut to 30 characters, and for a planned route it is
    // also the sign that it shall be saved.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == Datei)
            grid_ItemChanged(item->row());
        else if (item->column() == NichtMehr)
            grid_RefusedChanged(item->row());
        else if (item->column() == Art && m_rows[item->row()].checked)
            m_arts[item->row()] = item->text();
        else if (item->column() == Strecke)
            m_rows[item->row()].ride.strecke = item->text().trimmed().left(30);
    });

    auto *artLabel = new QLabel(u"Art"_s, this);
    artLabel->setObjectName(u"lblArt"_s);
    m_art->setObjectName(u"cboArt"_s);
    m_art->setToolTip(
        u"Art aller angekreuzten Fahrten; die einer Fahrt wählt ein Doppelklick oder F2 in ihrer Spalte Art"_s);
    artLabel->setBuddy(m_art);
    // Connected after the list was filled, so the first entry becoming current does not run
    // cboArt_Click().
    connect(m_art, &QComboBox::currentIndexChanged, this, &FrmImport::cboArt_Click);
    auto *take = new QPushButton(u"&Übernehmen"_s, this);
    take->setObjectName(u"cmdUebernehmen"_s);
    take->setDefault(true);
    connect(take, &QPushButton::clicked, this, &FrmImport::cmdUebernehmen_Click);
    auto *cancel = new QPushButton(u"&Abbrechen"_s, this);
    cancel->setObjectName(u"cmdAbbrechen"_s);
    connect(cancel, &QPushButton::clicked, this, &FrmImport::cmdAbbrechen_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(artLabel);
    buttons->addWidget(m_art);
    buttons->addStretch();
    buttons->addWidget(take);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    fitScreen();
    take->setFocus();
}

// Builds every cell anew from m_rows, m_arts and m_refused. The signals are blocked because each
// check state set here would otherwise come back as if the user had clicked.
void FrmImport::fillGrid()
{
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const ImportRow &r = m_rows[i];
        const bool readable = r.hasRide();
        QStringList cells(ColumnCount);
        cells[Datei] = r.fileName;
        cells[Zustand] = importtext::stateText(r);
        if (readable) {
            const ImportedRide &ride = r.ride;
            cells[Datum] = regional::shortDate(ride.datum);
            cells[Wochentag] = regional::weekdayName(regional::weekday(ride.datum));
            cells[KM] = regional::formatNumber(ride.km, u"0.0"_s);
            cells[MIN] = QString::number(ride.minutes);
            // A ride without minutes has no speed; its cell stays empty, and nothing is divided by
            // zero.
            if (ride.minutes > 0)
                cells[KMH] = regional::formatNumber(kmPerHour(ride.km, ride.minutes), u"0.0"_s);
            cells[PulsMax] = ride.pulsMax > 0 ? QString::number(ride.pulsMax) : QString();
            cells[Sport] = importtext::sportText(ride.sport);
            cells[Strecke] = ride.strecke;
        }
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Cells begin as enabled only; the code below opens editing or ticking for single
            // columns, and showArts() does so for the kind.
            item->setFlags(Qt::ItemIsEnabled);
            // The range test relies on KM to PulsMax standing next to each other in the column
            // enum. A column put between them would be right-aligned too.
            if (c >= KM && c <= PulsMax)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(i, c, item);
        }
        QTableWidgetItem *file = m_grid->item(i, Datei);
        file->setToolTip(r.fileName);
        m_grid->item(i, Art)->setToolTip(u"Art dieser Fahrt: Doppelklick oder F2"_s);
        // A planned route can be named as well, although it has no ride to tick;
        // storePlannedRoutes() saves it under that name.
        if (readable || r.state == ImportRow::State::Planned) {
            m_grid->item(i, Strecke)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
            m_grid->item(i, Strecke)
                ->setToolTip(readable
                        ? u"Strecke dieser Fahrt, an ihrer Spur erkannt: Doppelklick oder F2"_s
                        : u"Ein Name speichert die geplante Route als Strecke: Doppelklick oder F2"_s);
        }
        m_grid->item(i, Zustand)->setToolTip(cells[Zustand]);
        // An unreadable file shows an empty box that cannot be checked, so the names line up.
        file->setCheckState(r.checked ? Qt::Checked : Qt::Unchecked);
        if (readable)
            file->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Unlike the first box, this one can be ticked in every row, so an unreadable file can be
        // refused as well.
        QTableWidgetItem *refuse = m_grid->item(i, NichtMehr);
        refuse->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        refuse->setCheckState(m_refused[i] ? Qt::Checked : Qt::Unchecked);
        refuse->setToolTip(u"Diese Datei beim Anschließen des Geräts nicht mehr anbieten"_s);
        if (!readable || r.state != ImportRow::State::New)
            m_grid->item(i, Zustand)
                ->setForeground(r.state == ImportRow::State::Unreadable ? Qt::darkRed : Qt::darkGray);
    }
    // Needed before the columns are measured, as it puts in the kinds. Its own signal blocker
    // restores the state it found, so the signals stay blocked to the end of this method.
    showArts();
    m_grid->resizeColumnsToContents();
    // Room for the longest kind of the list, whichever a row gets.
    int art = m_grid->columnWidth(Art);
    for (int i = 0; i < m_art->count(); ++i)
        art = std::max(art, m_grid->fontMetrics().horizontalAdvance(m_art->itemText(i)) + 32);
    m_grid->setColumnWidth(Art, art);
}

// Shows the kind only for ticked rows, but leaves m_arts untouched: a row set to "MTB" goes blank
// when unticked and shows "MTB" again when ticked. Without the blocker, the texts written here
// would return through itemChanged.
void FrmImport::showArts()
{
    const QSignalBlocker block(m_grid);
    for (int i = 0; i < m_rows.size(); ++i) {
        QTableWidgetItem *item = m_grid->item(i, Art);
        item->setText(m_rows[i].checked ? m_arts[i] : QString());
        item->setFlags(m_rows[i].checked ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled);
    }
}

void FrmImport::fitScreen()
{
    // As wide as the columns need and as high as the rows, within the screen.
    const QSize room = screenfit::room(this);
    const QMargins margins = layout()->contentsMargins();
    const int frame = m_grid->frameWidth() * 2;
    const int bar = m_grid->verticalScrollBar()->sizeHint().width();
    int columns = 0;
    for (int c = 0; c < ColumnCount; ++c)
        columns += m_grid->columnWidth(c);
    // The screen's room has the last word, even over the minimum of twips(9000).
    const int width = std::min(
        std::max(columns + frame + bar + margins.left() + margins.right(), twips(9000)), room.width());
    // Where the room is short, the reasons break into lines and the file names give way first,
    // then the kinds, the routes and the sports, each down to its heading: every column stays
    // in sight.
    const int free = width - frame - bar - margins.left() - margins.right();
    if (columns > free) {
        // Worked through: with free = 960, columns = 1200, the states at 300 and least = 100,
        // others is 900, which is 40 too many. A file column of 250 shrinks to 210, others falls
        // to 860, the loop ends, and the states get 960 - 860 = 100.
        const int least = m_grid->fontMetrics().horizontalAdvance(u"Zustand"_s) * 2;
        int others = columns - m_grid->columnWidth(Zustand);
        for (const int c : {Datei, Art, Strecke, Sport}) {
            if (others + least <= free)
                break;
            const int heading
                = m_grid->fontMetrics().horizontalAdvance(m_grid->horizontalHeaderItem(c)->text()) + 24;
            const int was = m_grid->columnWidth(c);
            // Takes away just what is still too much, but stops at the heading's width. Taking the
            // smaller of heading and present width keeps a column that is already narrower from
            // growing.
            const int now = std::max(std::min(heading, was), was - (others + least - free));
            m_grid->setColumnWidth(c, now);
            others -= was - now;
        }
        int rest = 0; // the columns beside the states, now
        for (int c = 0; c < ColumnCount; ++c)
            if (c != Zustand)
                rest += m_grid->columnWidth(c);
        m_grid->setColumnWidth(Zustand, std::max(least, free - rest));
    }
    // Only now, because the wrapped texts set the row heights and wrap according to the final
    // column widths.
    m_grid->resizeRowsToContents();
    int rows = m_grid->horizontalHeader()->sizeHint().height() + frame;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        rows += m_grid->rowHeight(r);
    // What the dialog needs beside the table: the buttons, margins and spacing. Adding the height
    // of the header and all rows gives the height wanted, at least twips(3000) but no more than
    // the screen has room for.
    const int others = sizeHint().height() - m_grid->sizeHint().height();
    resize(width, std::min(std::max(others + rows, twips(3000)), room.height()));
}

// Goes through the check box rather than m_rows, so that grid_ItemChanged() runs just as it does
// after a click. Setting the state the box already has raises no signal.
void FrmImport::setChecked(int row, bool checked)
{
    m_grid->item(row, Datei)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Takes the box's state into m_rows. Ticking one row of a refused file lifts the refusal from all
// rows of that file by way of grid_RefusedChanged(), but the other rows stay unticked. A kind
// chosen earlier is kept; only a row without one gets the list's present kind.
void FrmImport::grid_ItemChanged(int row)
{
    m_rows[row].checked = m_grid->item(row, Datei)->checkState() == Qt::Checked;
    if (m_rows[row].checked && m_refused[row])
        setRefused(row, false); // taking a ride takes back the refusal
    if (m_rows[row].checked && m_arts[row].isEmpty())
        m_arts[row] = m_art->currentText();
    showArts();
}

void FrmImport::setRefused(int row, bool refused)
{
    m_grid->item(row, NichtMehr)->setCheckState(refused ? Qt::Checked : Qt::Unchecked);
}

void FrmImport::grid_RefusedChanged(int row)
{
    // The mark holds for the file: every row of it follows, and a refused ride is not taken.
    const bool refused = m_grid->item(row, NichtMehr)->checkState() == Qt::Checked;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_paths[i] != m_paths[row])
            continue;
        m_refused[i] = refused;
        // Both boxes are set with the signals blocked and the lists updated by hand; otherwise
        // each following row would start this handler again.
        const QSignalBlocker block(m_grid);
        m_grid->item(i, NichtMehr)->setCheckState(refused ? Qt::Checked : Qt::Unchecked);
        if (refused && m_rows[i].checked) {
            m_rows[i].checked = false;
            m_grid->item(i, Datei)->setCheckState(Qt::Unchecked);
        }
    }
    showArts();
}

// Gathers the rows into one entry per file and hands them to the store once; m_remembered turns
// later calls away. Refusals are recorded even when the dialog was cancelled, imports only when
// `taken` is set.
void FrmImport::rememberSeen(bool taken)
{
    if (m_remembered)
        return;
    m_remembered = true;
    QMap<QString, seenfiles::Seen> files; // by path, in the order shown
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString &path = m_paths[i];
        if (!m_hashes.contains(path))
            continue;
        seenfiles::Seen &s = files[path];
        const QFileInfo info(path);
        s.hash = m_hashes.value(path);
        s.path = info.absoluteFilePath();
        s.size = info.size();
        s.modified = info.lastModified().toMSecsSinceEpoch();
        // A refusal in one row settles the state of the file. Otherwise one taken ride is enough:
        // a file with three rides of which one was ticked counts as imported.
        if (m_refused[i])
            s.state = seenfiles::State::Refused;
        else if (taken && m_rows[i].checked && m_rows[i].hasRide() && s.state != seenfiles::State::Refused)
            s.state = seenfiles::State::Imported;
    }
    // A file not remembered is offered once more: no reason to keep the rider from closing.
    if (const Result<void> done = SeenFileStore(m_ctx.database).remember(files.values()); !done)
        qWarning("seen files not remembered: %s", diary::failureName(done.error()));
}

// accept(), reject() and the window's close button all end here in Qt, so the files are recorded
// whichever way the dialog closes.
void FrmImport::done(int result)
{
    rememberSeen(result == QDialog::Accepted);
    QDialog::done(result);
}

// Overwrites the kinds of all ticked rows, including those chosen singly before; unticked rows
// keep theirs. It runs when the list's index changes, so picking the same kind again does nothing.
void FrmImport::cboArt_Click()
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].checked)
            m_arts[i] = m_art->currentText();
    showArts();
}

bool FrmImport::eventFilter(QObject *watched, QEvent *event)
{
    // Space checks the box of the current row in whichever column the cursor stands.
    if (watched == m_grid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier && m_grid->currentRow() >= 0) {
        QTableWidgetItem *box = m_grid->item(m_grid->currentRow(), Datei);
        // Rows without a ride have no checkable box and are left as they are. The key is swallowed
        // all the same, so the table does not act on it itself.
        if (box->flags() & Qt::ItemIsUserCheckable)
            box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Stores the ticked rides in one call; if that fails, the dialog stays open with the choice
// intact. Planned routes follow only after success, and a route that fails is reported without
// undoing the rides or keeping the dialog open.
void FrmImport::cmdUebernehmen_Click()
{
    QList<ImportedRide> rides;
    QStringList arts;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // rides and arts grow together, so equal positions belong to the same ride when they are
        // passed to store().
        if (m_rows[i].checked && m_rows[i].hasRide()) {
            rides << m_rows[i].ride;
            arts << m_arts[i];
        }
    }
    cursor::setBusy(true);
    // With no ride ticked the store is not called and the result counts as success, so planned
    // routes can be saved on their own; the message then speaks of 0 rides.
    const Result<void> stored
        = rides.isEmpty() ? Result<void> {} : rideimport::store(m_ctx.database, rides, arts);
    cursor::setBusy(false);
    if (!stored) {
        m_ctx.dialogs.message(this,
            u"Die Fahrten konnten nicht übernommen werden; nichts wurde gespeichert.\r\n"_s
                + diary::failureText(stored.error(), m_ctx.database.path()),
            {}, MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    QString done
        = rides.size() == 1 ? u"1 Fahrt übernommen."_s : u"%1 Fahrten übernommen."_s.arg(rides.size());
    if (const int routes = storePlannedRoutes(); routes > 0)
        done += routes == 1 ? u" 1 geplante Route als Strecke gespeichert."_s
                            : u" %1 geplante Routen als Strecken gespeichert."_s.arg(routes);
    m_ctx.dialogs.message(this, done, {}, MsgButtons::Ok, MsgIcon::Information);
    accept();
}

// Saves every planned route that has been given a name, whatever its check box says, and returns
// how many succeeded. A failure is told at once and the loop goes on with the next row.
int FrmImport::storePlannedRoutes()
{
    int stored = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const ImportRow &r = m_rows[i];
        if (r.state != ImportRow::State::Planned || r.ride.strecke.isEmpty())
            continue;
        // The row does not supply the track here, so the file is read again; the device must still
        // be connected if the file lies on it.
        QFile file(m_paths.value(i));
        const QList<QPointF> points
            = file.open(QIODevice::ReadOnly) ? plannedroute::pointsOf(file.readAll()) : QList<QPointF>();
        // A track needs at least two points. A file that cannot be opened gives none and so ends
        // in the same Missing failure and the same message as a file without a track.
        const Result<qint64> saved = points.size() < 2
            ? Result<qint64>(fail(diary::Failure::Missing))
            : RouteTrackStore(m_ctx.database)
                  .saveRoute(r.ride.strecke, {}, routematch::lengthOf(points) / 1000, qQNaN(), points);
        if (saved)
            ++stored;
        else
            m_ctx.dialogs.message(this,
                u"Die geplante Route „%1“ konnte nicht als Strecke gespeichert werden.\r\n"_s.arg(r.fileName)
                    + (saved.error() == diary::Failure::Missing
                            ? u"Die Datei enthält keine Spur."_s
                            : diary::failureText(saved.error(), m_ctx.database.path())),
                {}, MsgButtons::Ok, MsgIcon::Exclamation);
    }
    return stored;
}

void FrmImport::cmdAbbrechen_Click()
{
    reject();
}
