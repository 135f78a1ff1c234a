#pragma once
// The report engine: runs a template's queries on a read-only connection, lays
// the result out in pages and paints a page with QPainter, the same code for
// the preview, the printer and PDF.

#include "core/reportformat.h"
#include "core/reporttemplate.h"

#include <QDate>
#include <QHash>
#include <QSizeF>
#include <QSqlDatabase>
#include <memory>

class QPainter;

namespace report {

// The rows of one section, as read.
struct Table
{
    QStringList fields;
    QList<QVariantList> rows;
    int indexOf(const QString &field) const;
};

struct ChartData
{
    QString title;
    QStringList categories;
    QList<QList<double>> values; // per series, one value per category
    const Chart *chart = nullptr;
};

enum class ItemKind { Heading, ColumnHeader, GroupHeader, Row, GroupFooter, Totals, Empty, Chart };

// One band of a page; y and height in points from the page's top.
struct Item
{
    ItemKind kind;
    int section = 0;
    double y = 0;
    double height = 0;
    int index = -1; // Row: row of the section's table; Chart: index into charts
    QString text; // heading, group caption, summary label, empty text
    QStringList cells; // summary values per column
};

struct Page
{
    QList<Item> items;
};

// Page metrics in points (1/72 inch).
struct Metrics
{
    double margin = 42;
    double titleBlock = 62;
    double runningHeader = 28;
    double footer = 26;
    double heading = 24;
    double columnHeader = 18;
    double row = 13.5;
    double groupHeader = 21;
    double groupFooter = 24;
    double totals = 24;
    double empty = 26;
    double chartGap = 14;
};

class Document
{
public:
    Template tpl;
    QList<Table> tables; // one per section
    QList<QList<QList<int>>> columnFields; // per section, per column: the field indexes shown
    QList<ChartData> charts;
    QList<Page> pages;
    QHash<QString, double> parameters;
    QDate printed;
    QSizeF pageSize; // points
    Metrics metrics;

    int pageCount() const { return int(pages.size()); }
    QString subtitle() const;
    // The text a data cell shows.
    QString cellText(int section, int column, int row) const;
    // Content width in points and the left edge and width of each column of a section.
    QList<std::pair<double, double>> columnSpans(int section) const;
};

// Reads and lays out; on failure nothing and a German description in *error.
std::unique_ptr<Document> build(
    const Template &tpl, const QSqlDatabase &db, const QDate &printed, QString *error);

// Paints one page with its top-left corner at the painter's origin, `scale` device
// units per point.
void paintPage(QPainter &painter, const Document &doc, int page, double scale);

// True when a query of the old dialect only reads: a SELECT or a table's name.
// The read-only connection stops whatever gets past this.
bool isReadingStatement(const QString &query);

} // namespace report
