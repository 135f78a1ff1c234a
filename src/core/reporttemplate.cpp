#include "core/reporttemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace report {

namespace {

// A template fault, carried up to the one message that names the template.
struct Fault
{
    QString text;
};

QString str(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isUndefined() && !v.isNull() && !v.isString())
        throw Fault {QStringLiteral("\"%1\" muss ein Text sein.").arg(QLatin1String(key))};
    return v.toString();
}

// A misspelt key would silently fall back to a default: every key must be one the engine reads.
void checkKeys(const QJsonObject &o, std::initializer_list<const char *> known, const char *where)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        const bool isKnown = std::any_of(
            known.begin(), known.end(), [&](const char *k) { return it.key() == QLatin1String(k); });
        if (!isKnown)
            throw Fault {
                QStringLiteral("Unbekannter Schlüssel \"%1\" in %2.").arg(it.key(), QLatin1String(where))};
    }
}

double num(const QJsonObject &o, const char *key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        throw Fault {QStringLiteral("\"%1\" muss eine Zahl sein.").arg(QLatin1String(key))};
    return v.toDouble();
}

Align alignOf(const QString &text, Align fallback)
{
    if (text.isEmpty())
        return fallback;
    if (text == QLatin1String("left"))
        return Align::Left;
    if (text == QLatin1String("right"))
        return Align::Right;
    if (text == QLatin1String("center"))
        return Align::Center;
    throw Fault {QStringLiteral("Unbekannte Ausrichtung \"%1\".").arg(text)};
}

bool isNumberFormat(const QString &format)
{
    return !format.isEmpty() && (format.front() == u'#' || format.front() == u'0');
}

void checkFormat(const QString &format)
{
    static const QStringList known
        = {QStringLiteral("text"), QStringLiteral("date"), QStringLiteral("weekday"), QStringLiteral("month"),
            QStringLiteral("monthYear"), QStringLiteral("h:mm"), QStringLiteral("general")};
    if (!format.isEmpty() && !known.contains(format) && !isNumberFormat(format))
        throw Fault {QStringLiteral("Unbekanntes Format \"%1\".").arg(format)};
}

Column parseColumn(const QJsonObject &o)
{
    checkKeys(o, {"field", "header", "format", "width", "align", "suffix", "scale", "range"}, "einer Spalte");
    Column c;
    c.field = str(o, "field");
    c.header = str(o, "header");
    c.format = str(o, "format");
    checkFormat(c.format);
    c.width = num(o, "width", 10);
    if (c.width <= 0)
        throw Fault {QStringLiteral("Die Spalte \"%1\" hat keine Breite.").arg(c.header)};
    c.align = alignOf(str(o, "align"),
        isNumberFormat(c.format) || c.format == QLatin1String("h:mm") ? Align::Right : Align::Left);
    c.suffix = str(o, "suffix");
    c.scale = str(o, "scale");
    for (const QJsonValue &v : o.value(QLatin1String("range")).toArray())
        c.range << v.toString();
    if (!c.range.isEmpty() && c.range.size() != 2)
        throw Fault {QStringLiteral("Ein Bereich nennt genau zwei Felder.")};
    if (c.field.isEmpty() && c.range.isEmpty())
        throw Fault {QStringLiteral("Die Spalte \"%1\" nennt kein Feld.").arg(c.header)};
    return c;
}

int columnIndex(const QList<Column> &columns, const QJsonValue &ref)
{
    if (ref.isDouble()) {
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
    throw Fault {QStringLiteral("Die Summe steht unter einer unbekannten Spalte \"%1\".")
                     .arg(ref.isDouble() ? QString::number(ref.toInt()) : ref.toString())};
}

Summary parseSummary(const QJsonObject &o, const QList<Column> &columns)
{
    static const QList<std::pair<QString, Aggregate>> aggregates
        = {{QStringLiteral("count"), Aggregate::Count}, {QStringLiteral("sum"), Aggregate::Sum},
            {QStringLiteral("avg"), Aggregate::Avg}, {QStringLiteral("min"), Aggregate::Min},
            {QStringLiteral("max"), Aggregate::Max}, {QStringLiteral("ratio"), Aggregate::Ratio}};
    checkKeys(o, {"label", "cells"}, "einer Summenzeile");
    Summary s;
    s.label = str(o, "label");
    for (const QJsonValue &v : o.value(QLatin1String("cells")).toArray()) {
        const QJsonObject c = v.toObject();
        checkKeys(c,
            {"column", "aggregate", "field", "denominator", "factor", "format", "prefix", "suffix",
                "suffixOne"},
            "einem Summenwert");
        SummaryCell cell;
        cell.column = columnIndex(columns, c.value(QLatin1String("column")));
        const QString kind = str(c, "aggregate");
        auto it = std::find_if(
            aggregates.begin(), aggregates.end(), [&](const auto &a) { return a.first == kind; });
        if (it == aggregates.end())
            throw Fault {QStringLiteral("Unbekannte Zusammenfassung \"%1\".").arg(kind)};
        cell.aggregate = it->second;
        cell.field = str(c, "field");
        // A count without a field counts every row; with one, the rows where it is filled.
        if (cell.field.isEmpty() && cell.aggregate != Aggregate::Count)
            cell.field = columns[cell.column].field;
        cell.denominator = str(c, "denominator");
        if (cell.aggregate == Aggregate::Ratio && cell.denominator.isEmpty())
            throw Fault {QStringLiteral("Ein Verhältnis braucht einen Nenner (\"denominator\").")};
        cell.factor = num(c, "factor", 1);
        cell.format = str(c, "format");
        checkFormat(cell.format);
        if (cell.format.isEmpty())
            cell.format = QStringLiteral("0");
        cell.prefix = str(c, "prefix");
        cell.suffix = str(c, "suffix");
        cell.suffixOne = c.contains(QLatin1String("suffixOne")) ? str(c, "suffixOne") : cell.suffix;
        s.cells << cell;
    }
    return s;
}

Chart parseChart(const QJsonObject &o)
{
    checkKeys(o,
        {"title", "category", "categoryFormat", "byYear", "last", "stacked", "axisTitle", "height", "series"},
        "einem Diagramm");
    Chart c;
    c.title = str(o, "title");
    c.category = str(o, "category");
    c.categoryFormat = str(o, "categoryFormat");
    checkFormat(c.categoryFormat);
    c.byYear = o.value(QLatin1String("byYear")).toBool();
    c.last = int(num(o, "last", 0));
    c.stacked = o.value(QLatin1String("stacked")).toBool();
    c.axisTitle = str(o, "axisTitle");
    c.height = num(o, "height", 250);
    for (const QJsonValue &v : o.value(QLatin1String("series")).toArray()) {
        const QJsonObject s = v.toObject();
        checkKeys(s, {"field", "label", "color"}, "einer Diagrammreihe");
        c.series << Series {str(s, "field"), str(s, "label"), str(s, "color")};
    }
    if (c.category.isEmpty() || c.series.isEmpty())
        throw Fault {QStringLiteral("Ein Diagramm braucht eine Kategorie und mindestens eine Reihe.")};
    if (c.height < 60)
        throw Fault {QStringLiteral("Ein Diagramm ist mindestens 60 Punkte hoch.")};
    return c;
}

Section parseSection(const QJsonObject &o)
{
    checkKeys(o, {"heading", "query", "data", "columns", "group", "totals", "empty", "chart", "newPage"},
        "einem Abschnitt");
    Section s;
    s.heading = str(o, "heading");
    s.query = str(o, "query");
    s.emptyText = str(o, "empty");
    s.newPage = o.value(QLatin1String("newPage")).toBool();
    if (o.contains(QLatin1String("data"))) {
        const QJsonObject data = o.value(QLatin1String("data")).toObject();
        checkKeys(data, {"fields", "rows"}, "festen Zeilen");
        for (const QJsonValue &f : data.value(QLatin1String("fields")).toArray())
            s.dataFields << f.toString();
        for (const QJsonValue &r : data.value(QLatin1String("rows")).toArray()) {
            const QVariantList row = r.toArray().toVariantList();
            if (row.size() != s.dataFields.size())
                throw Fault {QStringLiteral("Eine feste Zeile hat %1 statt %2 Werte.")
                                 .arg(row.size())
                                 .arg(s.dataFields.size())};
            s.dataRows << row;
        }
    }
    if (s.query.isEmpty() == s.dataFields.isEmpty())
        throw Fault {QStringLiteral("Ein Abschnitt braucht entweder eine Abfrage oder feste Zeilen.")};
    if (o.contains(QLatin1String("chart"))) {
        s.chart = parseChart(o.value(QLatin1String("chart")).toObject());
        return s;
    }
    for (const QJsonValue &v : o.value(QLatin1String("columns")).toArray())
        s.columns << parseColumn(v.toObject());
    if (s.columns.isEmpty())
        throw Fault {QStringLiteral("Ein Abschnitt ohne Spalten.")};
    if (o.contains(QLatin1String("group"))) {
        const QJsonObject g = o.value(QLatin1String("group")).toObject();
        checkKeys(g, {"field", "by", "header", "keepTogether", "footer"}, "der Gruppierung");
        Group group;
        group.field = str(g, "field");
        const QString by = str(g, "by");
        group.by = by == QLatin1String("month") ? GroupBy::Month
            : by == QLatin1String("year")       ? GroupBy::Year
                                                : GroupBy::Value;
        if (!by.isEmpty() && by != QLatin1String("month") && by != QLatin1String("year")
            && by != QLatin1String("value"))
            throw Fault {QStringLiteral("Unbekannte Gruppierung \"%1\".").arg(by)};
        group.header = str(g, "header");
        group.keepTogether = g.value(QLatin1String("keepTogether")).toBool();
        if (g.contains(QLatin1String("footer")))
            group.footer = parseSummary(g.value(QLatin1String("footer")).toObject(), s.columns);
        if (group.field.isEmpty())
            throw Fault {QStringLiteral("Die Gruppierung nennt kein Feld.")};
        s.group = group;
    }
    if (o.contains(QLatin1String("totals")))
        s.totals = parseSummary(o.value(QLatin1String("totals")).toObject(), s.columns);
    return s;
}

} // namespace

std::optional<Template> parseTemplate(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull() || !doc.isObject()) {
        if (error)
            *error = doc.isNull() ? QStringLiteral("Sie ist kein gültiges JSON (Zeichen %1: %2).")
                                        .arg(parseError.offset)
                                        .arg(parseError.errorString())
                                  : QStringLiteral("Sie enthält kein JSON-Objekt.");
        return std::nullopt;
    }
    try {
        const QJsonObject o = doc.object();
        checkKeys(o, {"title", "subtitle", "orientation", "parameters", "sections"}, "der Vorlage");
        Template t;
        t.title = str(o, "title");
        t.subtitle = str(o, "subtitle");
        const QString orientation = str(o, "orientation");
        if (!orientation.isEmpty() && orientation != QLatin1String("portrait")
            && orientation != QLatin1String("landscape"))
            throw Fault {QStringLiteral("Unbekannte Ausrichtung \"%1\".").arg(orientation)};
        t.landscape = orientation == QLatin1String("landscape");
        for (const QJsonValue &v : o.value(QLatin1String("parameters")).toArray()) {
            const QJsonObject p = v.toObject();
            checkKeys(p, {"name", "query", "default"}, "einem Parameter");
            t.parameters << Parameter {str(p, "name"), str(p, "query"), num(p, "default", 0)};
        }
        for (const QJsonValue &v : o.value(QLatin1String("sections")).toArray())
            t.sections << parseSection(v.toObject());
        if (t.title.isEmpty())
            throw Fault {QStringLiteral("Sie nennt keinen Titel.")};
        if (t.sections.isEmpty())
            throw Fault {QStringLiteral("Sie enthält keinen Abschnitt.")};
        return t;
    } catch (const Fault &fault) {
        if (error)
            *error = fault.text;
        return std::nullopt;
    }
}

} // namespace report
