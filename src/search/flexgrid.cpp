/*
 * Runs one query and shows its rows in a table view with sorting and merged cells.
 * FlexModel::refresh reads the whole result into one string, with an offset per cell, a sum per
 * column and, if asked for, a rowid per row. Sorting moves only the list that maps shown rows to
 * stored rows, so texts, sums and rowids stay where they were read. FlexDelegate asks the model
 * whether a cell equals its neighbours and draws text and lines accordingly. FlexGrid ties these
 * together; setCol picks the column before sort is called.
 */
#include "search/flexgrid.h"

#include "core/jetsql.h"
#include "core/regional.h"
#include "data/recordsource.h"
#include "data/rowreader.h"
#include "ui/twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// What SQL's Sum adds for a value: numbers as they are, an empty value nothing.
double summand(const QVariant &value, FieldKind kind)
{
    if (value.isNull())
        return 0;
    const int type = value.typeId();
    // A stored number counts whatever the field's kind, so a computed column without a schema
    // entry still gets a sum. Text counts only in a Number field: "12" adds 12 there and 0 in a
    // Text field.
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int)
        return value.toDouble();
    return kind == FieldKind::Number ? value.toDouble() : 0;
}

// The names of the SELECT list as the query writes them ("Min" for the field MIN);
// the database reports a column by its stored name.
QStringList writtenNames(const QString &source, QStringList names)
{
    // The lazy group stops at the first FROM, and the dot also matches line breaks, so a query
    // written over several lines is read too.
    static const QRegularExpression list(u"^\\s*SELECT\\s+(.*?)\\s+FROM\\b"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = list.match(source);
    if (!m.hasMatch())
        return names;
    const QStringList written = m.captured(1).split(u',');
    // A comma inside a function splits one column into two parts: "Round(a, 1), b" gives three
    // parts for two columns. The parts can then no longer be matched by position, so the
    // database's names are kept.
    if (written.size() != names.size())
        return names;
    for (int c = 0; c < names.size(); ++c) {
        QString name = written.at(c).trimmed();
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        // Only a difference in case is taken over. An alias or an expression that does not equal
        // the reported name leaves that name in the header.
        if (name.compare(names.at(c), Qt::CaseInsensitive) == 0)
            names[c] = name;
    }
    return names;
}

} // namespace

void appendCellText(QString &out, const QVariant &value, FieldKind kind)
{
    if (value.isNull())
        return;
    if (kind == FieldKind::Date) {
        // A date that cannot be shortened is not dropped: it falls through to displayText at the
        // end, as does a Number field that holds something other than a number.
        if (regional::appendShortDate(out, QStringView(value.toString())))
            return;
    } else if (kind == FieldKind::Number) {
        const int type = value.typeId();
        if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int) {
            regional::appendGeneralNumber(out, value.toDouble());
            return;
        }
    } else {
        out += value.toString();
        return;
    }
    out += RecordSource::displayText(value, kind);
}

double appendCellText(QString &out, const RowReader &rows, int column, FieldKind kind)
{
    // The common cells straight from SQLite; any other through the value
    // that Qt SQL would give, which takes every detour.
    const RowReader::Type type = rows.type(column);
    // The result is what the cell adds to its column's sum, so null and text cells give 0 here.
    // Only the detour through QVariant at the end needs summand to decide.
    if (type == RowReader::Type::Null)
        return 0;
    if (type == RowReader::Type::Real && kind == FieldKind::Number) {
        const double d = rows.real(column);
        regional::appendGeneralNumber(out, d);
        return d;
    }
    if (type == RowReader::Type::Text && kind == FieldKind::Text) {
        rows.appendText(out, column);
        return 0;
    }
    if (type == RowReader::Type::Text && kind == FieldKind::Date
        && regional::appendShortDate(out, rows.ascii(column)))
        return 0;
    const QVariant value = rows.value(column);
    appendCellText(out, value, kind);
    return summand(value, kind);
}

FlexModel::FlexModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // m_starts holds one offset more than there are cells, even before the first refresh.
    m_starts << 0;
}

bool FlexModel::refresh(const QSqlDatabase &db)
{
    if (!db.isOpen()) {
        // A closed database is no failure of the query: None together with false tells the caller
        // to look for the reason elsewhere.
        m_lastFailure = diary::Failure::None;
        return false;
    }
    QString sql = jetsql::toSqlite(m_source);
    // The rowid rides along as a first column the grid does not show.
    const bool keyed = m_rowKeys && sql.startsWith(u"SELECT "_s, Qt::CaseInsensitive);
    // Position 7 is just behind "SELECT ", so "SELECT KM FROM x" becomes "SELECT rowid, KM FROM
    // x". A query that does not start this way runs without keys, and rowKey then gives -1.
    if (keyed)
        sql.insert(7, u"rowid, "_s);
    RowReader rows(db, sql);
    if (!rows.isActive()) {
        m_lastFailure = diary::failureOf(rows.lastError());
        return false;
    }
    // With keys, grid column 0 is column 1 of the reader. Names, kinds and cells below all leave
    // out the rowid by this shift.
    const int first = keyed ? 1 : 0;
    const int columns = rows.columnCount() - first;
    const QStringList names = rows.columnNames().mid(first);
    const TableDef *table = schema::table(jetsql::tableOf(m_source));
    const QStringList headers = writtenNames(m_source, names);
    QList<FieldKind> kinds;
    for (const QString &name : names) {
        const FieldDef *field = table ? schema::field(*table, name) : nullptr;
        kinds << (field ? field->kind : FieldKind::Text);
    }

    // Everything is read into locals and swapped in only after the last row, so an error halfway
    // leaves the shown rows, sums and keys untouched. The previous sizes serve as a guess for the
    // memory needed.
    QString text;
    text.reserve(m_text.size());
    QVector<quint32> starts;
    starts.reserve(m_starts.size());
    QVector<double> sums(columns, 0.0);
    QVector<qint64> keys;
    while (rows.next()) {
        if (keyed)
            keys << rows.integer(0);
        for (int c = 0; c < columns; ++c) {
            // The start is noted before the text is appended, so an empty cell has the same start
            // as the next one: "ab", "" and "c" give 0, 2, 2 and, with the closing offset, 3.
            starts << quint32(text.size());
            sums[c] += appendCellText(text, rows, c + first, kinds.at(c));
        }
    }
    // The loop ends in the same way after the last row and after an error, so the error has to be
    // asked for before the result is accepted.
    if (rows.lastError().isValid()) {
        m_lastFailure = diary::failureOf(rows.lastError());
        return false;
    }
    starts << quint32(text.size());

    beginResetModel();
    m_headers = headers;
    m_kinds = kinds;
    m_columns = columns;
    m_text.swap(text);
    m_starts.swap(starts);
    m_sums.swap(sums);
    m_keys.swap(keys);
    // The row count follows from the offsets: 3 rows of 2 columns leave 7 of them, and (7 - 1) / 2
    // is 3. A result without columns must not reach the division.
    m_order.resize(columns > 0 ? int((m_starts.size() - 1) / columns) : 0);
    // Rows start in the order of the query, so a refresh drops an earlier sort.
    std::iota(m_order.begin(), m_order.end(), 0);
    // The merge flags only grow here, so a column chosen before the refresh stays chosen even when
    // the new result has fewer columns.
    m_mergeCol.resize(std::max(qsizetype(columns), m_mergeCol.size()));
    endResetModel();
    m_lastFailure = diary::Failure::None;
    return true;
}

qint64 FlexModel::rowKey(int row) const
{
    // Without row keys m_keys is empty, so the last condition also covers that case.
    if (row < 0 || row >= m_order.size() || m_order.at(row) >= m_keys.size())
        return -1;
    return m_keys.at(m_order.at(row));
}

int FlexModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int FlexModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QStringView FlexModel::cellView(int row, int column) const
{
    if (row < 0 || row >= m_order.size() || column < 0 || column >= m_columns)
        return {};
    // The shown row is first mapped to the row as read, since offsets follow the reading order.
    // The returned view points into m_text and holds only until the next refresh replaces that
    // buffer.
    const qsizetype at = qsizetype(m_order.at(row)) * m_columns + column;
    const quint32 start = m_starts.at(at);
    return QStringView(m_text).mid(start, m_starts.at(at + 1) - start);
}

QVariant FlexModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter
            | (m_kinds.value(index.column()) == FieldKind::Number ? Qt::AlignRight : Qt::AlignLeft));
    case MergesAboveRole:
        return mergesWithAbove(index.row(), index.column());
    case MergesBelowRole:
        // Merging downwards is the next row merging upwards. For the last row that next row lies
        // outside the table, and mergesWithAbove answers false.
        return mergesWithAbove(index.row() + 1, index.column());
    default:
        return {};
    }
}

QVariant FlexModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return {};
}

Qt::ItemFlags FlexModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void FlexModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns || m_order.size() < 2)
        return;
    // Each distinct text is judged once (routes and kinds repeat a lot); the rows
    // are then sorted by the rank of their text.
    const int rows = int(m_order.size());
    // The hash and the list hold views into m_text instead of copies, which works because sorting
    // leaves that buffer alone.
    QHash<QStringView, int> distinct;
    QVector<QStringView> texts;
    QVector<int> textOfRow(rows);
    for (int stored = 0; stored < rows; ++stored) {
        const qsizetype at = qsizetype(stored) * m_columns + column;
        const QStringView text
            = QStringView(m_text).mid(m_starts.at(at), m_starts.at(at + 1) - m_starts.at(at));
        const auto it = distinct.constFind(text);
        if (it != distinct.constEnd()) {
            textOfRow[stored] = it.value();
        } else {
            textOfRow[stored] = int(texts.size());
            distinct.insert(text, int(texts.size()));
            texts << text;
        }
    }

    // Empty cells first, then numbers by value, then texts: one consistent order
    // even where a column mixes numbers and words.
    struct Key
    {
        int group = 0;
        double number = 0;
        QString text;
    };
    QVector<Key> keys(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        Key &key = keys[i];
        if (texts.at(i).isEmpty())
            continue;
        if (const auto number = regional::localeToNumber(texts.at(i).toString())) {
            key.group = 1;
            key.number = *number;
        } else {
            key.group = 2;
            key.text = regional::sortKey(texts.at(i));
        }
    }
    QVector<int> byKey(texts.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    // Texts with the same sort key are told apart by their raw characters. Different texts
    // therefore get different ranks, and rows with identical text come to stand together, which
    // merging needs.
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        const Key &x = keys.at(a), &y = keys.at(b);
        if (x.group != y.group)
            return x.group < y.group;
        if (x.group == 1)
            return x.number < y.number || (x.number == y.number && a < b);
        if (x.text != y.text)
            return x.text < y.text;
        return texts.at(a) < texts.at(b);
    });
    // Numbers of equal value ("12" and "12,0") share a rank.
    QVector<int> rank(texts.size());
    // The rank is the position in the sorted list, or that of the predecessor for an equal number:
    // 5, "12", "12,0" and 20 get the ranks 0, 1, 1 and 3.
    for (int i = 0; i < byKey.size(); ++i) {
        const bool sameNumber = i > 0 && keys.at(byKey[i]).group == 1 && keys.at(byKey[i - 1]).group == 1
            && keys.at(byKey[i]).number == keys.at(byKey[i - 1]).number;
        rank[byKey[i]] = sameNumber ? rank[byKey[i - 1]] : i;
    }

    // Equal cells keep the order they are shown in.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const bool ascending = order == Qt::AscendingOrder;
    // Descending swaps the comparison rather than reversing the result, so equal rows keep their
    // order both ways. Sorting by one column and then another thus leaves the first order within
    // equal cells of the second.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int x = rank.at(textOfRow.at(a)), y = rank.at(textOfRow.at(b));
        return ascending ? x < y : y < x;
    });
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FlexModel::setMergeCells(MergeCells mode)
{
    m_mergeCells = mode;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1));
}

void FlexModel::setMergeCol(int column, bool on)
{
    if (column < 0)
        return;
    // The flag may be set before a query has told how many columns there are, so the array grows
    // as needed.
    if (column >= m_mergeCol.size())
        m_mergeCol.resize(column + 1);
    m_mergeCol.setBit(column, on);
    if (rowCount() > 0 && column < m_columns)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

bool FlexModel::mergesWithAbove(int row, int column) const
{
    // Neighbours are compared as shown, so blocks change with the sort order. Two empty cells in a
    // merged column also count as equal.
    return m_mergeCells == MergeFree && mergeCol(column) && row > 0 && row < rowCount()
        && cellView(row, column) == cellView(row - 1, column);
}

FlexDelegate::FlexDelegate(QTableView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{ }

void FlexDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // A merged block shows its text once, in its topmost visible cell.
    if (index.data(FlexModel::MergesAboveRole).toBool() && index.row() > m_view->rowAt(0))
        opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The style still draws the background and selection of a cell whose text was cleared, so a
    // merged block is filled throughout.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QColor grid
        = QColor::fromRgba(QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &opt, widget)));
    painter->save();
    painter->setPen(grid.isValid() ? grid : QColor(Qt::lightGray));
    const QRect r = opt.rect;
    painter->drawLine(r.topRight(), r.bottomRight());
    // Leaving out the line towards an equal cell below is what joins the block; the right edge is
    // drawn for each cell.
    if (!index.data(FlexModel::MergesBelowRole).toBool())
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

FlexGrid::FlexGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new FlexModel(this))
{
    setModel(m_model);
    setItemDelegate(new FlexDelegate(this));
    // The view's own grid would also draw lines through merged blocks, so the delegate draws them
    // instead.
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Fixed sections cannot be dragged by the user, so the widths come from applyColWidth.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text of a merged block moves with its topmost visible cell.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // A new result set brings new header sections; the widths stay.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < m_colWidths.size(); ++c)
            applyColWidth(c);
    });
}

QString FlexGrid::textMatrix(int row, int column) const
{
    return row == 0 ? m_model->headerData(column, Qt::Horizontal).toString() : m_model->cell(row - 1, column);
}

void FlexGrid::setColWidth(int column, int widthTwips)
{
    if (column < 0)
        return;
    if (column >= m_colWidths.size())
        m_colWidths.resize(column + 1);
    // The wanted width is kept in twips apart from the section, so it can be applied again after
    // each model reset, when the texts to be measured have changed.
    m_colWidths[column] = widthTwips;
    applyColWidth(column);
}

int FlexGrid::textWidth(int column) const
{
    // The texts of a column share their form (dates, numbers, names): the header and the
    // first rows tell the width it needs, without walking a whole large result.
    constexpr int sampledRows = 500;
    const QFontMetrics cells(font());
    int widest = QFontMetrics(horizontalHeader()->font()).horizontalAdvance(textMatrix(0, column));
    // A longer text after the sampled rows does not widen the column.
    const int rows = std::min(m_model->rowCount(), sampledRows);
    for (int r = 0; r < rows; ++r)
        widest = std::max(widest, cells.horizontalAdvance(m_model->cell(r, column)));
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The margin counts on both sides: a widest text of 40 pixels with a margin of 3 gives 40 + 6
    // + 1 = 47.
    return widest + 2 * margin + 1;
}

void FlexGrid::applyColWidth(int column)
{
    // The designed width, or wider where the type is wider than the design's (a scaled
    // screen rounds the font up): a text is never cut.
    const int designed = twips(m_colWidths.at(column));
    // A width of 0 or less hides the column, and its texts are then not measured.
    horizontalHeader()->resizeSection(column, designed > 0 ? std::max(designed, textWidth(column)) : 0);
}

void FlexGrid::setMergeCells(FlexModel::MergeCells mode)
{
    m_model->setMergeCells(mode);
}

void FlexGrid::setMergeCol(int column, bool on)
{
    m_model->setMergeCol(column, on);
}

void FlexGrid::setCol(int column)
{
    m_col = column;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    // The current cell moves without selecting it, as the grid's column property does.
    if (m_model->rowCount() > 0)
        selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
}

void FlexGrid::sort(int code)
{
    if (code == 1)
        m_model->sort(m_col, Qt::AscendingOrder);
    else if (code == 2)
        m_model->sort(m_col, Qt::DescendingOrder);
}
