// Column widths measured with the report's own type: every value a column prints,
// totals included, fits its cell before a page is drawn.

#include "report/reportengine.h"

#include "core/regional.h"

#include <QFontMetricsF>
#include <QSet>
#include <QtNumeric>
#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace report {

QFont reportFont(double pointSize, bool bold, bool italic)
{
    QFont font(u"Arial"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

namespace {

// Ten times the size on a 72 dpi device, unhinted: advances scale with the size.
constexpr double measureScale = 10;

const QFontMetricsF &metricsFor(double points, bool bold)
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    static std::map<std::pair<int, bool>, QFontMetricsF> cache;
    const std::pair<int, bool> key {qRound(points * 100), bold};
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFont font = reportFont(points * measureScale, bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        it = cache.emplace(key, QFontMetricsF(font, &device)).first;
    }
    return it->second;
}

bool isNumberColumn(const Column &c)
{
    const QString &f = c.format;
    return !c.range.isEmpty() || f == u"h:mm"_s || f == u"general"_s
        || (!f.isEmpty() && (f.front() == u'#' || f.front() == u'0'));
}

// The texts among which a column's widest value is found, without formatting every row:
// a number's text is widest at the largest or smallest value (digits are equally wide
// in the reports' family), dates all have one shape, names come from a short list.
QSet<QString> candidates(const Document &d, int s, int column)
{
    const Column &c = d.tpl.sections[s].columns[column];
    const QList<QVariantList> &rows = d.tables[s].rows;
    const QList<int> &fields = d.columnFields[s][column];
    QSet<QString> out;
    if (rows.isEmpty())
        return out;
    if (c.format == u"weekday"_s) {
        for (int day = 1; day <= 7; ++day)
            out << regional::weekdayName(day).left(2) + c.suffix;
        return out;
    }
    if (c.format == u"month"_s || c.format == u"monthYear"_s) {
        const QString year = c.format == u"month"_s ? QString() : u" 0000"_s;
        for (int month = 1; month <= 12; ++month)
            out << regional::monthName(month) + year + c.suffix;
        return out;
    }
    if (c.format == u"date"_s) {
        out << d.cellText(s, column, 0) << d.cellText(s, column, int(rows.size()) - 1);
        return out;
    }
    if (isNumberColumn(c)) {
        for (int field : fields) {
            qsizetype low = -1, high = -1;
            double lowest = 0, highest = 0;
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const auto v = numberOf(rows[r][field]);
                if (!v) {
                    if (!isEmptyValue(rows[r][field]))
                        out << d.cellText(s, column, int(r)); // printed as it stands
                    continue;
                }
                if (low < 0 || *v < lowest)
                    low = r, lowest = *v;
                if (high < 0 || *v > highest)
                    high = r, highest = *v;
            }
            for (qsizetype r : {low, high})
                if (r >= 0)
                    out << d.cellText(s, column, int(r));
        }
        return out;
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QVariant &v = rows[r][fields[0]];
        if (v.typeId() == QMetaType::QString)
            out << v.toString() + c.suffix; // the common case, without a copy of the text
        else
            out << d.cellText(s, column, int(r));
    }
    return out;
}

// The widest character the texts hold: no text is wider than its length in it (kerning
// only narrows). 'W' is not that for every text: '@', '—' and 'Æ' are wider in the
// reports' family, and a character the family lacks comes from another font. Beyond the
// 16-bit characters (a pair of surrogates) no bound is taken: infinite, every text measured.
double widestCharacter(const QList<QString> &texts, const QFontMetricsF &fm)
{
    std::vector<bool> seen(0x10000);
    double widest = 0;
    for (const QString &text : texts)
        for (const QChar c : text) {
            if (seen[c.unicode()])
                continue;
            if (c.isSurrogate())
                return qInf();
            seen[c.unicode()] = true;
            widest = std::max(widest, fm.horizontalAdvance(c));
        }
    return widest / measureScale;
}

// The widest of many texts; long lists are cut short where no shorter text can win.
double widest(const QSet<QString> &texts, Type type)
{
    QList<QString> list(texts.begin(), texts.end());
    std::sort(
        list.begin(), list.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QFontMetricsF &fm = metricsFor(type.points, type.bold);
    const double widestChar = widestCharacter(list, fm);
    double best = 0;
    for (const QString &text : list) {
        if (text.size() * widestChar < best)
            break;
        best = std::max(best, textWidth(text, type.points, type.bold));
    }
    return best;
}

// Widths from the template's shares, each column at least as wide as it needs; the
// columns with room to spare give it up in proportion. Empty when the line is too short.
QList<double> distribute(const QList<double> &shares, const QList<double> &need, double width)
{
    double total = 0;
    for (double s : shares)
        total += s;
    QList<double> out;
    double deficit = 0, spare = 0;
    for (int i = 0; i < shares.size(); ++i) {
        out << shares[i] / total * width;
        deficit += std::max(0.0, need[i] - out[i]);
        spare += std::max(0.0, out[i] - need[i]);
    }
    if (deficit > spare + 1e-9)
        return {};
    for (int i = 0; i < out.size(); ++i) {
        if (out[i] < need[i])
            out[i] = need[i];
        else if (spare > 0)
            out[i] -= (out[i] - need[i]) * deficit / spare;
    }
    return out;
}

// A summary label runs over the columns before its first value.
struct Label
{
    int firstValue;
    double width;
};

void fitSection(Document &d, int s)
{
    const Section &section = d.tpl.sections[s];
    const Metrics &m = d.metrics;
    const int n = int(section.columns.size());
    // Text widths at the full type size; a smaller step scales them.
    QList<double> header(n, 0), body(n, 0), summary(n, 0);
    QList<Label> labels;
    for (int i = 0; i < n; ++i) {
        header[i] = textWidth(section.columns[i].header, headerType.points, headerType.bold);
        body[i] = widest(candidates(d, s, i), cellType);
    }
    for (const Page &page : std::as_const(d.pages))
        for (const Item &item : page.items) {
            if (item.section != s || (item.kind != ItemKind::GroupFooter && item.kind != ItemKind::Totals))
                continue;
            const Type type = item.kind == ItemKind::Totals ? totalsType : footerType;
            int first = n;
            for (int i = 0; i < n && i < item.cells.size(); ++i)
                if (!item.cells[i].isEmpty()) {
                    summary[i] = std::max(summary[i], textWidth(item.cells[i], type.points, type.bold));
                    first = std::min(first, i);
                }
            labels << Label {first, textWidth(item.text, type.points, type.bold)};
        }

    QList<double> shares;
    double shareTotal = 0;
    for (const Column &c : section.columns) {
        shares << c.width;
        shareTotal += c.width;
    }
    const double width = d.pageSize.width() - 2 * m.margin;
    // A little air beyond the measured width: screens hint their glyphs wider.
    const double pad = 2 * m.cellPadding + 1;
    // Widths at a type size, or nothing when the line is too short. With `capTexts`, a
    // free text asks for no more than its share of the line.
    auto tryFit = [&](double points, bool capTexts) -> QList<double> {
        const double scale = points / cellType.points;
        QList<double> need(n);
        for (int i = 0; i < n; ++i) {
            const double text = capTexts && !isNumberColumn(section.columns[i])
                ? std::min(body[i] * scale * 1.02 + pad, shares[i] / shareTotal * width)
                : body[i] * scale * 1.02 + pad;
            need[i] = std::max({(std::max(header[i], summary[i]) * scale * 1.02 + pad), text});
        }
        QList<double> widths;
        // Labels widen the last column before their first value until they fit.
        for (int round = 0; round < 5; ++round) {
            widths = distribute(shares, need, width);
            if (widths.isEmpty())
                return {};
            bool widened = false;
            for (const Label &label : std::as_const(labels)) {
                double room = 0;
                for (int i = 0; i < label.firstValue && i < n; ++i)
                    room += widths[i];
                const double wanted = label.width * scale * 1.02 + pad;
                if (label.firstValue > 0 && label.firstValue <= n && room < wanted) {
                    need[label.firstValue - 1] += wanted - room;
                    widened = true;
                }
            }
            if (!widened)
                break;
        }
        return widths;
    };
    // Every value whole, a step smaller type if need be; a long free text does not shrink
    // a whole report's type by more than two steps, it is shortened instead.
    QList<double> widths;
    for (double points = cellType.points; points >= 7.5 - 1e-9 && widths.isEmpty(); points -= 0.5)
        if (!(widths = tryFit(points, false)).isEmpty())
            d.typeScale[s] = points / cellType.points;
    for (double points = cellType.points; points >= 6.5 - 1e-9 && widths.isEmpty(); points -= 0.5)
        if (!(widths = tryFit(points, true)).isEmpty())
            d.typeScale[s] = points / cellType.points;
    if (widths.isEmpty()) { // even the smallest type does not fit: the template's shares
        d.typeScale[s] = 6.5 / cellType.points;
        widths = distribute(shares, QList<double>(n, 0), width);
    }
    double x = m.margin;
    for (double w : std::as_const(widths)) {
        d.spans[s].append({x, w});
        x += w;
    }
}

} // namespace

double textWidth(const QString &text, double points, bool bold)
{
    return metricsFor(points, bold).horizontalAdvance(text) / measureScale;
}

void fitColumns(Document &d)
{
    const int sections = int(d.tpl.sections.size());
    d.spans = QList<QList<std::pair<double, double>>>(sections);
    d.typeScale = QList<double>(sections, 1.0);
    for (int s = 0; s < sections; ++s)
        if (!d.tpl.sections[s].chart)
            fitSection(d, s);
}

} // namespace report
