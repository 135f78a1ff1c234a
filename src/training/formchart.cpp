/*
 * Paints daily training values over a span of days: load as bars, fitness and fatigue as lines,
 * form as an area about zero, races and tests as marks. Each day takes an equal share of the
 * plot's width, both ends included, and paint, dayAt and markAt must agree on this division for
 * the mouse to hit what is drawn. Values are fetched from m_curve during painting; without it or a
 * valid start only the background appears. When a day is narrower than a pixel, bars, area and
 * lines are thinned to one per pixel column. A mouse move turns its position into a day, repaints
 * and emits that day's readout.
 */
#include "training/formchart.h"

#include "core/regional.h"
#include "ui/formtexts.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace trainingload;

namespace {

const QColor fitnessColor(0x1f, 0x5f, 0xbf);
const QColor fatigueColor(0xc0, 0x39, 0x2b);
// Both form colours are translucent, so grid and bars beneath the area stay visible.
const QColor formAbove(0x2e, 0x9e, 0x4f, 110);
const QColor formBelow(0xe6, 0x7e, 0x22, 110);
const QColor raceColor(0xd3, 0x54, 0x00);
const QColor testColor(0x6c, 0x3f, 0xa0);

} // namespace

// Rounds span / count up to 1, 2, 5 or 10 times a power of ten, for axis steps with round numbers.
// A span of 100 in 6 parts gives 16.7 and so a step of 20. Zero or less has no usable logarithm
// and gives 1.
double chartscale::niceStep(double span, int count)
{
    if (span <= 0)
        return 1;
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

namespace {

// Days between date labels: a week, two, a month, a quarter, half a year, years.
int monthsStep(int days, int room)
{
    const int labels = std::max(1, room);
    // Takes the shortest step whose labels fit. For 730 days and room for 10 labels, one month
    // would need 24 and two months 12, but three need 8, so the step is 3.
    for (const int months : {1, 2, 3, 6, 12, 24, 60})
        if (days / (30.4 * months) <= labels)
            return months;
    return 120;
}

// A vertical line as a filled rectangle on whole pixels: on a screen a dense chart draws
// hundreds of them, and a plain rectangle is filled without any edge arithmetic.
void verticalLine(QPainter &p, double x, double top, double bottom, double width, const QColor &color)
{
    // At least one pixel, so that thin lines do not vanish at a small scale.
    const int w = std::max(1, int(std::lround(width)));
    // Centred on x: a width of 1 at 10.5 fills just pixel column 10.
    const int left = int(std::lround(x - w / 2.0));
    const int t = int(std::lround(top));
    p.fillRect(QRect(left, t, w, int(std::lround(bottom)) - t), color);
}

// A lighter shade of a colour, opaque (as it shows at `alpha` on white).
QColor onWhite(const QColor &c, int alpha)
{
    // Alpha 255 keeps the colour and 0 gives white. A red of 127 at alpha 140 becomes 255 - 70 =
    // 185.
    const auto mix = [alpha](int v) { return 255 - (255 - v) * alpha / 255; };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

// The load's grey as it shows on white: opaque, so that bars are plain filled rectangles.
const QColor loadColor = onWhite(QColor(0x7f, 0x8c, 0x99), 140);

QString weekdayShort(const QDate &day)
{
    return regional::weekdayName(regional::weekday(day)).left(2);
}

} // namespace

FormChart::FormChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"picForm"_s);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FormChart::setMarks(QList<Mark> marks)
{
    // Marks may lie outside the span; paint and markAt pass over them.
    m_marks = std::move(marks);
    update();
}

void FormChart::setSpan(QDate from, QDate to)
{
    m_from = from;
    // An end before the start is raised to the start, so the span has at least one day to divide
    // the width by.
    m_to = std::max(from, to);
    m_hover = {};
    update();
}

QRectF FormChart::plotRect(const QRectF &area, double scale) const
{
    // Room for the value numbers on the left, the loads on the right, the mark shapes above and
    // the dates below.
    return area.adjusted(46 * scale, 22 * scale, -46 * scale, -24 * scale);
}

QDate FormChart::dayAt(double x) const
{
    const QRectF plot = plotRect(QRectF(rect()), 1);
    // An invalid date means no day. Only the horizontal position counts, so the readout also works
    // above and below the plot.
    if (!m_from.isValid() || x < plot.left() || x > plot.right())
        return {};
    const qint64 days = m_from.daysTo(m_to) + 1;
    // In a plot 700 px wide with 7 days, 250 px gives 2.5 and so the third day. The right edge
    // itself would give one day too many, which the clamp takes back.
    const qint64 index = std::clamp<qint64>(qint64((x - plot.left()) / plot.width() * days), 0, days - 1);
    return m_from.addDays(index);
}

QString FormChart::readOut(QDate day) const
{
    if (!day.isValid() || !m_curve)
        return {};
    const DayValues v = m_curve->at(day);
    QString text = u"%1 %2   Belastung %3   %4   %5   %6"_s.arg(weekdayShort(day), regional::shortDate(day),
        formtexts::grouped(v.load), formtexts::fitness(v.fitness), formtexts::fatigue(v.fatigue),
        formtexts::form(v.form));
    // Marks sharing the day are appended one after another, so a race and a test both show.
    for (const Mark &m : m_marks)
        if (m.day == day)
            text += (m.race ? u"   Rennen: "_s : u"   Test: "_s) + m.text;
    return text;
}

void FormChart::paint(QPainter &p, const QRectF &area, double scale, QDate hover) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, Qt::white);
    QFont font = p.font();
    // Qt accepts only pixel sizes above zero, hence the lower bound for small scales.
    font.setPixelSize(std::max(1, int(std::lround(11 * scale))));
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    const QRectF plot = plotRect(area, scale);
    if (!m_curve || !m_from.isValid() || plot.width() < 10 || plot.height() < 10) {
        p.restore();
        return;
    }
    const qint64 days = m_from.daysTo(m_to) + 1;
    QList<DayValues> values;
    values.reserve(days);
    // Starting low at 0 keeps the zero line within the plot, and starting high and loadMax at 1
    // keeps both ranges above zero for the divisions below.
    double low = 0;
    double high = 1;
    double loadMax = 1;
    for (qint64 i = 0; i < days; ++i) {
        const DayValues v = m_curve->at(m_from.addDays(i));
        values.append(v);
        low = std::min({low, v.form, v.fitness, v.fatigue});
        high = std::max({high, v.form, v.fitness, v.fatigue});
        loadMax = std::max(loadMax, v.load);
    }
    // Both ends move outwards to whole steps, which puts zero on a grid line. Values from -23 to
    // 71 give a step of 20 and an axis from -40 to 80.
    const double step = chartscale::niceStep(high - low, 6);
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    const double loadStep = chartscale::niceStep(loadMax, 5);
    loadMax = std::ceil(loadMax / loadStep) * loadStep;
    const double dayWidth = plot.width() / double(days);
    // The middle of day i; the date ticks below use the day's left edge instead.
    const auto xOf = [&](qint64 i) { return plot.left() + (double(i) + 0.5) * dayWidth; };
    const auto yOf = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };
    // Loads have their own scale starting at the bottom edge, while the zero of the curves lies
    // higher as soon as form is negative.
    const auto yOfLoad = [&](double v) { return plot.bottom() - v / loadMax * plot.height(); };

    // Grid and value axis (left), load axis (right).
    p.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), scale));
    // The half step in the bound keeps the top line in spite of rounding in the sum. The pen goes
    // back to grey after each label for the next line.
    for (double v = low; v <= high + step / 2; v += step) {
        const double y = yOf(v);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(
            QRectF(area.left(), y - fm.height() / 2, plot.left() - area.left() - 4 * scale, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, formtexts::grouped(v));
        p.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), scale));
    }
    p.setPen(QColor(0x60, 0x60, 0x60));
    for (double v = 0; v <= loadMax + loadStep / 2; v += loadStep) {
        const double y = yOfLoad(v);
        p.drawText(
            QRectF(plot.right() + 4 * scale, y - fm.height() / 2, area.right() - plot.right(), fm.height()),
            Qt::AlignLeft | Qt::AlignVCenter, formtexts::grouped(v));
    }

    // Date axis: month starts (or Mondays on short spans), German short dates.
    p.setPen(Qt::black);
    // How many date labels fit side by side with a gap between them; 0 in a very narrow plot.
    const int room = int(plot.width() / (fm.horizontalAdvance(u"00.00.00"_s) + 14 * scale));
    QList<QDate> ticks;
    // Up to a week per label there is room for Mondays; longer spans go by months.
    if (days <= qint64(room) * 7) {
        for (QDate d = m_from; d <= m_to; d = d.addDays(1))
            if (d.dayOfWeek() == 1)
                ticks.append(d);
        const qsizetype every = std::max<qsizetype>(1, (ticks.size() + room - 1) / std::max(1, room));
        QList<QDate> thinned;
        for (qsizetype i = 0; i < ticks.size(); i += every)
            thinned.append(ticks.at(i));
        ticks = thinned;
    } else {
        const int months = monthsStep(int(days), room);
        // Counting from 1 January, not from the first day, keeps the labels on calendar
        // boundaries: with a step of 3 months, a span starting on 15 February gets its first label
        // on 1 April.
        QDate d(m_from.year(), 1, 1);
        while (d < m_from)
            d = d.addMonths(months);
        for (; d <= m_to; d = d.addMonths(months))
            ticks.append(d);
    }
    for (const QDate &d : ticks) {
        const double x = plot.left() + m_from.daysTo(d) * dayWidth;
        verticalLine(p, x, plot.top(), plot.bottom(), scale, QColor(0xe8, 0xe8, 0xe8));
        p.setPen(Qt::black);
        p.drawText(QRectF(x - 40 * scale, plot.bottom() + 3 * scale, 80 * scale, fm.height()),
            Qt::AlignHCenter, regional::shortDate(d));
    }

    p.save();
    // Holds bars, curves and day lines inside the plot. The matching restore must come before the
    // mark shapes, which are drawn above it.
    p.setClipRect(plot);
    // Daily loads: one bar per day, or per pixel column on long spans (the highest day).
    const double barWidth = std::max(dayWidth * 0.6, 1.0 * scale);
    if (dayWidth >= 1) {
        for (qint64 i = 0; i < days; ++i)
            if (values.at(i).load > 0)
                verticalLine(p, xOf(i), yOfLoad(values.at(i).load), plot.bottom(), barWidth, loadColor);
    } else {
        const int columns = int(std::ceil(plot.width()));
        QList<double> highest(columns, 0.0);
        for (qint64 i = 0; i < days; ++i) {
            const int c = std::clamp(int(xOf(i) - plot.left()), 0, columns - 1);
            // Days sharing a pixel column leave the highest load, so a single hard day stays
            // visible: 40, 120 and 0 draw one bar of 120.
            highest[c] = std::max(highest.at(c), values.at(i).load);
        }
        for (int c = 0; c < columns; ++c)
            if (highest.at(c) > 0)
                verticalLine(p, plot.left() + c + 0.5, yOfLoad(highest.at(c)), plot.bottom(), 1, loadColor);
    }

    // The days of races and tests, beneath the curves.
    for (const Mark &m : m_marks)
        if (m.day >= m_from && m.day <= m_to)
            verticalLine(p, xOf(m_from.daysTo(m.day)), plot.top(), plot.bottom(), scale,
                onWhite(m.race ? raceColor : testColor, 90));

    p.setRenderHint(QPainter::Antialiasing);
    // Form as an area about zero: green above, orange below.
    const double zero = yOf(0);
    // Lines and area take one day per pixel column on long spans: the same picture, a
    // tenth of the points to draw.
    QList<qint64> shown;
    if (dayWidth >= 1) {
        shown.reserve(days);
        for (qint64 i = 0; i < days; ++i)
            shown.append(i);
    } else {
        const qint64 columns = std::max<qint64>(1, qint64(plot.width()));
        // The last day of each column. 1000 days on 400 columns give the indexes 1, 4, 6 and so on
        // up to 999. There are more days than columns here, so no index is negative or repeated.
        for (qint64 c = 0; c < columns; ++c)
            shown.append(std::min(days - 1, (c + 1) * days / columns - 1));
    }
    // The outline runs from zero along the form values and back to zero. It is filled twice, each
    // time clipped to one side of the zero line, so crossings need not be computed.
    QPainterPath area0;
    area0.moveTo(xOf(shown.constFirst()), zero);
    for (const qint64 i : shown)
        area0.lineTo(xOf(i), yOf(values.at(i).form));
    area0.lineTo(xOf(shown.constLast()), zero);
    area0.closeSubpath();
    p.save();
    // Intersecting keeps the plot's clip in force; replacing it would lose that limit until the
    // restore.
    p.setClipRect(QRectF(plot.left(), plot.top(), plot.width(), zero - plot.top()), Qt::IntersectClip);
    p.fillPath(area0, formAbove);
    p.restore();
    p.save();
    p.setClipRect(QRectF(plot.left(), zero, plot.width(), plot.bottom() - zero), Qt::IntersectClip);
    p.fillPath(area0, formBelow);
    p.restore();
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), scale));
    p.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));

    // Fitness and fatigue, each as separate segments: the painter draws those on a fast path,
    // a polyline of as many points it strokes as one outline, several times slower.
    QList<QLineF> fitness;
    QList<QLineF> fatigue;
    fitness.reserve(shown.size());
    fatigue.reserve(shown.size());
    // Each segment joins a shown day to the one before it, so the loop starts at the second.
    for (qsizetype k = 1; k < shown.size(); ++k) {
        const qint64 i = shown.at(k - 1);
        const qint64 j = shown.at(k);
        fitness.append(QLineF(xOf(i), yOf(values.at(i).fitness), xOf(j), yOf(values.at(j).fitness)));
        fatigue.append(QLineF(xOf(i), yOf(values.at(i).fatigue), xOf(j), yOf(values.at(j).fatigue)));
    }
    p.setBrush(Qt::NoBrush);
    // Fatigue goes first, so the broader fitness line lies on top where they cross.
    p.setPen(QPen(fatigueColor, 1.5 * scale));
    p.drawLines(fatigue);
    p.setPen(QPen(fitnessColor, 2.2 * scale));
    p.drawLines(fitness);

    // Today and the day under the mouse.
    if (m_today >= m_from && m_today <= m_to) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), scale, Qt::DashLine));
        const double x = xOf(m_from.daysTo(m_today));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    // The day comes from the caller and may be invalid or outside the span; then no line is drawn.
    if (hover.isValid() && hover >= m_from && hover <= m_to) {
        p.setPen(QPen(QColor(0, 0, 0, 120), scale));
        const double x = xOf(m_from.daysTo(hover));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    p.restore();

    // Races (triangles) and tests (diamonds) above the plot.
    for (const Mark &m : m_marks) {
        if (m.day < m_from || m.day > m_to)
            continue;
        const double x = xOf(m_from.daysTo(m.day));
        const double s = 5 * scale;
        // At scale 1 the centre lies 7 px above the plot and the lower tip 2 px. The short line
        // below closes that gap to the mark's line inside the plot.
        const double y = plot.top() - s - 2 * scale;
        QPolygonF shape;
        if (m.race)
            shape << QPointF(x - s, y - s) << QPointF(x + s, y - s) << QPointF(x, y + s);
        else
            shape << QPointF(x, y - s) << QPointF(x + s, y) << QPointF(x, y + s) << QPointF(x - s, y);
        p.setPen(Qt::NoPen);
        p.setBrush(m.race ? raceColor : testColor);
        p.drawPolygon(shape);
        verticalLine(p, x, y + s, plot.top(), scale, onWhite(m.race ? raceColor : testColor, 90));
    }

    // Legend in the upper left corner of the plot.
    struct Key
    {
        QString text;
        QColor color;
    };
    const QList<Key> keys
        = {{u"Fitness"_s, fitnessColor}, {u"Müdigkeit"_s, fatigueColor}, {u"Form"_s, formAbove},
            {u"Belastung"_s, loadColor}, {u"Rennen"_s, raceColor}, {u"Test"_s, testColor}};
    double x = plot.left() + 6 * scale;
    const double y = plot.top() + 4 * scale;
    QRectF legend(x - 3 * scale, y - 2 * scale, 0, fm.height() + 4 * scale);
    // The 16 must equal the advances in the drawing loop: 13 from colour box to text and 3 after
    // it. Changing one alone makes the panel too wide or too narrow.
    for (const Key &k : keys)
        legend.setWidth(legend.width() + 16 * scale + fm.horizontalAdvance(k.text));
    p.setPen(Qt::NoPen);
    // Nearly opaque white, laid over the finished curves, keeps the legend readable where they
    // pass beneath it.
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawRect(legend);
    for (const Key &k : keys) {
        p.fillRect(QRectF(x, y + fm.height() / 2 - 3 * scale, 10 * scale, 6 * scale), k.color);
        x += 13 * scale;
        p.setPen(Qt::black);
        p.drawText(QPointF(x, y + fm.ascent()), k.text);
        x += fm.horizontalAdvance(k.text) + 3 * scale;
    }
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    p.restore();
}

void FormChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), 1, m_hover);
}

void FormChart::mouseMoveEvent(QMouseEvent *event)
{
    const QDate day = dayAt(event->position().x());
    // Repaint and readout happen once per day, not per mouse event. Leaving the plot sideways
    // gives an invalid day and thereby an empty text.
    if (day != m_hover) {
        m_hover = day;
        update();
        Q_EMIT hovered(readOut(day));
    }
}

void FormChart::leaveEvent(QEvent *)
{
    m_hover = {};
    update();
    Q_EMIT hovered({});
}

// Returns the nearest mark within 7 px sideways, or null. The pointer leads into m_marks and must
// not be kept past the next setMarks.
const FormChart::Mark *FormChart::markAt(const QPoint &pos) const
{
    const QRectF plot = plotRect(QRectF(rect()), 1);
    const qint64 days = m_from.isValid() ? m_from.daysTo(m_to) + 1 : 0;
    const Mark *best = nullptr;
    double bestDistance = 7;
    for (const Mark &m : m_marks) {
        if (m.day < m_from || m.day > m_to)
            continue;
        // The same day middle as in paint at scale 1; both must change together.
        const double x = plot.left() + (m_from.daysTo(m.day) + 0.5) * plot.width() / double(days);
        const double d = std::abs(x - pos.x());
        // Only the strip above the plot and its first 4 px react. On a tie the later mark wins,
        // which is also the one painted on top.
        if (d <= bestDistance && pos.y() <= plot.top() + 4) {
            bestDistance = d;
            best = &m;
        }
    }
    return best;
}

bool FormChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const Mark *m = markAt(help->pos()))
            QToolTip::showText(help->globalPos(),
                (m->race ? u"Rennen %1: %2"_s : u"Test %1: %2"_s).arg(regional::shortDate(m->day), m->text),
                this);
        else
            QToolTip::hideText();
        // Reports the tooltip request as handled even when no mark was near.
        return true;
    }
    // Everything else must reach QWidget, which calls the paint and mouse handlers from there.
    return QWidget::event(event);
}
