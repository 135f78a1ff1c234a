#pragma once
// A report template (*.rpt): JSON naming the title, the read-only queries, the
// columns with headers and formats, grouping with subtotals, grand totals and
// optional bar charts (described for template writers in reports/README.md). Keys:
//   title, subtitle, orientation ("portrait"/"landscape"), parameters [{name, query, default}],
//   sections [{heading, query | data {fields, rows}, newPage, empty,
//              columns [{field | range [from, to], header, format, width, align, suffix, scale}],
//              group {field, by ("value"/"month"/"year"), header, keepTogether, footer},
//              totals {label, cells [{column, aggregate, field, denominator, factor, format,
//                                     prefix, suffix, suffixOne}]},
//              chart {title, category, categoryFormat, byYear, last, stacked, axisTitle, height,
//                     series [{field, label, color}]}}]

#include "core/result.h"

#include <QByteArray>
#include <QJsonParseError>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace report {

enum class Align { Left, Right, Center };

struct Column
{
    QString field; // the query's field shown (looked up without regard to case)
    QString header;
    QString format; // "text", "date", "weekday", "month", "monthYear", "h:mm", or a number pattern
    double width = 10; // relative share of the line
    Align align = Align::Left;
    QString suffix; // printed after a non-empty value (" %")
    QStringList range; // two fields shown as "from–to" instead of `field`
    QString scale; // a parameter the range values are multiplied with
};

enum class Aggregate { Count, Sum, Avg, Min, Max, Ratio };

// One value of a subtotal or grand-total line, printed under one column.
struct SummaryCell
{
    int column = 0; // index into the section's columns
    Aggregate aggregate = Aggregate::Sum;
    QString field; // aggregated field (the column's); Count: counts rows where it is filled
    QString denominator; // Ratio: sum(field) / sum(denominator) over rows holding both
    double factor = 1;
    QString format; // as Column::format; "0" when empty
    QString prefix;
    QString suffix;
    QString suffixOne; // in place of the suffix when the value is 1 (" Fahrt")
};

struct Summary
{
    QString label; // "{group}" stands for the group's caption
    QList<SummaryCell> cells;
};

enum class GroupBy { Value, Month, Year };

struct Group
{
    QString field;
    GroupBy by = GroupBy::Value;
    QString header; // "{group}" stands for the caption; empty: the caption alone
    std::optional<Summary> footer;
    bool keepTogether = false; // a group that fits on one page is not split
};

struct Series
{
    QString field;
    QString label;
    QString color; // as written ("#2f5d8a", "steelblue"); the painter reads it, blue when unknown
};

struct Chart
{
    QString title; // "{group}" stands for the year when split by year
    QString category; // field naming each bar
    QString categoryFormat; // as Column::format
    bool byYear = false; // one chart per year with the twelve months (category "YYYY-MM")
    int last = 0; // only the last n categories (0: all)
    bool stacked = false;
    QString axisTitle;
    QList<Series> series;
    double height = 250; // points
};

struct Section
{
    QString heading;
    QString query; // old dialect or SQLite; read only
    QStringList dataFields; // fixed rows instead of a query
    QList<QVariantList> dataRows;
    QList<Column> columns;
    std::optional<Group> group;
    std::optional<Summary> totals;
    QString emptyText;
    std::optional<Chart> chart; // a chart section instead of a table
    bool newPage = false;
};

// A number looked up once before the sections are read (a maximum pulse).
struct Parameter
{
    QString name;
    QString query;
    double fallback = 0;
};

struct Template
{
    QString title;
    QString subtitle; // "{Name}" stands for a parameter's value
    bool landscape = false;
    QList<Parameter> parameters;
    QList<Section> sections;
};

// A chart is at least this many points high.
inline constexpr double minChartHeight = 60;

// Why a template was refused: the kind of fault and what its text names
// (templateFaultText, ui/failuretext.h, makes the text the template's author reads).
struct TemplateFault
{
    enum class Kind {
        NotJson, // `number`: the offset where the JSON fails, `jsonError`: how it fails
        NotAnObject, // JSON, but no object at the top
        NotText, // `name`: the key whose value is no text
        NotNumber, // `name`: the key whose value is no number
        UnknownKey, // `name`: a key the engine does not read, `place`: where it stands
        UnknownOrientation, // `name`: the template's orientation
        UnknownAlignment, // `name`: a column's alignment
        UnknownFormat, // `name`: a column's, sum's or chart category's format
        NoWidth, // `name`: the header of a column of width 0 or less
        RangeNotTwoFields, // a column's range names other than two fields
        ColumnWithoutField, // `name`: the header of a column with neither field nor range
        UnknownColumn, // `name`: a sum's column, by field, header or index
        UnknownAggregate, // `name`: the aggregate asked for
        RatioWithoutDenominator, // a ratio without its denominator
        ChartWithoutSeries, // a chart without category or without series
        ChartTooLow, // a chart lower than minChartHeight
        FixedRowSize, // `number`: the values of a fixed row, `expected`: the fields named
        NeitherQueryNorRows, // a section with both a query and fixed rows, or neither
        NoColumns, // a table section without columns
        UnknownGrouping, // `name`: the grouping's "by"
        GroupWithoutField, // a grouping without field
        NoTitle, // the template names no title
        NoSection, // the template has no section
    };
    // The object an unknown key stands in.
    enum class Place {
        Template,
        Parameter,
        Section,
        FixedRows,
        Column,
        Group,
        Totals,
        TotalsCell,
        Chart,
        Series
    };

    Kind kind = Kind::NotJson;
    QString name;
    Place place = Place::Template;
    qint64 number = 0;
    qint64 expected = 0;
    QJsonParseError::ParseError jsonError = QJsonParseError::NoError;

    bool operator==(const TemplateFault &) const = default;
};

// Parses a template, or tells the first fault found.
Expected<Template, TemplateFault> parseTemplate(const QByteArray &json);

// Why a parsed template could not be made into a report (report::build): the kind and what
// its text names (buildFaultText, ui/failuretext.h, makes the text).
struct BuildFault
{
    enum class Kind {
        Diary, // the diary failed a query: `diary` says why, `path` is the diary's file
        Writes, // a query of the template would change the database
        NotOpen, // the template reads the diary, which is not open
        QueryFails, // a query of the template itself cannot be run
        MissingField, // `name`: a field the template uses and its query does not give
        UnsetValue, // `name`: a value the template scales by and does not determine
    };
    BuildFault(Kind kind = Kind::QueryFails, diary::Failure diary = diary::Failure::None, QString path = {},
        QString name = {})
        : kind(kind)
        , diary(diary)
        , path(std::move(path))
        , name(std::move(name))
    { }

    Kind kind;
    diary::Failure diary;
    QString path;
    QString name;

    bool operator==(const BuildFault &) const = default;
};

} // namespace report
