/*
 * Turns a report template and a database into a paged document. The parameters are settled first,
 * then every section's rows are read and its field names resolved, so a fault ends the build
 * before any page exists. Table sections become a flat list of bands with their sums already
 * computed, which is then broken into pages; chart sections put their charts directly on the
 * pages. Both advance one shared vertical position on the last page. Column widths come last,
 * because they are measured from the summary texts already placed.
 */
#include "report/reportengine.h"
#include "core/reportformat.h"

#include "core/jetsql.h"
#include "core/regional.h"
#include "core/schema.h"
#include "data/failure.h"
#include "data/rowreader.h"

#include <QPageSize>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace report {

// Compares without regard to case, so a template may spell a field differently from the query. Of
// two fields with the same name the first wins; -1 means there is none.
int Table::indexOf(const QString &field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// The key is cut from the value's text, which must begin with year and month: "2024-05-17" gives
// "2024-05" by month and "2024" by year. Rows belong to one group as long as their keys are equal.
QString groupKey(const QVariant &value, GroupBy by)
{
    QString text = value.toString();
    switch (by) {
    case GroupBy::Month:
        return text.left(7);
    case GroupBy::Year:
        return text.left(4);
    case GroupBy::Value:
        break;
    }
    return text;
}

// The printed counterpart of groupKey. A null or empty value gets a wording of its own, since its
// heading would otherwise be blank.
QString groupCaption(const QVariant &value, GroupBy by)
{
    if (value.isNull() || value.toString().isEmpty())
        return u"ohne Angabe"_s;
    switch (by) {
    case GroupBy::Month:
        return formatValue(value, u"monthYear"_s);
    case GroupBy::Year:
        return value.toString().left(4);
    case GroupBy::Value:
        break;
    }
    return formatValue(value, {});
}

// Running figures of one summary cell. `rows` counts the rows that have something in the field,
// `n` only those that read as a number, so a text value raises the count but not the divisor of
// the average.
struct Accumulator
{
    int rows = 0;
    int n = 0;
    double sum = 0;
    // Starting at the infinities lets the first number replace both bounds; cells() reads them
    // only when `n` is above 0.
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    // Numerator and denominator of a ratio are summed apart from `sum`, because they take in only
    // rows where both are usable.
    double num = 0;
    double den = 0;
};

// The field indexes one summary cell reads.
struct CellFields
{
    int field = -1;
    int denominator = -1;
};

// Adds up the cells of one summary row by row. The cells, their field indexes and their
// accumulators run in parallel, so index i means the same cell in all three lists.
class Summer
{
public:
    // The summary is held by reference and must outlive the object; tableLines passes one from the
    // document's own template.
    Summer(const Summary &summary, const QList<CellFields> &fields)
        : m_summary(summary)
        , m_fields(fields.begin(), fields.end())
        , m_acc(summary.cells.size())
    { }

    void add(const QVariantList &row)
    {
        for (size_t i = 0; i < m_acc.size(); ++i) {
            Accumulator &a = m_acc[i];
            const CellFields &f = m_fields[i];
            // A cell without a field counts every row; one with a field skips rows where it is
            // empty.
            if (f.field < 0 || !isEmptyValue(row[f.field]))
                ++a.rows;
            const auto value = f.field >= 0 ? numberOf(row[f.field]) : std::nullopt;
            if (value) {
                ++a.n;
                a.sum += *value;
                a.min = std::min(a.min, *value);
                a.max = std::max(a.max, *value);
            }
            if (f.denominator >= 0) {
                const auto den = numberOf(row[f.denominator]);
                // A row enters the ratio whole or not at all. A distance without a time would
                // otherwise raise the numerator alone, and a denominator of 0 or less is left out
                // as well.
                if (value && den && *den > 0) {
                    a.num += *value;
                    a.den += *den;
                }
            }
        }
    }

    void reset() { std::fill(m_acc.begin(), m_acc.end(), Accumulator()); }

    // The texts per column; columns without a value stay empty.
    QStringList cells(int columns) const
    {
        QStringList out(columns);
        for (qsizetype i = 0; i < qsizetype(m_acc.size()); ++i) {
            const SummaryCell &cell = m_summary.cells[i];
            const Accumulator &a = m_acc[i];
            std::optional<double> v;
            // Count and Sum have a value even when no number was seen, namely 0. The others stay
            // unset then, so their cell remains empty instead of showing an infinity or a division
            // by zero.
            switch (cell.aggregate) {
            case Aggregate::Count:
                v = a.rows;
                break;
            case Aggregate::Sum:
                v = a.sum;
                break;
            case Aggregate::Avg:
                if (a.n > 0)
                    v = a.sum / a.n;
                break;
            case Aggregate::Min:
                if (a.n > 0)
                    v = a.min;
                break;
            case Aggregate::Max:
                if (a.n > 0)
                    v = a.max;
                break;
            case Aggregate::Ratio:
                // A quotient of sums, not a mean of quotients: rows of 100 over 4 and 20 over 1
                // give 120 / 5 = 24, where the mean of 25 and 20 would be 22.5.
                if (a.den > 0)
                    v = a.num / a.den;
                break;
            }
            if (!v)
                continue;
            const QString text = formatValue(*v * cell.factor, cell.format);
            // Prefix and suffix go only with a text, so a value formatted to nothing leaves no
            // stray unit. The singular suffix depends on the scaled value before formatting, which
            // must be exactly 1.
            if (!text.isEmpty())
                out[cell.column]
                    = cell.prefix + text + (*v * cell.factor == 1 ? cell.suffixOne : cell.suffix);
        }
        return out;
    }

private:
    const Summary &m_summary;
    std::vector<CellFields> m_fields;
    std::vector<Accumulator> m_acc;
};

// One band of a table before it is placed on a page, with the rules that keep it
// beside its neighbours.
struct Line
{
    ItemKind kind;
    double height;
    // For a row this is its index in the section's table; bands that carry their own text keep -1.
    int index = -1;
    QString text = {};
    QStringList cells = {};
    double gapBefore = 0;
    double room = 0; // the height that must be free before the line starts (0: its own)
    bool keepWithNext = false; // headings: never the last line of a page
    bool keepWithPrevious = false; // footers: never the first line of a page
    QString group = {}; // the heading of the group the line belongs to, repeated on a new page
};

// Carries one build from reading to layout. It writes straight into the caller's document, and its
// position fields mean something only after the first newPage().
class Builder
{
public:
    Builder(Document &doc, const QSqlDatabase &db)
        : d(doc)
        , m_db(db)
    { }

    Expected<void, BuildFault> run();

private:
    Expected<void, BuildFault> read(const Section &section, Table &table) const;
    Unexpected<BuildFault> queryFailure(const QSqlError &error) const;
    Expected<void, BuildFault> resolveFields(int s);
    QList<Line> tableLines(int s) const;
    void place(int s, const QList<Line> &lines);
    void layoutTable(int s);
    void layoutChart(int s);
    void newPage();
    void add(ItemKind kind, int section, double height, int index = -1, const QString &text = {},
        const QStringList &cells = {});
    // The small tolerance keeps accumulated rounding from pushing a line that fits exactly to the
    // next page.
    bool fits(double height) const { return m_y + height <= m_bottom + 0.01; }
    void continuePage(int s, const QString &group);

    Document &d;
    QSqlDatabase m_db;
    // The top of the next item on the last page, and below it the limit above the footer; both are
    // set anew by newPage().
    double m_y = 0;
    double m_bottom = 0;
};

// A diary that fails is told by its kind; anything else is the template's own query at fault.
Unexpected<BuildFault> Builder::queryFailure(const QSqlError &error) const
{
    // Only a failure of a known kind carries the database name along; a fault of the query itself
    // has no use for it.
    const diary::Failure failure = diary::failureOf(error);
    if (failure == diary::Failure::Other)
        return Unexpected(BuildFault {BuildFault::Kind::QueryFails});
    return Unexpected(BuildFault {BuildFault::Kind::Diary, failure, m_db.databaseName()});
}

Expected<void, BuildFault> Builder::read(const Section &section, Table &table) const
{
    // A section without a query brings its rows in the template and needs no open database.
    if (section.query.isEmpty()) {
        table.fields = section.dataFields;
        table.rows = section.dataRows;
        return {};
    }
    const QString sql = jetsql::toSqlite(section.query);
    // The statement is checked as the template wrote it, before anything is run, and a refusal
    // takes precedence over a database that is not open.
    if (!isReadingStatement(section.query))
        return Unexpected(BuildFault {BuildFault::Kind::Writes});
    if (!m_db.isOpen())
        return Unexpected(BuildFault {BuildFault::Kind::NotOpen});
    RowReader q(m_db, sql);
    if (!q.isActive())
        return queryFailure(q.lastError());
    table.fields = q.columnNames();
    const int n = q.columnCount();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        table.rows << std::move(row);
    }
    // next() returns false at the end of the rows and on an error alike. Without this check, a
    // read that broke off halfway would pass for a complete table.
    if (q.lastError().isValid())
        return queryFailure(q.lastError());
    return {};
}

// The first field the section's query lacks, or else the first value a column scales by that
// is not determined, is the fault.
Expected<void, BuildFault> Builder::resolveFields(int s)
{
    const Section &section = d.tpl.sections[s];
    const Table &table = d.tables[s];
    std::optional<BuildFault> fault;
    // Keeps the first fault and goes on, so the code below needs no check after each field. An
    // index of -1 may be stored meanwhile, but the fault returned at the end stops the build
    // before anyone uses it.
    auto need = [&](const QString &field) {
        const int i = table.indexOf(field);
        if (i < 0 && !fault)
            fault = BuildFault {BuildFault::Kind::MissingField, diary::Failure::None, {}, field};
        return i;
    };
    QList<QList<int>> columns;
    for (const Column &c : section.columns) {
        // One index for a plain column, two for a range, in the order from and to; cellText relies
        // on this shape.
        QList<int> fields;
        if (c.range.isEmpty())
            fields << need(c.field);
        else
            fields << need(c.range[0]) << need(c.range[1]);
        // run() enters each parameter before the first section is resolved, so a name absent here
        // is one the template never declared.
        if (!c.scale.isEmpty() && !d.parameters.contains(c.scale) && !fault)
            fault = BuildFault {BuildFault::Kind::UnsetValue, diary::Failure::None, {}, c.scale};
        columns << fields;
    }
    d.columnFields[s] = columns;
    if (section.group)
        need(section.group->field);
    // The totals and the group footer are optional independently of each other, and both are
    // checked in the same way.
    for (const auto &summary : {section.totals, section.group ? section.group->footer : std::nullopt})
        if (summary)
            for (const SummaryCell &cell : summary->cells) {
                if (!cell.field.isEmpty())
                    need(cell.field);
                if (!cell.denominator.isEmpty())
                    need(cell.denominator);
            }
    if (section.chart) {
        need(section.chart->category);
        for (const Series &series : section.chart->series)
            need(series.field);
    }
    if (fault)
        return Unexpected(*fault);
    return {};
}

// Gives the indexes in the order of the summary's cells, as Summer expects. A cell that names no
// field gets -1; names that are given but unknown were refused by resolveFields.
QList<CellFields> cellFields(const Summary &summary, const Table &table)
{
    QList<CellFields> out;
    for (const SummaryCell &cell : summary.cells)
        out << CellFields {
            table.indexOf(cell.field), cell.denominator.isEmpty() ? -1 : table.indexOf(cell.denominator)};
    return out;
}

void Builder::newPage()
{
    const Metrics &m = d.metrics;
    d.pages.append(Page());
    // The page is appended before it is counted, so a size of 1 means the first page, which leaves
    // room for the title block instead of the running header.
    m_y = m.margin + (d.pages.size() == 1 ? m.titleBlock : m.runningHeader);
    m_bottom = d.pageSize.height() - m.margin - m.footer;
}

// Places an item at the current position of the last page and moves down by its height. It does
// not ask whether the item fits; that is up to the caller.
void Builder::add(
    ItemKind kind, int section, double height, int index, const QString &text, const QStringList &cells)
{
    d.pages.last().items.append(Item {kind, section, m_y, height, index, text, cells});
    m_y += height;
}

// Starts a page in the middle of a table. The repeated headers are items of the page but not lines
// of the section, so place() never takes them back.
void Builder::continuePage(int s, const QString &group)
{
    newPage();
    add(ItemKind::ColumnHeader, s, d.metrics.columnHeader);
    if (!group.isEmpty())
        add(ItemKind::GroupHeader, s, d.metrics.groupHeader, -1, group + u" (Fortsetzung)"_s);
}

// The bands of a table section in order, sums computed, not yet on pages.
QList<Line> Builder::tableLines(int s) const
{
    const Metrics &m = d.metrics;
    const Section &section = d.tpl.sections[s];
    const Table &table = d.tables[s];
    const int columns = int(section.columns.size());
    QList<Line> lines;
    if (!section.heading.isEmpty())
        lines << Line {
            .kind = ItemKind::Heading, .height = m.heading, .text = section.heading, .keepWithNext = true};
    lines << Line {.kind = ItemKind::ColumnHeader, .height = m.columnHeader, .keepWithNext = true};
    if (table.rows.isEmpty()) {
        lines << Line {.kind = ItemKind::Empty,
            .height = m.empty,
            .text = section.emptyText.isEmpty() ? u"Keine Einträge vorhanden."_s : section.emptyText};
        // An empty table ends here, without group footers or totals.
        return lines;
    }

    const Group *group = section.group ? &*section.group : nullptr;
    const int groupField = group ? table.indexOf(group->field) : -1;
    std::optional<Summer> groupSum, totalSum;
    if (group && group->footer)
        groupSum.emplace(*group->footer, cellFields(*group->footer, table));
    if (section.totals)
        totalSum.emplace(*section.totals, cellFields(*section.totals, table));
    // A group kept together needs no more than an empty page's room.
    const double pageRoom = d.pageSize.height() - 2 * m.margin - m.footer - m.runningHeader - m.columnHeader;

    QString key, caption, heading;
    // Must run while key, caption and heading still belong to the group being closed. The reset
    // lets the same Summer start the next group from zero.
    auto closeGroup = [&] {
        if (!groupSum)
            return;
        lines << Line {.kind = ItemKind::GroupFooter,
            .height = m.groupFooter,
            .text = QString(group->footer->label).replace(u"{group}"_s, caption),
            .cells = groupSum->cells(columns),
            .keepWithPrevious = true,
            .group = heading};
        groupSum->reset();
    };
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList &row = table.rows[r];
        if (group) {
            const QString k = groupKey(row[groupField], group->by);
            // The test for row 0 is needed because a first key may be empty and so equal the
            // initial one. Only neighbouring rows are compared: a key that returns after another
            // one opens a second group, so the query has to sort by the group field.
            if (r == 0 || k != key) {
                if (r > 0)
                    closeGroup();
                key = k;
                caption = groupCaption(row[groupField], group->by);
                heading = group->header.isEmpty() ? caption
                                                  : QString(group->header).replace(u"{group}"_s, caption);
                Line header {.kind = ItemKind::GroupHeader,
                    .height = m.groupHeader,
                    .text = heading,
                    .keepWithNext = true};
                if (group->keepTogether) {
                    // Looks ahead to the end of the group: if it starts at row 4 and the next key
                    // begins at row 9, five row heights are reserved together with header and
                    // footer.
                    qsizetype end = r + 1;
                    while (end < table.rows.size() && groupKey(table.rows[end][groupField], group->by) == key)
                        ++end;
                    const double whole
                        = m.groupHeader + double(end - r) * m.row + (groupSum ? m.groupFooter : 0);
                    // A group taller than a page's room gets no reservation. Its header asks only
                    // for its own height, and the rows break across pages as usual.
                    if (whole <= pageRoom)
                        header.room = whole;
                }
                lines << header;
            }
        }
        // Each row carries its group's heading, so that place() can repeat it when the row opens a
        // page.
        lines << Line {.kind = ItemKind::Row, .height = m.row, .index = r, .group = heading};
        if (groupSum)
            groupSum->add(row);
        if (totalSum)
            totalSum->add(row);
    }
    // Inside the loop a group is closed by its successor's first row; the last one has none and is
    // closed here.
    if (group)
        closeGroup();
    if (totalSum) {
        lines << Line {.kind = ItemKind::Totals,
            .height = m.totals,
            .text = section.totals->label,
            .cells = totalSum->cells(columns),
            .gapBefore = 4,
            .keepWithPrevious = true};
    }
    return lines;
}

// Puts the lines on pages. A line that does not fit takes the lines it is kept with
// to the next page, which repeats the column header and the heading of a group that
// continues there.
void Builder::place(int s, const QList<Line> &lines)
{
    qsizetype first = 0; // the first line on the current page
    bool movable = !d.pages.last().items.isEmpty(); // the page holds something before the section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        const double need = line.gapBefore + std::max(line.height, line.room);
        // The line at i has not been placed yet, while those from `first` to i - 1 are the last
        // items of the current page.
        if (!fits(need)) {
            qsizetype b = i;
            // Walks back over the lines that must move along. Totals that do not fit take the last
            // group's footer and its last row with them, and the group header too if that row is
            // the only one.
            while (b > first && (lines[b - 1].keepWithNext || lines[b].keepWithPrevious))
                --b;
            if (b == first && !movable && first != i)
                b = i; // the chain fills a whole page: break where it must
            // False only for a line that already starts a page with nothing before it. A further
            // page would not give it more room, so it is placed although it is too tall.
            if (b < i || first < i || movable) {
                // Each line became exactly one item, so dropping the last i - b items takes the
                // moved lines off the page. The position needs no rewinding, as the new page sets
                // it.
                d.pages.last().items.resize(d.pages.last().items.size() - (i - b));
                const Line &top = lines[b];
                // A row or footer at the top still belongs to an open group and gets its heading
                // again. A group header brings its own, and totals stand outside the groups.
                const bool continues = top.kind == ItemKind::Row || top.kind == ItemKind::GroupFooter;
                if (top.kind == ItemKind::Heading || top.kind == ItemKind::ColumnHeader)
                    newPage();
                else
                    continuePage(s, continues ? top.group : QString());
                // Resumes with the moved line, which is placed below without asking again whether
                // it fits, so the loop always gets ahead.
                first = i = b;
                movable = false;
            }
        }
        const Line &placed = lines[i];
        // The gap separates a line from what stands above it and is dropped at the top of an empty
        // page.
        if (!d.pages.last().items.isEmpty())
            m_y += placed.gapBefore;
        add(placed.kind, s, placed.height, placed.index, placed.text, placed.cells);
    }
}

void Builder::layoutTable(int s)
{
    // A page that is still empty already serves as the new one; another would leave a blank page.
    if (d.tpl.sections[s].newPage && !d.pages.last().items.isEmpty())
        newPage();
    place(s, tableLines(s));
}

void Builder::layoutChart(int s)
{
    const Metrics &m = d.metrics;
    const Section &section = d.tpl.sections[s];
    if (section.newPage && !d.pages.last().items.isEmpty())
        newPage();
    // buildCharts appends to the charts of all sections, so this index marks where those of this
    // section begin.
    const qsizetype before = d.charts.size();
    buildCharts(d, s);
    if (!section.heading.isEmpty()) {
        // The heading asks for the room of the first chart as well, so it is not left alone at the
        // foot of a page.
        if (!fits(m.heading + section.chart->height))
            newPage();
        add(ItemKind::Heading, s, m.heading, -1, section.heading);
    }
    if (d.charts.size() == before) {
        add(ItemKind::Empty, s, m.empty, -1,
            section.emptyText.isEmpty() ? u"Keine Daten für das Diagramm."_s : section.emptyText);
        return;
    }
    for (qsizetype c = before; c < d.charts.size(); ++c) {
        if (!fits(section.chart->height))
            newPage();
        // The item stores the chart's index in the document's whole list, not within the section.
        add(ItemKind::Chart, s, section.chart->height, int(c));
        m_y += m.chartGap;
    }
}

Expected<void, BuildFault> Builder::run()
{
    // A parameter's query may fail without ending the build: if it is not a reading statement,
    // does not run, returns no row or no number, the fallback stands.
    for (const Parameter &p : d.tpl.parameters) {
        double value = p.fallback;
        if (!p.query.isEmpty() && m_db.isOpen() && isReadingStatement(p.query)) {
            QSqlQuery q(m_db);
            if (q.exec(jetsql::toSqlite(p.query)) && q.next())
                value = numberOf(q.value(0)).value_or(p.fallback);
        }
        d.parameters.insert(p.name, value);
    }
    const int sections = int(d.tpl.sections.size());
    d.tables.resize(sections);
    d.columnFields.resize(sections);
    // All sections are read and resolved before the first page, since layout uses rows and field
    // indexes without further checks.
    for (int s = 0; s < sections; ++s) {
        if (auto read = this->read(d.tpl.sections[s], d.tables[s]); !read)
            return read;
        if (auto resolved = resolveFields(s); !resolved)
            return resolved;
    }
    // The layout methods look at the last page from the start, so one must exist even for a report
    // without sections.
    newPage();
    for (int s = 0; s < sections; ++s) {
        if (d.tpl.sections[s].chart)
            layoutChart(s);
        else
            layoutTable(s);
        m_y += d.metrics.chartGap;
    }
    fitColumns(d);
    return {};
}

} // namespace

bool isReadingStatement(const QString &query)
{
    // A text that is not a table name must have SELECT as its first word, in either case and after
    // optional blanks; the word boundary rejects longer words that merely begin with it.
    static const QRegularExpression reading(u"^\\s*SELECT\\b"_s, QRegularExpression::CaseInsensitiveOption);
    // A bare table name reads the whole table, as a record source does.
    if (jetsql::isTableName(query))
        return schema::table(jetsql::tableOf(query)) != nullptr;
    return reading.match(query).hasMatch();
}

// Replaces each parameter's name in braces by its value. A brace text that matches no parameter
// stays as it is.
QString Document::subtitle() const
{
    QString out = tpl.subtitle;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        out.replace(u'{' + it.key() + u'}', regional::formatNumber(it.value(), u"0"_s));
    return out;
}

// Row and column must exist, and columnFields must be resolved for the section. fitColumns calls
// this too, so the measured text is the printed one.
QString Document::cellText(int section, int column, int row) const
{
    const Column &c = tpl.sections[section].columns[column];
    const QList<int> &fields = columnFields[section][column];
    const QVariantList &values = tables[section].rows[row];
    QString text;
    if (c.range.isEmpty()) {
        text = formatValue(values[fields[0]], c.format);
    } else {
        // The scale applies to both ends of a range: 120 and 150 at a scale of 0.5 become 60–75 in
        // the column's format.
        const double scale = c.scale.isEmpty() ? 1.0 : parameters.value(c.scale, 1.0);
        const auto from = numberOf(values[fields[0]]);
        const auto to = numberOf(values[fields[1]]);
        if (from && to)
            text = formatValue(*from * scale, c.format) + QChar(0x2013) + formatValue(*to * scale, c.format);
        else if (from)
            text = formatValue(*from * scale, c.format);
    }
    // An empty cell gets no suffix, so no unit stands without a value.
    return text.isEmpty() ? text : text + c.suffix;
}

Expected<std::unique_ptr<Document>, BuildFault> build(
    const Template &tpl, const QSqlDatabase &db, const QDate &printed)
{
    auto doc = std::make_unique<Document>();
    // The document keeps its own copy of the template, because pages and cell texts refer to its
    // sections long after the build.
    doc->tpl = tpl;
    doc->printed = printed;
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    // The size is in points; landscape swaps width and height before any layout, as page room and
    // column widths derive from it.
    doc->pageSize = tpl.landscape ? a4.transposed() : a4;
    // On a fault the half-built document is dropped, and the caller receives only the fault.
    if (auto built = Builder(*doc, db).run(); !built)
        return Unexpected(std::move(built.error()));
    return doc;
}

} // namespace report
