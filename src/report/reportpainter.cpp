// Paints one laid-out page: title block or running header, the bands of the
// page and the footer with the date of printing and "Seite n von m".

#include "report/reportengine.h"

#include "core/regional.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>
#include <QStackedBarSeries>
#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

const QColor accent(0x1f, 0x4e, 0x79);
const QColor ink(0x22, 0x22, 0x22);
const QColor muted(0x6b, 0x72, 0x80);
const QColor headerFill(0xdc, 0xe6, 0xf0);
const QColor zebra(0xf3, 0xf6, 0xf9);
const QColor totalsFill(0xe8, 0xee, 0xf4);
const QColor rule(0xb8, 0xc4, 0xd0);

// Taken at compile time from the defaults of Metrics, so the painter pads by 3.5 points whatever
// the metrics of a given document hold.
constexpr double cellPadding = Metrics().cellPadding;

// Takes positions and sizes in page points and multiplies them by k, so the painting code below
// never deals in device units. It borrows the painter and leaves its state changed: a font stays
// set until the next call of font(), which must therefore come before text(), and paintPage
// restores the rest at the end.
class Canvas
{
public:
    Canvas(QPainter &painter, double scale)
        : p(painter)
        , k(scale)
        , m_dpi(painter.device() ? painter.device()->logicalDpiY() : 72)
    { }

    QRectF rect(double x, double y, double w, double h) const { return QRectF(x * k, y * k, w * k, h * k); }

    // Qt turns a font's point size into pixels by dpi / 72, and the factor 72 / m_dpi cancels
    // that. 8.5 points at scale 2 on a 96 dpi device asks for 12.75 points, which Qt draws 17
    // pixels high, that is 8.5 * 2.
    void font(double points, bool bold = false, bool italic = false)
    {
        // Sizes are in points of the page, whatever the device's resolution.
        p.setFont(reportFont(points * k * 72.0 / m_dpi, bold, italic));
    }
    void font(const Document &doc, int section, Type type) { font(doc.points(section, type), type.bold); }

    // x and w describe the whole cell; the padding is taken off inside. Callers that want text
    // flush with the margin shift or widen the cell by cellPadding to cancel it.
    void text(double x, double y, double w, double h, const QString &text, Align align, const QColor &color)
    {
        // A cell narrower than its two paddings, say 5 points against 7, gets width 0 instead of a
        // negative rectangle.
        const QRectF r = rect(x + cellPadding, y, std::max(0.0, w - 2 * cellPadding), h);
        const Qt::Alignment a = (align == Align::Right           ? Qt::AlignRight
                                        : align == Align::Center ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft)
            | Qt::AlignVCenter;
        p.setPen(color);
        // Columns are measured to hold their values; a screen's hinting may still need
        // a pixel or two of the padding, and only a text beyond that is shortened.
        const double room = r.width() + cellPadding * k;
        // A cell 60 points wide at scale 2 has r 106 units wide and room for 113: a text of 110 is
        // passed on whole, one of 120 is elided to 113. The measuring uses the font set last.
        p.drawText(r, int(a),
            p.fontMetrics().horizontalAdvance(text) <= room
                ? text
                : p.fontMetrics().elidedText(text, Qt::ElideRight, int(room)));
    }

    void line(double x1, double y, double x2, const QColor &color, double width)
    {
        p.setPen(QPen(color, width * k));
        p.drawLine(QPointF(x1 * k, y * k), QPointF(x2 * k, y * k));
    }

    void fill(double x, double y, double w, double h, const QColor &color)
    {
        p.fillRect(rect(x, y, w, h), color);
    }

    QPainter &p;
    double k;

private:
    int m_dpi;
};

// The area is in points. At 600 dpi c.k is 8.33 but k stays at 4.17, so a chart 500 points wide is
// rendered 2083 pixels wide and stretched by drawImage to its full size on the page.
void paintChart(Canvas &c, const Document &doc, int chart, const QRectF &area)
{
    // Charts are drawn at the page's resolution, at most 300 dpi, as a picture.
    const double k = std::min(c.k, 300.0 / 72.0);
    const QImage image = doc.chartImage(chart, area.size(), k);
    if (!image.isNull())
        c.p.drawImage(c.rect(area.x(), area.y(), area.width(), area.height()), image);
}

// cells is indexed by column, like spans. An empty cell is skipped, which leaves its place free
// for the label of a summary line. The font is the caller's.
void paintCells(Canvas &c, const Document &doc, int section, double y, double h, const QStringList &cells)
{
    const auto &spans = doc.columnSpans(section);
    const QList<Column> &columns = doc.tpl.sections[section].columns;
    for (int i = 0; i < spans.size() && i < cells.size(); ++i)
        if (!cells[i].isEmpty())
            c.text(spans[i].first, y, spans[i].second, h, cells[i], columns[i].align, ink);
}

// A summary line: the label runs over the columns before the first value.
void paintSummary(Canvas &c, const Document &doc, const Item &item)
{
    // With cells "", "", "12" first becomes 2 and the label runs from the margin to the left edge
    // of column 2. If a full set of cells is empty, first passes the last span and the label may
    // use the width up to the right margin.
    const auto &spans = doc.columnSpans(item.section);
    int first = 0;
    while (first < item.cells.size() && item.cells[first].isEmpty())
        ++first;
    const double x = doc.metrics.margin;
    const double labelEnd = first < spans.size() ? spans[first].first : doc.pageSize.width() - x;
    c.text(x, item.y, labelEnd - x, item.height, item.text, Align::Left, ink);
    paintCells(c, doc, item.section, item.y, item.height, item.cells);
}

// Within a band the fill comes first, then rules and text, since later drawing covers earlier.
// rowOnPage matters to Row bands alone and is counted by paintPage.
void paintItem(Canvas &c, const Document &doc, const Item &item, int rowOnPage)
{
    const Metrics &m = doc.metrics;
    const double x = m.margin;
    const double width = doc.pageSize.width() - 2 * m.margin;
    const double right = x + width;
    switch (item.kind) {
    case ItemKind::Heading:
        c.font(11.5, true);
        // Moving the cell left by the padding puts the heading's first letter on the margin, in
        // line with the edge of the table's fills.
        c.text(x - cellPadding, item.y, width, item.height - 4, item.text, Align::Left, accent);
        break;
    case ItemKind::ColumnHeader: {
        c.fill(x, item.y, width, item.height, headerFill);
        c.line(x, item.y + item.height, right, accent, 0.8);
        c.font(doc, item.section, headerType);
        const auto &spans = doc.columnSpans(item.section);
        const QList<Column> &columns = doc.tpl.sections[item.section].columns;
        for (int i = 0; i < spans.size(); ++i)
            c.text(spans[i].first, item.y, spans[i].second, item.height, columns[i].header, columns[i].align,
                accent);
        break;
    }
    case ItemKind::GroupHeader:
        c.font(9.5, true);
        c.text(x, item.y + 4, width, item.height - 5, item.text, Align::Left, accent);
        c.line(x, item.y + item.height - 0.5, right, rule, 0.5);
        break;
    case ItemKind::Row: {
        // The first row of a run has number 0 and stays white; the second, number 1, is shaded.
        if (rowOnPage % 2 == 1)
            c.fill(x, item.y, width, item.height, zebra);
        c.font(doc, item.section, cellType);
        const auto &spans = doc.columnSpans(item.section);
        const QList<Column> &columns = doc.tpl.sections[item.section].columns;
        for (int i = 0; i < spans.size(); ++i)
            c.text(spans[i].first, item.y, spans[i].second, item.height,
                doc.cellText(item.section, i, item.index), columns[i].align, ink);
        break;
    }
    case ItemKind::GroupFooter:
        c.line(x, item.y + 1, right, rule, 0.6);
        c.font(doc, item.section, footerType);
        // The summary gets a copy of the band, 1 point lower and 15 high, so its text sits close
        // under the rule and the rest of the band's height stays blank as a gap before what
        // follows.
        paintSummary(c, doc, Item {item.kind, item.section, item.y + 1, 15, -1, item.text, item.cells});
        break;
    case ItemKind::Totals:
        c.fill(x, item.y, width, item.height, totalsFill);
        c.line(x, item.y, right, accent, 1.2);
        c.line(x, item.y + item.height, right, accent, 0.6);
        c.font(doc, item.section, totalsType);
        paintSummary(c, doc, item);
        break;
    case ItemKind::Empty:
        c.font(9, false, true);
        c.text(x, item.y, width, item.height, item.text, Align::Left, muted);
        break;
    case ItemKind::Chart:
        paintChart(c, doc, item.index, QRectF(x, item.y, width, item.height));
        break;
    }
}

// The chart as a picture of `pixels`, its scene laid out in points.
QImage renderChart(const Document &doc, int index, const QSizeF &points, const QSize &pixels)
{
    const ChartData &data = doc.charts[index];
    const Chart &chartDef = doc.chartOf(index);
    // Created without a parent; the scene below takes ownership and deletes it on return. The
    // chart in turn owns the series and axes added to it, and the series its bar sets.
    auto *chart = new QChart;
    // The scene is rendered once, straight away, so an animation would be caught at its start.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // One scene unit is one point of the page, so pixel sizes here act as points and do not depend
    // on the screen's resolution.
    QFont titleFont(u"Arial"_s);
    titleFont.setPixelSize(11);
    titleFont.setBold(true);
    QFont labelFont(u"Arial"_s);
    labelFont.setPixelSize(8);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(accent);
    chart->setTitle(data.title);
    QAbstractBarSeries *series
        = chartDef.stacked ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries) : new QBarSeries;
    // Values and the template's series are matched by index, so chartDef.series must have an entry
    // for each list in data.values.
    for (int i = 0; i < data.values.size(); ++i) {
        auto *set = new QBarSet(chartDef.series[i].label);
        const QColor named = QColor::fromString(chartDef.series[i].color);
        const QColor color = named.isValid() ? named : QColor(0x2f, 0x5d, 0x8a);
        set->setColor(color);
        set->setBorderColor(color.darker(115));
        for (double v : data.values[i])
            *set << v;
        series->append(set);
    }
    // A few bars stay slim rather than filling the whole width.
    series->setBarWidth(data.categories.size() < 6 ? 0.12 * data.categories.size() : 0.7);
    chart->addSeries(series);
    auto *axisX = new QBarCategoryAxis;
    axisX->append(data.categories);
    axisX->setLabelsFont(labelFont);
    axisX->setGridLineVisible(false);
    if (data.categories.size() > 14)
        axisX->setLabelsAngle(-60);
    // The value axis is labelled by us, so its numbers follow the German conventions; its
    // range is the section's, shared by all its charts.
    auto *axisY = new QCategoryAxis;
    axisY->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisY->setLabelsFont(labelFont);
    axisY->setTitleFont(labelFont);
    axisY->setTitleText(chartDef.axisTitle);
    axisY->setGridLineColor(QColor(0xe1, 0xe5, 0xea));
    const double step = data.axisStep;
    const QString pattern = step >= 1 ? u"0"_s : step >= 0.1 ? u"0.0"_s : u"0.00"_s;
    // Labels stand at the end value of their category, so a category that both starts and ends at
    // 0 puts the zero at the foot of the axis. Further categories must be appended in rising
    // order.
    axisY->setStartValue(0);
    axisY->append(regional::formatNumber(0, pattern), 0);
    // Rounding absorbs floating-point error: 0.3 / 0.1 comes out just below 3, and truncating it
    // would lose the top label.
    const int ticks = qRound(data.axisTop / step);
    for (int i = 1; i <= ticks; ++i)
        axisY->append(regional::formatNumber(i * step, pattern), i * step);
    axisY->setRange(0, data.axisTop);
    // The axes must belong to the chart before a series can be attached to them.
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    chart->legend()->setVisible(data.values.size() > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(labelFont);

    QGraphicsScene scene;
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), points));
    scene.setSceneRect(QRectF(QPointF(0, 0), points));
    // Laid out here and now rather than on a posted event: painting leaves the
    // application's event queue alone.
    if (chart->layout())
        chart->layout()->activate();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Rendering keeps the aspect ratio, and whole pixels rarely match it exactly; the white fill
    // covers any strip left at an edge.
    image.fill(Qt::white);
    QPainter ip(&image);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&ip, QRectF(QPointF(0, 0), QSizeF(pixels)), scene.sceneRect());
    return image;
}

} // namespace

// Pictures are kept by chart and pixel size, not by content, so charts and the template must be
// final before the first painting; a later change would not show in a size already cached.
QImage Document::chartImage(int chart, const QSizeF &points, double pixelsPerPoint) const
{
    const QSize pixels(int(points.width() * pixelsPerPoint), int(points.height() * pixelsPerPoint));
    if (pixels.isEmpty() || chart < 0 || chart >= charts.size())
        return {};
    // The chart number sits above 32 bits that hold width and height in 16 bits each, so the sizes
    // are told apart up to 65535 pixels.
    const quint64 key
        = quint64(chart) << 32 | quint32(pixels.width()) << 16 | quint32(pixels.height() & 0xffff);
    if (const QImage *cached = m_chartImages.object(key))
        return *cached;
    QImage image = renderChart(*this, chart, points, pixels);
    ++m_chartRenders;
    // The cache owns its copy, which shares the pixels with image. A picture of 1000 by 500 takes
    // 4 bytes a pixel and costs 1953 KiB; the minimum of 1 keeps tiny ones from counting as free.
    // Since insert may drop an entry that is too costly, the local image is returned, not the
    // cached one.
    m_chartImages.insert(key, new QImage(image), int(std::max<qint64>(1, image.sizeInBytes() / 1024)));
    return image;
}

// Draws the header, then the page's bands in stored order, then the footer. Bands carry their
// positions already, so nothing is laid out here. An unknown page draws nothing and returns before
// save(), which keeps save and restore paired.
void paintPage(QPainter &painter, const Document &doc, int page, double scale)
{
    if (page < 0 || page >= doc.pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Canvas c(painter, scale);
    const Metrics &m = doc.metrics;
    const double x = m.margin;
    const double right = doc.pageSize.width() - m.margin;
    const double width = right - x;

    // The offsets in both branches are fixed points below the margin, ending at 46 and 16. They
    // have to stay within titleBlock and runningHeader of Metrics, 62 and 28 by default.
    if (page == 0) {
        c.font(19, true);
        c.text(x - cellPadding, m.margin, width, 26, doc.tpl.title, Align::Left, accent);
        c.font(9.5);
        c.text(x - cellPadding, m.margin + 26, width, 16, doc.subtitle(), Align::Left, muted);
        c.font(8, true);
        // The extra cellPadding cancels the right-hand padding, so the text ends exactly at the
        // right margin.
        c.text(x, m.margin, width + cellPadding, 14, u"Spurwerk"_s, Align::Right, muted);
        c.line(x, m.margin + 46, right, accent, 1.6);
    } else {
        c.font(8.5, true);
        c.text(x - cellPadding, m.margin, width, 14, doc.tpl.title, Align::Left, accent);
        c.font(8, true);
        c.text(x, m.margin, width + cellPadding, 14, u"Spurwerk"_s, Align::Right, muted);
        c.line(x, m.margin + 16, right, rule, 0.6);
    }

    int rowOnPage = 0;
    // Any other band restarts the count, so shading begins afresh with white after a column or
    // group header, and on a new page too.
    for (const Item &item : doc.pages[page].items) {
        if (item.kind != ItemKind::Row)
            rowOnPage = 0;
        paintItem(c, doc, item, rowOnPage);
        if (item.kind == ItemKind::Row)
            ++rowOnPage;
    }

    // The footer hangs from the bottom margin: on a page 842 points high with margin 42 its text
    // starts at 788 and the rule lies at 785.
    const double footerY = doc.pageSize.height() - m.margin - 12;
    c.line(x, footerY - 3, right, rule, 0.6);
    c.font(7.5);
    c.text(x - cellPadding, footerY, width, 12, u"Gedruckt am "_s + regional::longDate(doc.printed),
        Align::Left, muted);
    c.text(x, footerY, width + cellPadding, 12, u"Seite %1 von %2"_s.arg(page + 1).arg(doc.pageCount()),
        Align::Right, muted);
    painter.restore();
}

} // namespace report
