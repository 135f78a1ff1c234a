/*
 * Keeps one copy of the stored figures, m_figures, and draws the bike list and the parts table
 * from it. refresh() reads that copy anew and rebuilds the list, then calls showParts(), which
 * fills the table for the chosen bike and ends in updateButtons(). The click handlers do not
 * rewrite rows themselves: they open an edit dialog or call the store, and the redraw comes
 * through the materialChanged and ridesChanged signals connected to refresh(). List rows, table
 * cells and figures are tied together by the ids kept under IdRole, so a choice survives a rebuild
 * even when its row number changes.
 */
#include "app/frmmaterial.h"

#include "app/frmrad.h"
#include "app/frmteil.h"
#include "app/frmwechsel.h"
#include "app/materialtext.h"
#include "core/regional.h"
#include "data/database.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"
#include "ui/screenfit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The stored id of a bike (list) or of a part (table). Handlers look rows up by it, since row
// numbers change with each rebuild.
constexpr int IdRole = Qt::UserRole;
constexpr int ShareRole = Qt::UserRole + 1; // the share of the limit used, a double; none without a limit
constexpr int StateRole = Qt::UserRole + 2; // material::State as int

// Fill of the share bar. Removed leaves the switch and takes the grey below it, as would a number
// outside the enum cast from StateRole.
QColor barColour(material::State state)
{
    switch (state) {
    case material::State::Fine:
        return QColor(0x8d, 0xb8, 0xe8);
    case material::State::Soon:
        return QColor(0xf5, 0xa6, 0x23);
    case material::State::Due:
        return QColor(0xe3, 0x5d, 0x5d);
    case material::State::Removed:
        break;
    }
    return QColor(0xd0, 0xd0, 0xd0);
}

// The reminder's colour on a white table; its text says the same for whoever cannot tell
// orange from red.
QColor stateColour(material::State state)
{
    switch (state) {
    case material::State::Soon:
        return QColor(0xb0, 0x5a, 0x00);
    case material::State::Due:
        return QColor(0xc0, 0x00, 0x00);
    case material::State::Removed:
        return QColor(Qt::gray);
    case material::State::Fine:
        break;
    }
    // An invalid QColor, meaning no colour of its own. showParts() asks only for Soon and Due, so
    // it does not set this one.
    return {};
}

// The share column: a bar as long as the share used (full from 100 %), the per cent over it.
class ShareBar : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws in two layers: first the style paints the cell without its text, then the bar and the
    // text go on top. A cell without ShareRole data stops after the first layer.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // The text is kept and taken out of the option, otherwise the style would paint it too and
        // it would show beside or under the bar.
        const QString text = o.text;
        o.text.clear();
        const QWidget *widget = o.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, widget);
        const QVariant share = index.data(ShareRole);
        if (!share.isValid())
            return;
        const auto state = material::State(index.data(StateRole).toInt());
        // drawRect() with a thin pen paints one pixel beyond the rectangle's width and height,
        // hence 4 on the right and bottom against 3 on the left and top. In a cell 100 wide the
        // frame starts at 3 and is 93 wide, its right line falls on 96, and 3 pixels stay free on
        // either side.
        const QRect frame = o.rect.adjusted(3, 3, -4, -4);
        // Starts inside the left and top lines. For the cell of 100 the full fill is 92 wide: a
        // share of 0.5 gives 46 pixels, and 1.2 is clamped to 1.0 and gives 92, so an overdue part
        // does not paint past its frame.
        QRect fill = frame.adjusted(1, 1, 0, 0);
        fill.setWidth(int(std::lround(fill.width() * std::clamp(share.toDouble(), 0.0, 1.0))));
        // The view uses the same painter for other cells, so the pen set here has to be undone by
        // restore().
        painter->save();
        painter->fillRect(frame, Qt::white);
        painter->fillRect(fill, barColour(state));
        painter->setPen(QColor(0x80, 0x80, 0x80));
        // The outline comes after both fills, which would otherwise cover its left and top lines.
        painter->drawRect(frame);
        painter->setPen(state == material::State::Removed ? QColor(Qt::gray) : QColor(Qt::black));
        painter->drawText(frame, Qt::AlignCenter, text);
        painter->restore();
    }
};

// Rounds to whole km before formatting, halves away from zero: 1234.5 is shown as 1235.
QString kmText(double km)
{
    return regional::generalNumber(std::round(km));
}

// Makes a button owned by its parent. Buttons in a QDialog are auto-default unless told otherwise,
// and Enter in the list or table would then press one of them.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the widgets, connects them and fills them once through refresh(). The signals of the
// database's events use this window as receiver, so Qt drops the connections when it is destroyed.
FrmMaterial::FrmMaterial(AppContext &ctx, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
    , m_lstRaeder(new QListWidget(this))
    , m_lblRad(new QLabel(this))
    , m_grdTeile(new QTableWidget(this))
    , m_cmdRadNeu(button(this, u"cmdRadNeu"_s, u"&Neues Rad..."_s))
    , m_cmdRadAendern(button(this, u"cmdRadAendern"_s, u"Rad ä&ndern..."_s))
    , m_cmdRadLoeschen(button(this, u"cmdRadLoeschen"_s, u"Rad &löschen"_s))
    , m_cmdTeilNeu(button(this, u"cmdTeilNeu"_s, u"Neues &Teil..."_s))
    , m_cmdTeilAendern(button(this, u"cmdTeilAendern"_s, u"Teil än&dern..."_s))
    , m_cmdTeilLoeschen(button(this, u"cmdTeilLoeschen"_s, u"Teil lö&schen"_s))
    , m_cmdGewechselt(button(this, u"cmdGewechselt"_s, u"&Gewechselt"_s))
    , m_cmdSchliessen(button(this, u"cmdSchliessen"_s, u"&Schließen"_s))
{
    setObjectName(u"frmMaterial"_s);
    setWindowTitle(u"Material"_s);
    // The window frees itself when closed, so it has to be created with new and must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);

    m_lstRaeder->setObjectName(u"lstRaeder"_s);
    m_lstRaeder->setToolTip(u"Die Räder; die Teile des gewählten stehen rechts"_s);
    m_lblRad->setObjectName(u"lblRad"_s);
    m_lblRad->setWordWrap(true);
    m_grdTeile->setObjectName(u"grdTeile"_s);
    m_grdTeile->setColumnCount(ColumnCount);
    m_grdTeile->setHorizontalHeaderLabels(
        {u"Teil"_s, u"Montiert"_s, u"km"_s, u"Limit"_s, u"Anteil"_s, u"Zustand"_s});
    m_grdTeile->verticalHeader()->hide();
    m_grdTeile->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdTeile->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdTeile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdTeile->setItemDelegateForColumn(Anteil, new ShareBar(m_grdTeile));
    m_grdTeile->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all sections, which would reset this one, and setColumnCount(),
    // before which the section does not exist. The bar column takes the width the others leave.
    m_grdTeile->horizontalHeader()->setSectionResizeMode(Anteil, QHeaderView::Stretch);
    m_grdTeile->horizontalHeader()->setMinimumSectionSize(fontMetrics().averageCharWidth() * 8);

    auto *bikes = new QVBoxLayout;
    auto *bikesLabel = new QLabel(u"&Räder"_s, this);
    bikesLabel->setBuddy(m_lstRaeder);
    bikes->addWidget(bikesLabel);
    bikes->addWidget(m_lstRaeder, 1);
    auto *parts = new QVBoxLayout;
    auto *partsLabel = new QLabel(u"T&eile"_s, this);
    partsLabel->setBuddy(m_grdTeile);
    parts->addWidget(m_lblRad);
    parts->addWidget(partsLabel);
    parts->addWidget(m_grdTeile, 1);
    auto *lists = new QHBoxLayout;
    lists->addLayout(bikes, 1);
    lists->addLayout(parts, 3);

    auto *bikeButtons = new QHBoxLayout;
    for (QPushButton *b : {m_cmdRadNeu, m_cmdRadAendern, m_cmdRadLoeschen})
        bikeButtons->addWidget(b);
    bikeButtons->addStretch();
    auto *partButtons = new QHBoxLayout;
    for (QPushButton *b : {m_cmdTeilNeu, m_cmdTeilAendern, m_cmdTeilLoeschen, m_cmdGewechselt})
        partButtons->addWidget(b);
    partButtons->addStretch();
    partButtons->addWidget(m_cmdSchliessen);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bikeButtons);
    layout->addLayout(partButtons);

    connect(m_cmdRadNeu, &QPushButton::clicked, this, &FrmMaterial::cmdRadNeu_Click);
    connect(m_cmdRadAendern, &QPushButton::clicked, this, &FrmMaterial::cmdRadAendern_Click);
    connect(m_cmdRadLoeschen, &QPushButton::clicked, this, &FrmMaterial::cmdRadLoeschen_Click);
    connect(m_cmdTeilNeu, &QPushButton::clicked, this, &FrmMaterial::cmdTeilNeu_Click);
    connect(m_cmdTeilAendern, &QPushButton::clicked, this, &FrmMaterial::cmdTeilAendern_Click);
    connect(m_cmdTeilLoeschen, &QPushButton::clicked, this, &FrmMaterial::cmdTeilLoeschen_Click);
    connect(m_cmdGewechselt, &QPushButton::clicked, this, &FrmMaterial::cmdGewechselt_Click);
    connect(m_cmdSchliessen, &QPushButton::clicked, this, &FrmMaterial::cmdSchliessen_Click);
    // The slots of this and the next two connections drop the signals' arguments and ask the
    // widgets for the current choice instead.
    connect(m_lstRaeder, &QListWidget::currentRowChanged, this, &FrmMaterial::lstRaeder_Click);
    connect(m_grdTeile, &QTableWidget::itemSelectionChanged, this, &FrmMaterial::updateButtons);
    connect(m_grdTeile, &QTableWidget::cellDoubleClicked, this, &FrmMaterial::cmdTeilAendern_Click);
    DiaryEvents &events = m_ctx.database.events();
    connect(&events, &DiaryEvents::materialChanged, this, &FrmMaterial::refresh);
    connect(&events, &DiaryEvents::ridesChanged, this, &FrmMaterial::refresh);

    refresh();
    const int em = fontMetrics().averageCharWidth();
    resize(screenfit::within(this, QSize(em * 110, fontMetrics().lineSpacing() * 26)));
}

// Rebuilds everything from the store. When reading fails, the user is told and the former figures
// and rows stay as they were.
void FrmMaterial::refresh()
{
    const Result<MaterialFigures> read = MaterialStore(m_ctx.database).figures(m_ctx.today());
    if (!read) {
        editdialog::tell(m_ctx.dialogs, this,
            u"Die Räder und Teile konnten nicht gelesen werden.\r\n"_s
                + diary::failureText(read.error(), m_ctx.database.path()));
        return;
    }
    m_figures = *read;
    // Taken from the list before clear() empties it. Replacing m_figures above ends the life of
    // pointers got earlier from currentPart().
    const qint64 chosen = currentBike();
    // clear(), adding rows and setCurrentRow() would each be able to emit currentRowChanged and
    // redraw the parts from a half-built list. With the signals blocked, showParts() has to be
    // called by hand at the end.
    const QSignalBlocker block(m_lstRaeder);
    m_lstRaeder->clear();
    // The first bike is the fallback when the one chosen before is gone or none was chosen; -1
    // selects nothing in an empty list.
    int row = m_figures.bikes.isEmpty() ? -1 : 0;
    for (const BikeFigures &b : std::as_const(m_figures.bikes)) {
        QString text = u"%1 (%2)"_s.arg(b.bike.name, b.bike.art);
        if (!b.bike.bis.isNull())
            text = u"%1 (%2, bis %3)"_s.arg(b.bike.name, b.bike.art, regional::shortDate(b.bike.bis));
        auto *item = new QListWidgetItem(text, m_lstRaeder);
        item->setData(IdRole, b.bike.id);
        if (!b.bike.bis.isNull())
            item->setForeground(Qt::gray);
        // The item was appended by its constructor, so its row is the count less one: the third
        // bike gives row 2.
        if (b.bike.id == chosen)
            row = m_lstRaeder->count() - 1;
    }
    m_lstRaeder->setCurrentRow(row);
    showParts();
}

// 0 stands for no choice, and the handlers and updateButtons() test for it.
qint64 FrmMaterial::currentBike() const
{
    const QListWidgetItem *item = m_lstRaeder->currentItem();
    return item ? item->data(IdRole).toLongLong() : 0;
}

void FrmMaterial::lstRaeder_Click()
{
    showParts();
}

// Fills the heading and the table for the current bike out of m_figures, without reading the
// store. It serves both a change of bike and a refresh.
void FrmMaterial::showParts()
{
    const qint64 bike = currentBike();
    // Read before the table is cleared, as currentPart() goes by the selected cells. It is 0 when
    // nothing was selected or the part is no longer in m_figures.
    const qint64 chosenPart = currentPart() ? currentPart()->part.id : 0;
    m_lblRad->clear();
    for (const BikeFigures &b : std::as_const(m_figures.bikes))
        if (b.bike.id == bike)
            m_lblRad->setText(u"%1: gesamt %2 km, %3: %4 km"_s.arg(
                b.bike.name, kmText(b.km), QString::number(m_ctx.today().year()), kmText(b.kmThisYear)));
    const QList<PartFigures> parts = m_figures.partsOf(bike);
    // Holds back itemSelectionChanged until the function returns, so updateButtons() does not run
    // on a half-filled table.
    const QSignalBlocker block(m_grdTeile);
    m_grdTeile->clearContents();
    m_grdTeile->setRowCount(int(parts.size()));
    int chosenRow = -1;
    for (int row = 0; row < parts.size(); ++row) {
        const PartFigures &p = parts[row];
        // Empty for a part without a limit; the cell then gets neither a per cent text nor a bar.
        const std::optional<double> share = material::share(p.km, p.part.limitKm);
        QStringList cells(ColumnCount);
        cells[Teil] = p.part.name;
        cells[Montiert] = regional::shortDate(p.part.montiert);
        cells[Km] = kmText(p.km);
        cells[Limit] = p.part.limitKm ? kmText(*p.part.limitKm) : QString();
        // Rounded for display only: a share of 0.896 reads 90 %. The colours follow p.state and
        // not this number.
        cells[Anteil] = share ? u"%1 %"_s.arg(std::lround(*share * 100)) : QString();
        cells[Zustand] = materialtext::state(p.part, p.state);
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Set on the cells of all columns, because currentPart() reads the id from whichever
            // selected cell comes first.
            item->setData(IdRole, p.part.id);
            if (c == Km || c == Limit)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (p.state == material::State::Removed)
                item->setForeground(Qt::gray);
            m_grdTeile->setItem(row, c, item);
        }
        // The cell exists only after the loop above has set it. ShareBar reads both roles from
        // this cell.
        QTableWidgetItem *bar = m_grdTeile->item(row, Anteil);
        if (share)
            bar->setData(ShareRole, *share);
        bar->setData(StateRole, int(p.state));
        // Overrides the default text colour for the two reminder states; Removed keeps the grey
        // set in the loop.
        if (p.state == material::State::Soon || p.state == material::State::Due) {
            QTableWidgetItem *state = m_grdTeile->item(row, Zustand);
            state->setForeground(stateColour(p.state));
            QFont bold = state->font();
            bold.setBold(true);
            state->setFont(bold);
        }
        if (p.part.id == chosenPart)
            chosenRow = row;
    }
    // When the part is not among this bike's rows, as after a change of bike, no row is selected.
    if (chosenRow >= 0)
        m_grdTeile->selectRow(chosenRow);
    // Called directly because the table's signals are still blocked here.
    updateButtons();
}

// Finds the selected row's part by id. The pointer leads into m_figures.parts and holds only until
// the next refresh() replaces that list; null means no selection or an id that is no longer there.
const PartFigures *FrmMaterial::currentPart() const
{
    const QList<QTableWidgetItem *> chosen = m_grdTeile->selectedItems();
    if (chosen.isEmpty())
        return nullptr;
    const qint64 id = chosen.first()->data(IdRole).toLongLong();
    for (const PartFigures &p : m_figures.parts)
        if (p.part.id == id)
            return &p;
    return nullptr;
}

// Runs after each fill of the table and on each change of its selection. A part that already has a
// removal date can be edited or deleted, but not marked as changed again.
void FrmMaterial::updateButtons()
{
    const bool bike = currentBike() != 0;
    const PartFigures *part = currentPart();
    m_cmdRadAendern->setEnabled(bike);
    m_cmdRadLoeschen->setEnabled(bike);
    m_cmdTeilNeu->setEnabled(bike);
    m_cmdTeilAendern->setEnabled(part);
    m_cmdTeilLoeschen->setEnabled(part);
    m_cmdGewechselt->setEnabled(part && part->part.entfernt.isNull());
}

void FrmMaterial::cmdRadNeu_Click()
{
    material::Bike bike;
    bike.seit = m_ctx.today();
    auto *dialog = new FrmRad(m_ctx, bike, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // FrmRad stores the bike before it accepts, so the saved id can be looked up. The row is found
    // only if a refresh() has listed the new bike by then; otherwise the choice stays. Selecting
    // it emits currentRowChanged, which shows its parts.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const qint64 id = dialog->bike().id;
        for (int i = 0; i < m_lstRaeder->count(); ++i)
            if (m_lstRaeder->item(i)->data(IdRole).toLongLong() == id)
                m_lstRaeder->setCurrentRow(i);
    });
    // open() returns at once, while the dialog is still showing. The local bike is gone by then,
    // and FrmRad works on its own copy.
    dialog->open();
}

// Hands the dialog the bike as last read into m_figures. With no bike chosen no id matches and
// nothing opens.
void FrmMaterial::cmdRadAendern_Click()
{
    for (const BikeFigures &b : std::as_const(m_figures.bikes)) {
        if (b.bike.id != currentBike())
            continue;
        auto *dialog = new FrmRad(m_ctx, b.bike, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        return;
    }
}

void FrmMaterial::cmdRadLoeschen_Click()
{
    const qint64 id = currentBike();
    if (id == 0)
        return;
    const qsizetype parts = m_figures.partsOf(id).size();
    // A bike without parts is deleted without a question; with parts, any answer but Yes keeps it.
    if (parts > 0) {
        const QString name = m_lstRaeder->currentItem()->text();
        // Both texts go into one arg() call, so a "%2" inside a bike's name is not taken for a
        // place marker. One part reads "ein Teil", three read "3 Teile".
        const QString question = u"Das Rad „%1“ hat %2. Soll es mit allen seinen Teilen gelöscht werden?\r\n"
                                 "Die Fahrten im Tagebuch bleiben, wie sie sind."_s.arg(
                                     name, parts == 1 ? u"ein Teil"_s : u"%1 Teile"_s.arg(parts));
        if (m_ctx.dialogs.message(this, question, u"Rad löschen"_s, MsgButtons::YesNo, MsgIcon::Question)
            != MsgAnswer::Yes)
            return;
    }
    // Only a failure is handled here; the row disappears with the next refresh().
    if (const Result<void> done = MaterialStore(m_ctx.database).removeBike(id); !done)
        editdialog::tell(m_ctx.dialogs, this,
            u"Das Rad wurde nicht gelöscht.\r\n"_s + diary::failureText(done.error(), m_ctx.database.path()));
}

void FrmMaterial::cmdTeilNeu_Click()
{
    if (currentBike() == 0)
        return;
    material::Part part;
    // The new part carries the id of its bike into the dialog, so a bike has to be chosen first.
    part.bike = currentBike();
    auto *dialog = new FrmTeil(m_ctx, part, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Reached by the button and by a double click on a cell, so it checks the selection itself and
// does not rely on the button being disabled.
void FrmMaterial::cmdTeilAendern_Click()
{
    const PartFigures *part = currentPart();
    if (!part)
        return;
    auto *dialog = new FrmTeil(m_ctx, part->part, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void FrmMaterial::cmdTeilLoeschen_Click()
{
    const PartFigures *part = currentPart();
    if (!part)
        return;
    const QString question = u"Soll das Teil „%1“, montiert am %2, gelöscht werden?"_s.arg(
        part->part.name, regional::shortDate(part->part.montiert));
    if (m_ctx.dialogs.message(this, question, u"Teil löschen"_s, MsgButtons::YesNo, MsgIcon::Question)
        != MsgAnswer::Yes)
        return;
    if (const Result<void> done = MaterialStore(m_ctx.database).removePart(part->part.id); !done)
        editdialog::tell(m_ctx.dialogs, this,
            u"Das Teil wurde nicht gelöscht.\r\n"_s
                + diary::failureText(done.error(), m_ctx.database.path()));
}

void FrmMaterial::cmdGewechselt_Click()
{
    const PartFigures *part = currentPart();
    if (!part)
        return;
    auto *dialog = new FrmWechsel(m_ctx, part->part, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Looks for the id the dialog reports and selects its row, as cmdRadNeu_Click() does for
    // bikes. Column Teil can be read unchecked because showParts() gives every row all its cells.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        for (int row = 0; row < m_grdTeile->rowCount(); ++row)
            if (m_grdTeile->item(row, Teil)->data(IdRole).toLongLong() == dialog->fresh())
                m_grdTeile->selectRow(row);
    });
    dialog->open();
}

void FrmMaterial::cmdSchliessen_Click()
{
    close();
}

// Returns the window without showing it. It deletes itself on closing, so the caller must not
// delete it after that.
QWidget *createFrmMaterial(AppContext &ctx, QWidget *owner)
{
    return new FrmMaterial(ctx, owner);
}
