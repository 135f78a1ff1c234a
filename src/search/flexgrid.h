#pragma once
// The grid of the search window: a read-only table over the rows of one query,
// read once per refresh into one text buffer (no item per cell), sorted by one
// column with numbers compared as numbers, and equal neighbouring cells of the
// chosen columns drawn as one block.

#include "core/schema.h"
#include "data/failure.h"

#include <QAbstractTableModel>
#include <QBitArray>
#include <QSqlDatabase>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVector>

class RowReader;

// Appends the text a cell shows: dates short, numbers in the general form, as a
// bound box shows them; the common cases without a detour through QDateTime.
void appendCellText(QString &out, const QVariant &value, FieldKind kind);
// The same for the cell `column` of the current row of `rows`, straight from SQLite where
// it can; gives what the cell adds to its column's sum (an empty or text value nothing).
double appendCellText(QString &out, const RowReader &rows, int column, FieldKind kind);

class FlexModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // True when the cell shows the same text as its neighbour above (below) in a merged column.
    enum Role { MergesAboveRole = Qt::UserRole + 1, MergesBelowRole };
    enum MergeCells { MergeNever = 0, MergeFree = 1 };

    explicit FlexModel(QObject *parent = nullptr);

    // A query in the old dialect; it is run at the next refresh.
    void setRecordSource(const QString &source) { m_source = source; }
    const QString &recordSource() const { return m_source; }
    // With row keys, each row keeps the rowid of its record (the query reads one table).
    void setRowKeys(bool on) { m_rowKeys = on; }
    // The rowid of a shown row (0-based); -1 without row keys or outside the rows.
    qint64 rowKey(int row) const;
    // Reads all rows of the query in its order; on failure the grid keeps its rows.
    bool refresh(const QSqlDatabase &db);
    // Why the last refresh failed; None after one that succeeded or had no open diary.
    diary::Failure lastFailure() const { return m_lastFailure; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Reorders the rows already read: cells that read as numbers compare as numbers,
    // others as text; equal cells keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QString cell(int row, int column) const { return cellView(row, column).toString(); }
    QStringView cellView(int row, int column) const;
    // Sum of the column's stored values, an empty value adding nothing (as SQL's Sum).
    double columnSum(int column) const { return column < m_sums.size() ? m_sums.at(column) : 0.0; }

    void setMergeCells(MergeCells mode);
    MergeCells mergeCells() const { return m_mergeCells; }
    void setMergeCol(int column, bool on);
    bool mergeCol(int column) const { return column < m_mergeCol.size() && m_mergeCol.testBit(column); }
    bool mergesWithAbove(int row, int column) const;

private:
    QString m_source;
    diary::Failure m_lastFailure = diary::Failure::None;
    QStringList m_headers;
    QList<FieldKind> m_kinds;
    int m_columns = 0;
    QString m_text; // every cell's text, row after row
    QVector<quint32> m_starts; // start of each cell in m_text, plus the end
    QVector<int> m_order; // shown row -> row as read
    QVector<double> m_sums;
    QVector<qint64> m_keys; // per row as read, with row keys
    bool m_rowKeys = false;
    MergeCells m_mergeCells = MergeNever;
    QBitArray m_mergeCol;
};

// Draws the grid lines itself so that merged cells show as one block with one text.
class FlexDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FlexDelegate(QTableView *view);
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QTableView *m_view;
};

// The grid control: a header row fixed on top, no fixed column, widths in twips.
class FlexGrid : public QTableView
{
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    FlexModel *flexModel() const { return m_model; }
    // Header row 0, data rows from 1, as the grid counts them.
    int rows() const { return m_model->rowCount() + 1; }
    int cols() const { return m_model->columnCount(); }
    QString textMatrix(int row, int column) const;

    void setColWidth(int column, int widthTwips);
    int colWidth(int column) const { return m_colWidths.value(column); }
    void setMergeCells(FlexModel::MergeCells mode);
    void setMergeCol(int column, bool on);
    // The column that sort() uses.
    void setCol(int column);
    int col() const { return m_col; }
    // 1 generic ascending, 2 generic descending; other codes do nothing.
    void sort(int code);

private:
    // Width in pixels the column's texts need, the cell margins included.
    int textWidth(int column) const;
    void applyColWidth(int column);

    FlexModel *m_model;
    QVector<int> m_colWidths;
    int m_col = 0;
};
