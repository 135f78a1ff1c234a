/*
 * Draws curves of best values over a logarithmic time axis and finds the point under the mouse.
 * setLines stores the data; axis ends and positions are computed from it anew at each use, so
 * there is no cached scale to keep in step. Drawing and picking share plotRect, xOf and yOf, which
 * makes the picked point the drawn one. The points of a line must be in ascending order of
 * duration, because both the axis length and the search rely on it. A changed pick is kept in
 * m_hover, repainted and signalled.
 */
#include "training/bestchart.h"

#include "core/regional.h"
#include "training/formchart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double shortestAxis = 7200; // s: the axis reaches at least 2 h
constexpr double pickRoom = 14; // px: a point this far from the mouse is not under it

struct Tick
{
    int seconds;
    const char16_t *text;
};
// Must stay in ascending order: paint stops at the first duration beyond the axis.
constexpr Tick ticks[] = {{1, u"1 s"}, {5, u"5 s"}, {60, u"1 min"}, {300, u"5 min"}, {1200, u"20 min"},
    {3600, u"1 h"}, {7200, u"2 h"}, {4 * 3600, u"4 h"}, {8 * 3600, u"8 h"}};

} // namespace

BestChart::BestChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"picBestleistungen"_s);
    // Without tracking, move events come only while a button is held, and hovering would find
    // nothing.
    setMouseTracking(true);
    // paint fills the whole area itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BestChart::setLines(QList<Line> lines, const QString &unit)
{
    m_lines = std::move(lines);
    m_unit = unit;
    // The old pick holds indexes into the replaced lines.
    m_hover.reset();
    update();
}

// Right end of the axis in seconds, taken from each line's last point. Lines ending at 3600 s
// leave it at 7200; one ending at 14400 s stretches it to that.
double BestChart::longest() const
{
    double out = shortestAxis;
    for (const Line &l : m_lines)
        if (!l.points.isEmpty())
            out = std::max(out, double(l.points.last().seconds));
    return out;
}

// Upper end of the value axis, a whole number of steps with 5 % of air above the highest value. A
// best of 300 gives 315, a step of 100 and a top of 400. Without positive values it is 1, so yOf
// does not divide by zero.
double BestChart::top() const
{
    double high = 0;
    for (const Line &l : m_lines)
        for (const besteffort::Point &p : l.points)
            high = std::max(high, p.value);
    if (high <= 0)
        return 1;
    const double step = chartscale::niceStep(high * 1.05, 5);
    return std::ceil(high * 1.05 / step) * step;
}

QRectF BestChart::plotRect(const QRectF &area, double scale) const
{
    return area.adjusted(60 * scale, 26 * scale, -16 * scale, -28 * scale); // the unit above
}

// 1 s lies on the left edge, since its logarithm is 0, and shorter times are held there. On an
// axis of 7200 s, 60 s lies at about 46 % of the width.
double BestChart::xOf(const QRectF &plot, double seconds) const
{
    return plot.left() + plot.width() * std::log(std::max(1.0, seconds)) / std::log(longest());
}

double BestChart::yOf(const QRectF &plot, double value) const
{
    return plot.bottom() - plot.height() * value / top();
}

void BestChart::paint(QPainter &p, const QRectF &area, double scale) const
{
    p.fillRect(area, Qt::white);
    const QRectF plot = plotRect(area, scale);
    if (plot.width() < 10 || plot.height() < 10)
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font = p.font();
    font.setPointSizeF(8 * scale);
    p.setFont(font);
    const QColor grid(0xdd, 0xdd, 0xdd), text(0x44, 0x44, 0x44);

    // Values: lines across, numbers on the left with the unit on top.
    const double high = top();
    const double step = chartscale::niceStep(high, 5);
    // The half step in the bound keeps the top line even when repeated adding overshoots a little;
    // rounding the label to hundredths hides the same error.
    for (double v = 0; v <= high + step / 2; v += step) {
        const double y = yOf(plot, v);
        p.setPen(QPen(grid, scale));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(text);
        p.drawText(QRectF(area.left(), y - 8 * scale, plot.left() - area.left() - 6 * scale, 16 * scale),
            Qt::AlignRight | Qt::AlignVCenter, regional::generalNumber(std::round(v * 100) / 100));
    }
    p.drawText(QRectF(area.left(), area.top() + 2 * scale, plot.left() - area.left() - 6 * scale, 14 * scale),
        Qt::AlignRight | Qt::AlignTop, m_unit);
    // Durations: the named ones within the axis.
    for (const Tick &t : ticks) {
        if (t.seconds > longest())
            break;
        const double x = xOf(plot, t.seconds);
        p.setPen(QPen(grid, scale));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(text);
        p.drawText(QRectF(x - 30 * scale, plot.bottom() + 4 * scale, 60 * scale, 16 * scale),
            Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf16(t.text));
    }
    p.setPen(QPen(text, scale));
    p.drawRect(plot);

    for (const Line &l : m_lines) {
        if (l.model) {
            // Critical power's curve from 2 min on, dashed.
            QPainterPath model;
            for (int i = 0; i <= 100; ++i) {
                // Times spaced evenly in the logarithm, hence evenly across the plot, from 120 s
                // at i = 0 to the axis end at i = 100. With 250 W and 20000 J the curve starts
                // near 417 W and sinks towards 250.
                const double t
                    = std::exp(std::log(120.0) + (std::log(longest()) - std::log(120.0)) * i / 100);
                const QPointF at(xOf(plot, t), yOf(plot, l.model->watts + l.model->wPrimeJoules / t));
                i == 0 ? model.moveTo(at) : model.lineTo(at);
            }
            p.setPen(QPen(l.colour, 1.2 * scale, Qt::DashLine));
            p.drawPath(model);
        }
        QPainterPath path;
        for (qsizetype i = 0; i < l.points.size(); ++i) {
            const QPointF at(xOf(plot, l.points[i].seconds), yOf(plot, l.points[i].value));
            i == 0 ? path.moveTo(at) : path.lineTo(at);
        }
        p.setPen(QPen(l.colour, 2 * scale));
        p.drawPath(path);
    }
    // The indexes are checked against the current lines before use.
    if (m_hover && m_hover->line < m_lines.size() && m_hover->point < m_lines[m_hover->line].points.size()) {
        const besteffort::Point &h = m_lines[m_hover->line].points[m_hover->point];
        const QPointF at(xOf(plot, h.seconds), yOf(plot, h.value));
        p.setPen(QPen(text, scale, Qt::DotLine));
        p.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
        p.setPen(QPen(m_lines[m_hover->line].colour, 2 * scale));
        p.setBrush(Qt::white);
        p.drawEllipse(at, 4 * scale, 4 * scale);
    }
}

std::optional<BestChart::Pick> BestChart::pickAt(const QPointF &pos) const
{
    const QRectF plot = plotRect(QRectF(rect()), 1);
    // The margin at both sides lets the first and last points be hit from just outside the plot.
    if (pos.x() < plot.left() - pickRoom || pos.x() > plot.right() + pickRoom || pos.y() < plot.top()
        || pos.y() > plot.bottom())
        return std::nullopt;
    // Reverses xOf: halfway across an axis of 7200 s lies about 85 s, the square root.
    const double seconds = std::exp(std::log(longest()) * (pos.x() - plot.left()) / plot.width());
    std::optional<Pick> best;
    double nearest = 0;
    for (int l = 0; l < m_lines.size(); ++l) {
        const QList<besteffort::Point> &points = m_lines[l].points;
        // The point nearest in duration: the first right of the mouse or the one before.
        const auto right = std::lower_bound(points.cbegin(), points.cend(), seconds,
            [](const besteffort::Point &p, double s) { return p.seconds < s; });
        std::optional<Pick> near;
        double dx = pickRoom;
        // cend() stands for a missing neighbour, so an empty line yields no candidate and nothing
        // is read before the first point.
        for (auto it : {right, right == points.cbegin() ? points.cend() : std::prev(right)}) {
            if (it == points.cend())
                continue;
            const Pick pick {l, int(it - points.cbegin())};
            // The limit shrinks to the best distance so far. At equal distance the point on the
            // left wins, as it is tested second.
            if (const double d = std::abs(placeOf(pick).x() - pos.x()); d <= dx) {
                dx = d;
                near = pick;
            }
        }
        // Of the lines at that duration, the one nearest in height.
        if (near) {
            const double dy = std::abs(placeOf(*near).y() - pos.y());
            // Height only decides between lines and has no limit of its own; on a tie the earlier
            // line stays.
            if (!best || dy < nearest) {
                best = near;
                nearest = dy;
            }
        }
    }
    return best;
}

// The pick must belong to the current lines, as at() requires valid indexes.
QPointF BestChart::placeOf(const Pick &pick) const
{
    const QRectF plot = plotRect(QRectF(rect()), 1);
    const besteffort::Point &p = m_lines.at(pick.line).points.at(pick.point);
    return {xOf(plot, p.seconds), yOf(plot, p.value)};
}

void BestChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), 1);
}

void BestChart::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<Pick> pick = pickAt(event->position());
    // Moves over the same point neither repaint nor signal; moving off all points signals an empty
    // pick once.
    if (pick != m_hover) {
        m_hover = pick;
        update();
        Q_EMIT hovered(pick);
    }
}

void BestChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (const std::optional<Pick> pick = pickAt(event->position()))
        Q_EMIT picked(*pick);
}

void BestChart::leaveEvent(QEvent *)
{
    if (m_hover) {
        m_hover.reset();
        update();
        Q_EMIT hovered(std::nullopt);
    }
}
