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

namespace report {

int Table::indexOf(const QString &field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

QString groupKey(const QVariant &value, GroupBy by)
{
    const QString text = value.toString();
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

QString groupCaption(const QVariant &value, GroupBy by)
{
    if (value.isNull() || value.toString().isEmpty())
        return QStringLiteral("ohne Angabe");
    switch (by) {
    case GroupBy::Month:
        return formatValue(value, QStringLiteral("monthYear"));
    case GroupBy::Year:
        return value.toString().left(4);
    case GroupBy::Value:
        break;
    }
    return formatValue(value, {});
}

struct Accumulator
{
    int rows = 0;
    int n = 0;
    double sum = 0;
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    double num = 0;
    double den = 0;
};

// The field indexes one summary cell reads.
struct CellFields
{
    int field = -1;
    int denominator = -1;
};

class Summer
{
public:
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
                if (a.den > 0)
                    v = a.num / a.den;
                break;
            }
            if (!v)
                continue;
            const QString text = formatValue(*v * cell.factor, cell.format);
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

class Builder
{
public:
    Builder(Document &doc, const QSqlDatabase &db)
        : d(doc)
        , m_db(db)
    { }

    bool run(QString *error);

private:
    bool read(const Section &section, Table &table, QString *error);
    QString queryFailure(const QSqlError &error) const;
    bool resolveFields(int s, QString *error);
    void layoutTable(int s);
    void layoutChart(int s);
    void buildCharts(int s);
    void newPage();
    void add(ItemKind kind, int section, double height, int index = -1, const QString &text = {},
        const QStringList &cells = {});
    bool fits(double height) const { return m_y + height <= m_bottom + 0.01; }
    void columnHeaderAfterBreak(int s, const QString &groupCaption);

    Document &d;
    QSqlDatabase m_db;
    double m_y = 0;
    double m_bottom = 0;
};

// A diary that fails is told by its kind; anything else is the template's own query at fault.
QString Builder::queryFailure(const QSqlError &error) const
{
    const diary::Failure failure = diary::failureOf(error);
    if (failure == diary::Failure::Other)
        return QStringLiteral("Eine Abfrage der Vorlage lässt sich nicht ausführen.");
    return diary::failureText(failure, m_db.databaseName());
}

bool Builder::read(const Section &section, Table &table, QString *error)
{
    if (section.query.isEmpty()) {
        table.fields = section.dataFields;
        table.rows = section.dataRows;
        return true;
    }
    const QString sql = jetsql::toSqlite(section.query);
    if (!isReadingStatement(section.query)) {
        *error = QStringLiteral("Eine Abfrage der Vorlage will die Datenbank verändern; "
                                "Berichte lesen nur.");
        return false;
    }
    if (!m_db.isOpen()) {
        *error = QStringLiteral("Die Datenbank ist nicht geöffnet.");
        return false;
    }
    RowReader q(m_db, sql);
    if (!q.isActive()) {
        *error = queryFailure(q.lastError());
        return false;
    }
    table.fields = q.columnNames();
    const int n = q.columnCount();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        table.rows << std::move(row);
    }
    if (q.lastError().isValid()) {
        *error = queryFailure(q.lastError());
        return false;
    }
    return true;
}

bool Builder::resolveFields(int s, QString *error)
{
    const Section &section = d.tpl.sections[s];
    const Table &table = d.tables[s];
    auto need = [&](const QString &field) {
        const int i = table.indexOf(field);
        if (i < 0 && error->isEmpty())
            *error = QStringLiteral("Das Feld \"%1\" fehlt in der Abfrage.").arg(field);
        return i;
    };
    QList<QList<int>> columns;
    for (const Column &c : section.columns) {
        QList<int> fields;
        if (c.range.isEmpty())
            fields << need(c.field);
        else
            fields << need(c.range[0]) << need(c.range[1]);
        if (!c.scale.isEmpty() && !d.parameters.contains(c.scale) && error->isEmpty())
            *error = QStringLiteral("Der Wert \"%1\" ist nicht bestimmt.").arg(c.scale);
        columns << fields;
    }
    d.columnFields[s] = columns;
    if (section.group)
        need(section.group->field);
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
    return error->isEmpty();
}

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
    m_y = m.margin + (d.pages.size() == 1 ? m.titleBlock : m.runningHeader);
    m_bottom = d.pageSize.height() - m.margin - m.footer;
}

void Builder::add(
    ItemKind kind, int section, double height, int index, const QString &text, const QStringList &cells)
{
    d.pages.last().items.append(Item {kind, section, m_y, height, index, text, cells});
    m_y += height;
}

void Builder::columnHeaderAfterBreak(int s, const QString &groupCaption)
{
    newPage();
    add(ItemKind::ColumnHeader, s, d.metrics.columnHeader);
    if (!groupCaption.isEmpty())
        add(ItemKind::GroupHeader, s, d.metrics.groupHeader, -1,
            groupCaption + QStringLiteral(" (Fortsetzung)"));
}

void Builder::layoutTable(int s)
{
    const Metrics &m = d.metrics;
    const Section &section = d.tpl.sections[s];
    const Table &table = d.tables[s];
    const int columns = int(section.columns.size());
    if (section.newPage && !d.pages.last().items.isEmpty())
        newPage();
    const double start = (section.heading.isEmpty() ? 0 : m.heading) + m.columnHeader + m.row;
    if (!fits(start))
        newPage();
    if (!section.heading.isEmpty())
        add(ItemKind::Heading, s, m.heading, -1, section.heading);
    add(ItemKind::ColumnHeader, s, m.columnHeader);
    if (table.rows.isEmpty()) {
        add(ItemKind::Empty, s, m.empty, -1,
            section.emptyText.isEmpty() ? QStringLiteral("Keine Einträge vorhanden.") : section.emptyText);
        return;
    }

    const Group *group = section.group ? &*section.group : nullptr;
    const int groupField = group ? table.indexOf(group->field) : -1;
    std::optional<Summer> groupSum, totalSum;
    if (group && group->footer)
        groupSum.emplace(*group->footer, cellFields(*group->footer, table));
    if (section.totals)
        totalSum.emplace(*section.totals, cellFields(*section.totals, table));

    QString key, caption;
    auto closeGroup = [&] {
        if (!groupSum)
            return;
        if (!fits(m.groupFooter))
            columnHeaderAfterBreak(s, {});
        add(ItemKind::GroupFooter, s, m.groupFooter, -1,
            QString(group->footer->label).replace(QStringLiteral("{group}"), caption),
            groupSum->cells(columns));
        groupSum->reset();
    };
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList &row = table.rows[r];
        if (group) {
            const QString k = groupKey(row[groupField], group->by);
            if (r == 0 || k != key) {
                if (r > 0)
                    closeGroup();
                key = k;
                caption = groupCaption(row[groupField], group->by);
                double need = m.groupHeader + m.row;
                if (group->keepTogether) {
                    qsizetype end = r + 1;
                    while (end < table.rows.size() && groupKey(table.rows[end][groupField], group->by) == key)
                        ++end;
                    const double whole
                        = m.groupHeader + double(end - r) * m.row + (groupSum ? m.groupFooter : 0);
                    const double room
                        = m_bottom - d.metrics.margin - d.metrics.runningHeader - m.columnHeader;
                    if (whole <= room)
                        need = whole;
                }
                if (!fits(need))
                    columnHeaderAfterBreak(s, {});
                const QString header = group->header.isEmpty()
                    ? caption
                    : QString(group->header).replace(QStringLiteral("{group}"), caption);
                add(ItemKind::GroupHeader, s, m.groupHeader, -1, header);
            }
        }
        if (!fits(m.row))
            columnHeaderAfterBreak(s, caption);
        add(ItemKind::Row, s, m.row, r);
        if (groupSum)
            groupSum->add(row);
        if (totalSum)
            totalSum->add(row);
    }
    if (group)
        closeGroup();
    if (totalSum) {
        if (!fits(m.totals + 4))
            columnHeaderAfterBreak(s, {});
        m_y += 4;
        add(ItemKind::Totals, s, m.totals, -1, section.totals->label, totalSum->cells(columns));
    }
}

void Builder::buildCharts(int s)
{
    const Chart &chart = *d.tpl.sections[s].chart;
    const Table &table = d.tables[s];
    const int category = table.indexOf(chart.category);
    QList<int> series;
    for (const Series &x : chart.series)
        series << table.indexOf(x.field);
    auto value = [&](const QVariantList &row, int i) { return numberOf(row[series[i]]).value_or(0); };

    if (chart.byYear) {
        // One chart per year, its twelve months in order, months without rides at 0.
        QMap<int, ChartData> years;
        for (const QVariantList &row : table.rows) {
            const QDate date = dateOf(row[category]);
            if (!date.isValid())
                continue;
            ChartData &data = years[date.year()];
            if (data.categories.isEmpty()) {
                for (int month = 1; month <= 12; ++month)
                    data.categories << regional::monthName(month).left(3);
                data.values = QList<QList<double>>(series.size(), QList<double>(12, 0.0));
                data.title
                    = QString(chart.title).replace(QStringLiteral("{group}"), QString::number(date.year()));
                data.chart = &chart;
            }
            for (int i = 0; i < series.size(); ++i)
                data.values[i][date.month() - 1] += value(row, i);
        }
        for (const ChartData &data : std::as_const(years))
            d.charts << data;
        return;
    }
    ChartData data;
    data.title = chart.title;
    data.chart = &chart;
    data.values = QList<QList<double>>(series.size());
    const qsizetype first = chart.last > 0 ? std::max<qsizetype>(0, table.rows.size() - chart.last) : 0;
    for (qsizetype r = first; r < table.rows.size(); ++r) {
        const QVariantList &row = table.rows[r];
        data.categories << formatValue(row[category], chart.categoryFormat);
        for (int i = 0; i < series.size(); ++i)
            data.values[i] << value(row, i);
    }
    if (!data.categories.isEmpty())
        d.charts << data;
}

void Builder::layoutChart(int s)
{
    const Metrics &m = d.metrics;
    const Section &section = d.tpl.sections[s];
    if (section.newPage && !d.pages.last().items.isEmpty())
        newPage();
    const qsizetype before = d.charts.size();
    buildCharts(s);
    if (!section.heading.isEmpty()) {
        if (!fits(m.heading + section.chart->height))
            newPage();
        add(ItemKind::Heading, s, m.heading, -1, section.heading);
    }
    if (d.charts.size() == before) {
        add(ItemKind::Empty, s, m.empty, -1,
            section.emptyText.isEmpty() ? QStringLiteral("Keine Daten für das Diagramm.")
                                        : section.emptyText);
        return;
    }
    for (qsizetype c = before; c < d.charts.size(); ++c) {
        if (!fits(section.chart->height))
            newPage();
        add(ItemKind::Chart, s, section.chart->height, int(c));
        m_y += m.chartGap;
    }
}

bool Builder::run(QString *error)
{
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
    for (int s = 0; s < sections; ++s)
        if (!read(d.tpl.sections[s], d.tables[s], error) || !resolveFields(s, error))
            return false;
    newPage();
    for (int s = 0; s < sections; ++s) {
        if (d.tpl.sections[s].chart)
            layoutChart(s);
        else
            layoutTable(s);
        m_y += d.metrics.chartGap;
    }
    return true;
}

} // namespace

bool isReadingStatement(const QString &query)
{
    static const QRegularExpression reading(
        QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    // A bare table name reads the whole table, as a record source does.
    if (jetsql::isTableName(query))
        return schema::table(jetsql::tableOf(query)) != nullptr;
    return reading.match(query).hasMatch();
}

QString Document::subtitle() const
{
    QString out = tpl.subtitle;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        out.replace(u'{' + it.key() + u'}', regional::formatNumber(it.value(), QStringLiteral("0")));
    return out;
}

QString Document::cellText(int section, int column, int row) const
{
    const Column &c = tpl.sections[section].columns[column];
    const QList<int> &fields = columnFields[section][column];
    const QVariantList &values = tables[section].rows[row];
    QString text;
    if (c.range.isEmpty()) {
        text = formatValue(values[fields[0]], c.format);
    } else {
        const double scale = c.scale.isEmpty() ? 1.0 : parameters.value(c.scale, 1.0);
        const auto from = numberOf(values[fields[0]]);
        const auto to = numberOf(values[fields[1]]);
        if (from && to)
            text = formatValue(*from * scale, c.format) + QChar(0x2013) + formatValue(*to * scale, c.format);
        else if (from)
            text = formatValue(*from * scale, c.format);
    }
    return text.isEmpty() ? text : text + c.suffix;
}

QList<std::pair<double, double>> Document::columnSpans(int section) const
{
    const QList<Column> &columns = tpl.sections[section].columns;
    double total = 0;
    for (const Column &c : columns)
        total += c.width;
    const double width = pageSize.width() - 2 * metrics.margin;
    QList<std::pair<double, double>> out;
    double x = metrics.margin;
    for (const Column &c : columns) {
        const double w = c.width / total * width;
        out.append({x, w});
        x += w;
    }
    return out;
}

std::unique_ptr<Document> build(
    const Template &tpl, const QSqlDatabase &db, const QDate &printed, QString *error)
{
    auto doc = std::make_unique<Document>();
    doc->tpl = tpl;
    doc->printed = printed;
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    doc->pageSize = tpl.landscape ? a4.transposed() : a4;
    QString message;
    if (!Builder(*doc, db).run(&message)) {
        if (error)
            *error = message;
        return nullptr;
    }
    return doc;
}

} // namespace report
