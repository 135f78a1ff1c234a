/*
 * Turns the JSON text of a report template into a Template, or into the first fault met.
 * parseTemplate is the way in and walks down from the top object through parameters and sections
 * to columns, group, totals and chart. Each object's keys are checked before its values are read
 * through str, num and arrayOf, which decide what a missing or mistyped value means. Faults travel
 * as thrown TemplateFault objects and are caught only in parseTemplate, so the helpers must run
 * inside its try block. A section's columns are read before its group and totals, because summary
 * cells are resolved to column indexes.
 */
#include "core/reporttemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace report {

namespace {

using Kind = TemplateFault::Kind;
using Place = TemplateFault::Place;

// The array under a key, const: a range-for over it reads without detaching.
const QJsonArray arrayOf(const QJsonObject &o, const QString &key)
{
    // A missing key and a value that is no array both give an empty array, so a caller's check for
    // emptiness covers both.
    return o.value(key).toArray();
}

// Thrown at the first fault, caught where parseTemplate answers.
[[noreturn]] void refuse(Kind kind, const QString &name = {}, Place place = Place::Template)
{
    TemplateFault fault;
    fault.kind = kind;
    fault.name = name;
    fault.place = place;
    throw fault;
}

// Missing and null both come back as an empty string, so callers need only isEmpty to see that a
// text was not given. A number or boolean is refused instead of quietly turning into an empty
// text.
QString str(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isUndefined() && !v.isNull() && !v.isString())
        refuse(Kind::NotText, key);
    return v.toString();
}

// A misspelt key would silently fall back to a default: every key must be one the engine reads.
void checkKeys(const QJsonObject &o, const QStringList &known, Place where)
{
    // The comparison heeds case: "Title" is refused where "title" is known. A key added to a parse
    // function must also enter its list here, or templates using it are refused.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!known.contains(it.key()))
            refuse(Kind::UnknownKey, it.key(), where);
    }
}

// The fallback stands in only for a missing or null value. A number written as text, such as "12",
// is refused, not converted.
double num(const QJsonObject &o, const QString &key, double fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        refuse(Kind::NotNumber, key);
    return v.toDouble();
}

// The fallback comes from the caller because a column's default depends on its format. refuse does
// not return, so no path runs off the end.
Align alignOf(const QString &text, Align fallback)
{
    if (text.isEmpty())
        return fallback;
    if (text == u"left"_s)
        return Align::Left;
    if (text == u"right"_s)
        return Align::Right;
    if (text == u"center"_s)
        return Align::Center;
    refuse(Kind::UnknownAlignment, text);
}

// Only the first character decides: "0.0" and "##.0" count as patterns, ".0" does not. parseColumn
// also uses the answer to choose the default alignment.
bool isNumberFormat(const QString &format)
{
    return !format.isEmpty() && (format.front() == u'#' || format.front() == u'0');
}

// An empty format passes, since it means that none was given; what then applies is up to the
// caller.
void checkFormat(const QString &format)
{
    static const QStringList known
        = {u"text"_s, u"date"_s, u"weekday"_s, u"month"_s, u"monthYear"_s, u"h:mm"_s, u"general"_s};
    if (!format.isEmpty() && !known.contains(format) && !isNumberFormat(format))
        refuse(Kind::UnknownFormat, format);
}

Column parseColumn(const QJsonObject &o)
{
    checkKeys(o,
        {u"field"_s, u"header"_s, u"format"_s, u"width"_s, u"align"_s, u"suffix"_s, u"scale"_s, u"range"_s},
        Place::Column);
    Column c;
    c.field = str(o, u"field"_s);
    c.header = str(o, u"header"_s);
    c.format = str(o, u"format"_s);
    checkFormat(c.format);
    c.width = num(o, u"width"_s, 10);
    // The width is a relative share of the line, so zero or less has no meaning. A column that
    // names no width gets 10 and passes.
    if (c.width <= 0)
        refuse(Kind::NoWidth, c.header);
    // Without an "align", a column with "0.0" or "h:mm" goes right and one with "date" or no
    // format goes left; an alignment in the template wins over both.
    c.align = alignOf(
        str(o, u"align"_s), isNumberFormat(c.format) || c.format == u"h:mm"_s ? Align::Right : Align::Left);
    c.suffix = str(o, u"suffix"_s);
    c.scale = str(o, u"scale"_s);
    for (const auto &v : arrayOf(o, u"range"_s))
        c.range << v.toString();
    // An empty list counts as no range, so the field check below then applies; one name or three
    // are refused.
    if (!c.range.isEmpty() && c.range.size() != 2)
        refuse(Kind::RangeNotTwoFields);
    if (c.field.isEmpty() && c.range.isEmpty())
        refuse(Kind::ColumnWithoutField, c.header);
    return c;
}

// Resolves a summary cell's column, given as a zero-based index or as a name, ignoring case. All
// fields are tried before any header: if column 0 has the header "km" and column 1 the field "km",
// the name "km" gives 1.
int columnIndex(const QList<Column> &columns, const QJsonValue &ref)
{
    if (ref.isDouble()) {
        // A number that is not whole, such as 1.5, yields -1 and so fails the range check like an
        // index past the end.
        const int i = ref.toInt(-1);
        if (i >= 0 && i < columns.size())
            return i;
    } else {
        const QString name = ref.toString();
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].field.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].header.compare(name, Qt::CaseInsensitive) == 0)
                return i;
    }
    refuse(Kind::UnknownColumn, ref.isDouble() ? QString::number(ref.toInt()) : ref.toString());
}

// Serves both a group's footer and a section's totals. The columns must be complete by now, as the
// cells keep indexes into that list.
Summary parseSummary(const QJsonObject &o, const QList<Column> &columns)
{
    static const QList<std::pair<QString, Aggregate>> aggregates
        = {{u"count"_s, Aggregate::Count}, {u"sum"_s, Aggregate::Sum}, {u"avg"_s, Aggregate::Avg},
            {u"min"_s, Aggregate::Min}, {u"max"_s, Aggregate::Max}, {u"ratio"_s, Aggregate::Ratio}};
    checkKeys(o, {u"label"_s, u"cells"_s}, Place::Totals);
    Summary s;
    s.label = str(o, u"label"_s);
    for (const auto &v : arrayOf(o, u"cells"_s)) {
        const QJsonObject c = v.toObject();
        checkKeys(c,
            {u"column"_s, u"aggregate"_s, u"field"_s, u"denominator"_s, u"factor"_s, u"format"_s, u"prefix"_s,
                u"suffix"_s, u"suffixOne"_s},
            Place::TotalsCell);
        SummaryCell cell;
        cell.column = columnIndex(columns, c.value(u"column"_s));
        const QString kind = str(c, u"aggregate"_s);
        auto it = std::find_if(
            aggregates.begin(), aggregates.end(), [&](const auto &a) { return a.first == kind; });
        // There is no default aggregate: a cell without one gives an empty name, which is not in
        // the table and is refused.
        if (it == aggregates.end())
            refuse(Kind::UnknownAggregate, kind);
        cell.aggregate = it->second;
        cell.field = str(c, u"field"_s);
        // A count without a field counts every row; with one, the rows where it is filled.
        if (cell.field.isEmpty() && cell.aggregate != Aggregate::Count)
            cell.field = columns[cell.column].field;
        cell.denominator = str(c, u"denominator"_s);
        // The field of a ratio may fall back to the column's own, but its denominator has no such
        // source and must be named.
        if (cell.aggregate == Aggregate::Ratio && cell.denominator.isEmpty())
            refuse(Kind::RatioWithoutDenominator);
        cell.factor = num(c, u"factor"_s, 1);
        cell.format = str(c, u"format"_s);
        checkFormat(cell.format);
        if (cell.format.isEmpty())
            cell.format = u"0"_s;
        cell.prefix = str(c, u"prefix"_s);
        cell.suffix = str(c, u"suffix"_s);
        // Asks for the key, not for a non-empty text: an explicit "" prints the value 1 without a
        // suffix, while a missing key takes the ordinary suffix.
        cell.suffixOne = c.contains(u"suffixOne"_s) ? str(c, u"suffixOne"_s) : cell.suffix;
        s.cells << cell;
    }
    return s;
}

Chart parseChart(const QJsonObject &o)
{
    checkKeys(o,
        {u"title"_s, u"category"_s, u"categoryFormat"_s, u"byYear"_s, u"last"_s, u"stacked"_s, u"axisTitle"_s,
            u"height"_s, u"series"_s},
        Place::Chart);
    Chart c;
    c.title = str(o, u"title"_s);
    c.category = str(o, u"category"_s);
    c.categoryFormat = str(o, u"categoryFormat"_s);
    checkFormat(c.categoryFormat);
    c.byYear = o.value(u"byYear"_s).toBool();
    // The fraction is cut off, so 5.9 keeps 5 categories; 0, the default, keeps all.
    c.last = int(num(o, u"last"_s, 0));
    c.stacked = o.value(u"stacked"_s).toBool();
    c.axisTitle = str(o, u"axisTitle"_s);
    c.height = num(o, u"height"_s, 250);
    for (const auto &v : arrayOf(o, u"series"_s)) {
        const QJsonObject s = v.toObject();
        checkKeys(s, {u"field"_s, u"label"_s, u"color"_s}, Place::Series);
        c.series << Series {str(s, u"field"_s), str(s, u"label"_s), str(s, u"color"_s)};
    }
    // Both are needed for a bar, its name and its value, so one kind of fault covers either lack.
    if (c.category.isEmpty() || c.series.isEmpty())
        refuse(Kind::ChartWithoutSeries);
    if (c.height < minChartHeight)
        refuse(Kind::ChartTooLow);
    return c;
}

Section parseSection(const QJsonObject &o)
{
    checkKeys(o,
        {u"heading"_s, u"query"_s, u"data"_s, u"columns"_s, u"group"_s, u"totals"_s, u"empty"_s, u"chart"_s,
            u"newPage"_s},
        Place::Section);
    Section s;
    s.heading = str(o, u"heading"_s);
    s.query = str(o, u"query"_s);
    s.emptyText = str(o, u"empty"_s);
    s.newPage = o.value(u"newPage"_s).toBool();
    if (o.contains(u"data"_s)) {
        const QJsonObject data = o.value(u"data"_s).toObject();
        checkKeys(data, {u"fields"_s, u"rows"_s}, Place::FixedRows);
        // The field names must be read before the rows, since each row's length is compared with
        // their number.
        for (const auto &f : arrayOf(data, u"fields"_s))
            s.dataFields << f.toString();
        for (const auto &r : arrayOf(data, u"rows"_s)) {
            const QVariantList row = r.toArray().toVariantList();
            if (row.size() != s.dataFields.size()) {
                // Filled in by hand because refuse carries no numbers: three values under two
                // fields give number 3 and expected 2.
                TemplateFault fault;
                fault.kind = Kind::FixedRowSize;
                fault.number = row.size();
                fault.expected = s.dataFields.size();
                throw fault;
            }
            s.dataRows << row;
        }
    }
    // Equal emptiness means both sources or neither; exactly one must supply the rows. A "data"
    // object without fields counts as none.
    if (s.query.isEmpty() == s.dataFields.isEmpty())
        refuse(Kind::NeitherQueryNorRows);
    // A chart takes the place of the table, so the section is complete here and needs no columns.
    if (o.contains(u"chart"_s)) {
        s.chart = parseChart(o.value(u"chart"_s).toObject());
        return s;
    }
    for (const auto &v : arrayOf(o, u"columns"_s))
        s.columns << parseColumn(v.toObject());
    if (s.columns.isEmpty())
        refuse(Kind::NoColumns);
    if (o.contains(u"group"_s)) {
        const QJsonObject g = o.value(u"group"_s).toObject();
        checkKeys(g, {u"field"_s, u"by"_s, u"header"_s, u"keepTogether"_s, u"footer"_s}, Place::Group);
        Group group;
        group.field = str(g, u"field"_s);
        const QString by = str(g, u"by"_s);
        // An unknown word lands on Value for the moment, but the check that follows refuses it,
        // leaving Value for "value" and for a missing "by".
        group.by = by == u"month"_s ? GroupBy::Month : by == u"year"_s ? GroupBy::Year : GroupBy::Value;
        if (!by.isEmpty() && by != u"month"_s && by != u"year"_s && by != u"value"_s)
            refuse(Kind::UnknownGrouping, by);
        group.header = str(g, u"header"_s);
        group.keepTogether = g.value(u"keepTogether"_s).toBool();
        if (g.contains(u"footer"_s))
            group.footer = parseSummary(g.value(u"footer"_s).toObject(), s.columns);
        if (group.field.isEmpty())
            refuse(Kind::GroupWithoutField);
        s.group = group;
    }
    if (o.contains(u"totals"_s))
        s.totals = parseSummary(o.value(u"totals"_s).toObject(), s.columns);
    return s;
}

} // namespace

Expected<Template, TemplateFault> parseTemplate(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // The fault keeps its initial kind, NotJson; only the offset and the parser's error are added.
    if (doc.isNull()) {
        TemplateFault fault;
        fault.number = parseError.offset;
        fault.jsonError = parseError.error;
        return Unexpected(fault);
    }
    if (!doc.isObject()) {
        TemplateFault fault;
        fault.kind = Kind::NotAnObject;
        return Unexpected(fault);
    }
    // The whole walk stays inside this block, so a fault thrown at any depth becomes the returned
    // error and the half-built Template is dropped.
    try {
        const QJsonObject o = doc.object();
        checkKeys(o, {u"title"_s, u"subtitle"_s, u"orientation"_s, u"parameters"_s, u"sections"_s},
            Place::Template);
        Template t;
        t.title = str(o, u"title"_s);
        t.subtitle = str(o, u"subtitle"_s);
        const QString orientation = str(o, u"orientation"_s);
        // A missing orientation passes and means portrait, as landscape is set only by its own
        // word.
        if (!orientation.isEmpty() && orientation != u"portrait"_s && orientation != u"landscape"_s)
            refuse(Kind::UnknownOrientation, orientation);
        t.landscape = orientation == u"landscape"_s;
        for (const auto &v : arrayOf(o, u"parameters"_s)) {
            const QJsonObject p = v.toObject();
            checkKeys(p, {u"name"_s, u"query"_s, u"default"_s}, Place::Parameter);
            t.parameters << Parameter {str(p, u"name"_s), str(p, u"query"_s), num(p, u"default"_s, 0)};
        }
        for (const auto &v : arrayOf(o, u"sections"_s))
            t.sections << parseSection(v.toObject());
        // Checked after the sections are parsed, so a fault inside a section is told before a
        // missing title.
        if (t.title.isEmpty())
            refuse(Kind::NoTitle);
        if (t.sections.isEmpty())
            refuse(Kind::NoSection);
        return t;
    } catch (const TemplateFault &fault) {
        return Unexpected(fault);
    }
}

} // namespace report
