#pragma once
// The report engine: runs a template's queries on a read-only connection, lays
// the result out in pages and paints a page with QPainter, the same code for
// the preview, the printer and PDF.

#include "core/reportformat.h"
#include "core/reporttemplate.h"
#include "core/result.h"

#include <QCache>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QImage>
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
    int section = -1; // the template section whose chart this is
    // The value axis runs from 0 to axisTop in steps of axisStep, the same for every
    // chart of a section, so that the bars of different years compare.
    double axisTop = 1;
    double axisStep = 1;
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
    double cellPadding = 3.5; // left and right inside a cell
};

// The type of a table's bands; a section too narrow for its values sets all of them
// a step smaller (Document::typeScale).
struct Type
{
    double points;
    bool bold;
};
inline constexpr Type cellType {8.5, false};
inline constexpr Type headerType {8, true};
inline constexpr Type footerType {8.5, true};
inline constexpr Type totalsType {9, true};

// The reports' family at a size in points of the device the painter draws on.
QFont reportFont(double pointSize, bool bold, bool italic = false);
// The width in points of a text set in the reports' family.
double textWidth(const QString &text, double points, bool bold);

class Document
{
public:
    Document() = default;
    // Charts and items refer to the template and to each other by index; a document stays
    // where it was built.
    Q_DISABLE_COPY_MOVE(Document)

    Template tpl;
    QList<Table> tables; // one per section
    QList<QList<QList<int>>> columnFields; // per section, per column: the field indexes shown
    QList<ChartData> charts;
    QList<Page> pages;
    QHash<QString, double> parameters;
    QDate printed;
    QSizeF pageSize; // points
    Metrics metrics;

    // Per section: the left edge and width of each column in points, measured so that
    // every value fits, and the factor applied to the type sizes of the section.
    QList<QList<std::pair<double, double>>> spans;
    QList<double> typeScale;

    int pageCount() const { return int(pages.size()); }
    QString subtitle() const;
    // The text a data cell shows.
    QString cellText(int section, int column, int row) const;
    const QList<std::pair<double, double>> &columnSpans(int section) const { return spans[section]; }
    double points(int section, Type type) const { return type.points * typeScale.value(section, 1.0); }
    const Chart &chartOf(int chart) const { return *tpl.sections[charts[chart].section].chart; }

    // A chart as a picture this many pixels wide, drawn once per size and kept.
    QImage chartImage(int chart, const QSizeF &points, double pixelsPerPoint) const;
    int chartRenders() const { return m_chartRenders; }

private:
    mutable QCache<quint64, QImage> m_chartImages {256 * 1024}; // cost in KiB
    mutable int m_chartRenders = 0;
};

// Why a report could not be made: the diary's kind, naming the diary's file (its text is
// made by diary::failureText, ui/failuretext.h), or else the template's fault in German.
// Reads and lays out.
Expected<std::unique_ptr<Document>, BuildFault> build(
    const Template &tpl, const QSqlDatabase &db, const QDate &printed);

// Measures every table's values and sets its columns' spans and type scale.
void fitColumns(Document &doc);
// Reads a chart section's rows into its charts (one per year, or one), with one value
// axis for all of them.
void buildCharts(Document &doc, int section);

// Paints one page with its top-left corner at the painter's origin, `scale` device
// units per point.
void paintPage(QPainter &painter, const Document &doc, int page, double scale);

// True when a query of the old dialect only reads: a SELECT or a table's name.
// The read-only connection stops whatever gets past this.
bool isReadingStatement(const QString &query);

} // namespace report
