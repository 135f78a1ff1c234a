#include "app/frmimport.h"

#include "core/regional.h"
#include "core/speed.h"
#include "data/database.h"
#include "data/materialstore.h"
#include "data/rideimport.h"
#include "ui/appcontext.h"
#include "ui/cursor.h"
#include "ui/failuretext.h"
#include "ui/form.h"
#include "ui/importtext.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QStringList chooseRideFiles(AppContext &ctx, QWidget *parent, QString &folder)
{
    FileDialogRequest request;
    request.title = u"Fahrten importieren"_s;
    request.filter = u"Fahrten (*.fit *.gpx *.tcx)|*.fit;*.gpx;*.tcx"_s;
    request.fileName = !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
    const QStringList files = ctx.dialogs.openFileNames(parent, request);
    if (!files.isEmpty())
        folder = QFileInfo(files.first()).absolutePath();
    return files;
}

FrmImport::FrmImport(AppContext &ctx, const QStringList &paths, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
    , m_grid(new QTableWidget(this))
    , m_art(new QComboBox(this))
{
    setObjectName(u"frmImport"_s);
    setWindowTitle(u"Fahrten importieren"_s);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    resize(twips(11400), twips(5400));

    for (const QString &path : paths)
        m_rows += rowsOfFile(path);
    rideimport::markInDiary(m_rows, m_ctx.database); // unread, every ride stays offered
    markInSelection(m_rows);

    m_grid->setObjectName(u"grdFahrten"_s);
    m_grid->setColumnCount(ColumnCount);
    m_grid->setHorizontalHeaderLabels({u"Datei"_s, u"Datum"_s, u"Wochentag"_s, u"KM"_s, u"MIN"_s, u"km/h"_s,
        u"PulsMax"_s, u"Sport"_s, u"Art"_s, u"Zustand"_s});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    m_art->addItems({u"RR"_s, u"MTB"_s});
    if (const Result<QStringList> kinds = MaterialStore(m_ctx.database).kindsInUse(m_ctx.today()))
        m_art->addItems(*kinds);
    fillGrid();
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == Datei)
            grid_ItemChanged(item->row());
    });

    auto *artLabel = new QLabel(u"Art"_s, this);
    artLabel->setObjectName(u"lblArt"_s);
    m_art->setObjectName(u"cboArt"_s);
    m_art->setToolTip(u"Art aller angekreuzten Fahrten"_s);
    artLabel->setBuddy(m_art);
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
    fitWidth();
    take->setFocus();
}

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
            if (ride.minutes > 0)
                cells[KMH] = regional::formatNumber(kmPerHour(ride.km, ride.minutes), u"0.0"_s);
            cells[PulsMax] = ride.pulsMax > 0 ? QString::number(ride.pulsMax) : QString();
            cells[Sport] = importtext::sportText(ride.sport);
        }
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setFlags(Qt::ItemIsEnabled);
            if (c >= KM && c <= PulsMax)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(i, c, item);
        }
        QTableWidgetItem *file = m_grid->item(i, Datei);
        file->setToolTip(r.fileName);
        m_grid->item(i, Zustand)->setToolTip(cells[Zustand]);
        // An unreadable file shows an empty box that cannot be checked, so the names line up.
        file->setCheckState(r.checked ? Qt::Checked : Qt::Unchecked);
        if (readable)
            file->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        if (!readable || r.state != ImportRow::State::New)
            m_grid->item(i, Zustand)
                ->setForeground(r.state == ImportRow::State::Unreadable ? Qt::darkRed : Qt::darkGray);
    }
    cboArt_Click();
    m_grid->resizeColumnsToContents();
}

void FrmImport::fitWidth()
{
    // As wide as the columns need, so that the reasons can be read, within the screen.
    int width = m_grid->frameWidth() * 2 + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < ColumnCount; ++c)
        width += m_grid->columnWidth(c);
    width += layout()->contentsMargins().left() + layout()->contentsMargins().right();
    const QScreen *screen = this->screen();
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : width;
    resize(std::clamp(width, twips(9000), most), height());
}

void FrmImport::setChecked(int row, bool checked)
{
    m_grid->item(row, Datei)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void FrmImport::grid_ItemChanged(int row)
{
    m_rows[row].checked = m_grid->item(row, Datei)->checkState() == Qt::Checked;
    m_grid->item(row, Art)->setText(m_rows[row].checked ? m_art->currentText() : QString());
}

void FrmImport::cboArt_Click()
{
    const QSignalBlocker block(m_grid);
    for (int i = 0; i < m_rows.size(); ++i)
        m_grid->item(i, Art)->setText(m_rows[i].checked ? m_art->currentText() : QString());
}

void FrmImport::cmdUebernehmen_Click()
{
    QList<ImportedRide> rides;
    for (const ImportRow &r : m_rows)
        if (r.checked && r.hasRide())
            rides << r.ride;
    cursor::setBusy(true);
    const Result<void> stored
        = rides.isEmpty() ? Result<void> {} : rideimport::store(m_ctx.database, rides, m_art->currentText());
    cursor::setBusy(false);
    if (!stored) {
        m_ctx.dialogs.message(this,
            u"Die Fahrten konnten nicht übernommen werden; nichts wurde gespeichert.\r\n"_s
                + diary::failureText(stored.error(), m_ctx.database.path()),
            {}, MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    m_ctx.dialogs.message(
        this, u"%1 Fahrten übernommen."_s.arg(rides.size()), {}, MsgButtons::Ok, MsgIcon::Information);
    accept();
}

void FrmImport::cmdAbbrechen_Click()
{
    reject();
}
