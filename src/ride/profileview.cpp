/*
 * Draws a ride's curves over distance or time and lets mouse and keys pick a sample or a stretch.
 * setRecording() copies the samples and fits the axes, then rebuild() thins each curve to the
 * width of the plot. Marker, selection and shaded spans are kept as sample indices, and
 * placeMarker() and placeSelection() turn them into pixels whenever the plot area or the axis
 * changes. Mouse and key handlers move the same marker and selection and report through hovered()
 * and selected(); a selection of 1 to 0 means none. The setters emit nothing themselves.
 */
#include "ride/profileview.h"

#include "ride/ridesheet.h"

#include <QAreaSeries>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <ranges>

using namespace Qt::StringLiterals;

namespace {

// Gaps, stored as NaN, are skipped. A list with nothing else returns NaN twice, which niceRange()
// turns into 0 to 1.
std::pair<double, double> rangeOf(const QList<double> &values)
{
    double lo = qQNaN(), hi = qQNaN();
    for (const double v : values) {
        if (std::isnan(v))
            continue;
        lo = std::isnan(lo) ? v : std::min(lo, v);
        hi = std::isnan(hi) ? v : std::max(hi, v);
    }
    return {lo, hi};
}

bool hasValues(const QList<double> &values)
{
    return std::any_of(values.cbegin(), values.cend(), [](double v) { return !std::isnan(v); });
}

// A step of 1, 2 or 5 times a power of ten giving about `ticks` intervals.
double niceStep(double span, int ticks)
{
    // A span of 430 in 4 parts gives 107.5: the power is 100, 1 * 100 is too small, so the step is
    // 200. The lower bound of 1e-9 keeps the logarithm away from zero.
    const double raw = std::max(span, 1e-9) / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * power)
            return f * power;
    return 10 * power;
}

// Widens the range outward to whole steps. Heights from 212 to 640 with 4 ticks give a step of 200
// and an axis from 200 to 800.
void niceRange(QValueAxis *axis, double lo, double hi, int ticks, double minStep = 1)
{
    if (std::isnan(lo) || std::isnan(hi)) {
        lo = 0;
        hi = 1;
    }
    // A flat curve has no span; one unit is added so that the axis has a length.
    if (hi <= lo)
        hi = lo + 1;
    // The minimum step is at least 1 because the labels show no decimals: steps of 0.5 would
    // repeat the same number.
    const double step = std::max(minStep, niceStep(hi - lo, ticks));
    const double a = std::floor(lo / step) * step, b = std::ceil(hi / step) * step;
    axis->setRange(a, b);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(a);
    axis->setTickInterval(step);
    // Whole numbers only: the axis would write a decimal point, not a German comma.
    axis->setLabelFormat(u"%.0f"_s);
}

// The axis from `lo` to `hi` exactly, the ride's own ends, with ticks at round steps.
void exactRange(QValueAxis *axis, double lo, double hi, int ticks)
{
    // Here as in niceRange() a missing end gives a plain axis from 0 to 1.
    if (std::isnan(lo) || std::isnan(hi)) {
        lo = 0;
        hi = 1;
    }
    if (hi <= lo)
        hi = lo + 1;
    // A ride of 42.5 km with 8 ticks gives 5.3 and so a step of 10: ticks at 0, 10, 20, 30 and 40,
    // while the axis itself ends at 42.5.
    const double step = std::max(1.0, niceStep(hi - lo, ticks));
    axis->setRange(lo, hi);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0, not at `lo`, so the ticks fall on multiples of the step even if the axis
    // starts elsewhere.
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(u"%.0f"_s);
}

} // namespace

QColor ProfileView::colour(Curve curve)
{
    // Colours that stay apart for red-green colour-blind eyes (Okabe and Ito).
    switch (curve) {
    case Height:
        return QColor(0x8c, 0x7b, 0x62);
    case HeartRate:
        return QColor(0xd5, 0x5e, 0x00);
    case Speed:
        return QColor(0x00, 0x72, 0xb2);
    case Power:
        return QColor(0xcc, 0x79, 0xa7);
    case Cadence:
        return QColor(0x00, 0x9e, 0x73);
    // Named instead of a default, so a compiler that checks switches can report a curve added
    // later without a colour.
    case CurveCount:
        break;
    }
    return Qt::black;
}

// The unit serves as the title of the curve's axis.
QString ProfileView::title(Curve curve)
{
    switch (curve) {
    case Height:
        return u"m"_s;
    case HeartRate:
        return u"/min"_s;
    case Speed:
        return u"km/h"_s;
    case Power:
        return u"W"_s;
    case Cadence:
        return u"U/min"_s;
    case CurveCount:
        break;
    }
    return {};
}

// Builds axes, series and overlay items once; later calls only change their contents. No curve has
// data yet, so every vertical axis starts hidden until setRecording().
ProfileView::ProfileView(QWidget *parent)
    : QChartView(parent)
{
    setObjectName(u"chtProfil"_s);
    setRenderHint(QPainter::Antialiasing);
    // Without tracking, moves arrive only while a button is held, and the readout would not follow
    // the mouse.
    setMouseTracking(true);
    setMinimumHeight(180);
    // Lets a click or Tab give the view the focus it needs for its keys.
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(u"Stelle wählen: Pfeiltasten (mit Strg in großen Schritten), Pos1, Ende; "
               "Abschnitt wählen: Ziehen oder Umschalt+Pfeiltasten; Entf hebt ihn auf"_s);
    auto *c = new QChart;
    c->setAnimationOptions(QChart::NoAnimation);
    c->legend()->hide();
    c->setMargins(QMargins(4, 4, 4, 4));
    c->setBackgroundRoundness(0);
    setChart(c);
    m_axisX = new QValueAxis;
    m_axisX->setTitleText(u"km"_s);
    c->addAxis(m_axisX, Qt::AlignBottom);
    for (int k = 0; k < CurveCount; ++k) {
        const auto curve = Curve(k);
        m_axis[k] = new QValueAxis;
        m_axis[k]->setTitleText(title(curve));
        m_axis[k]->setLabelsColor(colour(curve));
        m_axis[k]->setTitleBrush(colour(curve));
        m_axis[k]->setLinePenColor(colour(curve));
        // Grid lines for the height alone, as each curve has a scale of its own and their lines
        // would not meet.
        m_axis[k]->setGridLineVisible(k == Height);
        m_axis[k]->setVisible(false);
        c->addAxis(m_axis[k], k == Height || k == Speed ? Qt::AlignLeft : Qt::AlignRight);
        m_line[k] = new QLineSeries;
        QPen pen(colour(curve), k == Height ? 1.5 : 1.6);
        if (k == Cadence)
            pen.setStyle(Qt::DashLine);
        m_line[k]->setPen(pen);
    }
    // The height's line is not added to the chart as a series. It is the upper edge of the area,
    // with m_floor as the lower edge, so showing or hiding the height means the area.
    m_floor = new QLineSeries;
    m_area = new QAreaSeries(m_line[Height], m_floor);
    QColor fill = colour(Height).lighter(160);
    fill.setAlpha(200);
    m_area->setBrush(fill);
    m_area->setPen(QPen(colour(Height), 1.5));
    // Added before the lines, so that they are drawn over it. A series must be in the chart before
    // an axis can be attached to it.
    c->addSeries(m_area);
    m_area->attachAxis(m_axisX);
    m_area->attachAxis(m_axis[Height]);
    for (int k = HeartRate; k < CurveCount; ++k) {
        c->addSeries(m_line[k]);
        m_line[k]->attachAxis(m_axisX);
        m_line[k]->attachAxis(m_axis[k]);
    }

    // The overlays are children of the chart and use its coordinates, as plotArea() and xAt() do.
    // Their z values put the shaded spans (10) below the selection (20) and that below the marker
    // (30).
    m_selectionRect = new QGraphicsRectItem(c);
    m_selectionRect->setPen(Qt::NoPen);
    m_selectionRect->setBrush(QColor(0x00, 0x72, 0xb2, 50));
    m_selectionRect->setZValue(20);
    m_selectionRect->hide();
    m_markerLine = new QGraphicsLineItem(c);
    m_markerLine->setPen(QPen(Qt::black, 1.5, Qt::DashLine));
    m_markerLine->setZValue(30);
    m_markerLine->hide();

    m_tip = new QLabel(this);
    m_tip->setObjectName(u"lblWerte"_s);
    m_tip->setAutoFillBackground(true);
    m_tip->setFrameShape(QFrame::Box);
    m_tip->setMargin(3);
    QPalette tipPalette = m_tip->palette();
    tipPalette.setColor(QPalette::Window, QColor(0xff, 0xfb, 0xe6));
    tipPalette.setColor(QPalette::WindowText, Qt::black);
    m_tip->setPalette(tipPalette);
    // The label may come under the pointer; letting mouse events through keeps the moves coming to
    // the view.
    m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tip->hide();

    // The curves are thinned again only when the width differs by more than 2 pixels from the one
    // they were built for. Marker and spans are placed in pixels and must follow even a smaller
    // change.
    connect(c, &QChart::plotAreaChanged, this, [this](const QRectF &area) {
        if (std::abs(int(area.width()) - m_builtFor) > 2)
            rebuild();
        placeMarker();
        placeSelection();
    });
}

// Speed comes from the copy converted to km/h. CurveCount shares the cadence's list, since a
// reference has to refer to something.
const QList<double> &ProfileView::values(Curve curve) const
{
    switch (curve) {
    case Height:
        return m_recording.altitude;
    case HeartRate:
        return m_recording.heartRate;
    case Speed:
        return m_kmh;
    case Power:
        return m_recording.power;
    case Cadence:
    case CurveCount:
        break;
    }
    return m_recording.cadence;
}

// Takes copies, so the caller's lists may go away. Curves hidden through setCurveVisible() show
// again if they have values, and marker and selection are dropped without a signal.
void ProfileView::setRecording(const Recording &recording, const QList<double> &km)
{
    m_recording = recording;
    m_km = km;
    m_minutes = recording.time;
    for (double &v : m_minutes)
        v /= 60.0;
    m_kmh = recording.speed;
    for (double &v : m_kmh)
        v *= 3.6;
    // Distances that don't match the samples one to one are replaced by zeros. hasDistance() is
    // then false and the time becomes the axis.
    if (m_km.size() != m_minutes.size())
        m_km = QList<double>(m_minutes.size(), 0.0);
    // A ride without distance (on the trainer) is drawn over its time.
    m_axisKind = hasDistance() ? m_axisKind : Axis::Time;
    fitAxis();
    for (int k = 0; k < CurveCount; ++k) {
        const auto curve = Curve(k);
        // Later decides whether rebuild() draws the curve and whether setCurveVisible() may show
        // it.
        m_has[k] = !m_minutes.isEmpty() && hasValues(values(curve));
        auto [lo, hi] = rangeOf(values(curve));
        if (curve != Height)
            lo = 0; // lines start at zero; only the height shows its own band
        niceRange(m_axis[k], lo, hi, 4, curve == Height ? 10 : 1);
        m_axis[k]->setVisible(m_has[k]);
        (k == Height ? static_cast<QAbstractSeries *>(m_area) : m_line[k])->setVisible(m_has[k]);
    }
    // Indices of the previous recording mean nothing in the new one.
    m_marker = -1;
    m_selFrom = 1;
    m_selTo = 0;
    m_builtFor = 0;
    rebuild();
    placeMarker();
    placeSelection();
}

bool ProfileView::hasDistance() const
{
    // Less than 50 m in all counts as no distance. A NaN at either end also gives false.
    return !m_km.isEmpty() && !std::isnan(m_km.last()) && m_km.last() - m_km.first() >= 0.05;
}

// Takes the first and last values as the ends of the axis, so the samples have to be in ascending
// order.
void ProfileView::fitAxis()
{
    const QList<double> &x = along();
    m_axisX->setTitleText(m_axisKind == Axis::Time ? u"min"_s : u"km"_s);
    exactRange(m_axisX, x.isEmpty() ? 0 : x.first(), x.isEmpty() ? 1 : x.last(), 8);
}

// Marker and selection survive the change, as they are sample numbers; only their places in pixels
// are worked out again.
void ProfileView::setAxis(Axis axis)
{
    if (axis == m_axisKind)
        return;
    m_axisKind = axis;
    fitAxis();
    m_builtFor = 0;
    rebuild();
    placeMarker();
    placeSelection();
}

// Runs along the height from left to right and back along the floor, so the points form one closed
// outline.
QList<QPointF> ProfileView::heightArea() const
{
    QList<QPointF> outline = m_line[Height]->points();
    const QList<QPointF> floor = m_floor->points();
    for (const QPointF &point : std::views::reverse(floor))
        outline.append(point);
    return outline;
}

void ProfileView::setCurveVisible(Curve curve, bool on)
{
    // A curve without values stays hidden whatever is asked for.
    on = on && m_has[curve];
    m_axis[curve]->setVisible(on);
    (curve == Height ? static_cast<QAbstractSeries *>(m_area) : m_line[curve])->setVisible(on);
}

bool ProfileView::curveVisible(Curve curve) const
{
    return (curve == Height ? static_cast<QAbstractSeries *>(m_area) : m_line[curve])->isVisible();
}

// Counts the points after thinning, the height's included but not the two of the floor.
qsizetype ProfileView::pointsShown() const
{
    qsizetype n = 0;
    for (const QLineSeries *line : m_line)
        n += line->count();
    return n;
}

void ProfileView::rebuild()
{
    // Before the first layout the plot area has no width, so the view's own is used, with at least
    // 50 pixels.
    const int pixels
        = std::max(50, int(chart()->plotArea().width() > 0 ? chart()->plotArea().width() : width()));
    m_builtFor = int(chart()->plotArea().width());
    for (int k = 0; k < CurveCount; ++k) {
        QList<QPointF> points;
        if (m_has[k]) {
            const QList<double> &y = values(Curve(k));
            const QList<double> &x = along();
            // Yields sample indices. Those without a value are left out, so the line runs straight
            // across a gap.
            const QList<qsizetype> picks = ridesheet::decimate(x, y, pixels);
            points.reserve(picks.size());
            for (const qsizetype i : picks)
                if (!std::isnan(y[i]))
                    points.append(QPointF(x[i], y[i]));
        }
        // Replacing all points at once redraws the series once instead of once per point.
        m_line[k]->replace(points);
    }
    // The area closes under its own first and last sample, not at the axis' corners.
    const double floor = m_axis[Height]->min();
    const QList<QPointF> height = m_line[Height]->points();
    if (height.isEmpty())
        m_floor->clear();
    else
        m_floor->replace({QPointF(height.first().x(), floor), QPointF(height.last().x(), floor)});
}

// The chart maps only through a series. The heart rate's serves because all series share the
// horizontal axis; its values play no part, so it may be empty. The cast is needed because
// mapToPosition() takes a non-const pointer.
double ProfileView::xAt(qsizetype index) const
{
    const QList<double> &x = along();
    const double at = index >= 0 && index < x.size() ? x[index] : 0;
    const QAbstractSeries *anchor = m_line[HeartRate];
    return chart()->mapToPosition(QPointF(at, 0), const_cast<QAbstractSeries *>(anchor)).x();
}

// An index outside the samples, -1 above all, hides the line.
void ProfileView::placeMarker()
{
    if (m_marker < 0 || m_marker >= along().size()) {
        m_markerLine->hide();
        return;
    }
    const QRectF area = chart()->plotArea();
    const double x = xAt(m_marker);
    m_markerLine->setLine(x, area.top(), x, area.bottom());
    m_markerLine->show();
}

void ProfileView::setShaded(const QList<std::pair<qsizetype, qsizetype>> &spans)
{
    m_shaded = spans;
    placeSelection();
}

// The rectangles of shaded spans are kept and reused: after three spans, a call with one leaves
// two hidden. A span that is reversed or ends beyond the samples is hidden too.
void ProfileView::placeSelection()
{
    // The shaded spans first, behind the selection.
    while (m_shadedRects.size() < m_shaded.size()) {
        auto *rect = new QGraphicsRectItem(chart());
        rect->setPen(Qt::NoPen);
        rect->setBrush(QColor(0xd5, 0x5e, 0x00, 40));
        rect->setZValue(10);
        m_shadedRects.append(rect);
    }
    for (qsizetype i = 0; i < m_shadedRects.size(); ++i) {
        const bool on = i < m_shaded.size() && m_shaded[i].first <= m_shaded[i].second
            && m_shaded[i].second < along().size();
        m_shadedRects[i]->setVisible(on);
        if (on) {
            const QRectF area = chart()->plotArea();
            const double a = xAt(m_shaded[i].first), b = xAt(m_shaded[i].second);
            m_shadedRects[i]->setRect(
                QRectF(QPointF(std::min(a, b), area.top()), QPointF(std::max(a, b), area.bottom())));
        }
    }
    if (m_selFrom > m_selTo || along().isEmpty()) {
        m_selectionRect->hide();
        return;
    }
    const QRectF area = chart()->plotArea();
    const double a = xAt(m_selFrom), b = xAt(m_selTo);
    m_selectionRect->setRect(
        QRectF(QPointF(std::min(a, b), area.top()), QPointF(std::max(a, b), area.bottom())));
    m_selectionRect->show();
}

// Mouse moves often stay on the same sample; then there is nothing to place.
void ProfileView::setMarker(qsizetype index)
{
    if (index == m_marker)
        return;
    m_marker = index;
    placeMarker();
}

// Emits nothing, so a listener can set a selection in answer to a signal without starting a loop.
// The mouse and key handlers emit selected() themselves.
void ProfileView::setSelection(qsizetype from, qsizetype to)
{
    m_selFrom = from;
    m_selTo = to;
    placeSelection();
}

// Goes from view to scene to chart to axis value, then to the nearest sample. The extra pixel on
// each side makes the first and last samples easier to hit. Outside the plot, or without samples,
// the result is -1.
qsizetype ProfileView::sampleAt(const QPointF &pos) const
{
    const QPointF at = chart()->mapFromScene(mapToScene(pos.toPoint()));
    if (along().isEmpty() || !chart()->plotArea().adjusted(-1, 0, 1, 0).contains(at))
        return -1;
    const double x = chart()->mapToValue(at, m_line[HeartRate]).x();
    return ridesheet::nearest(along(), x);
}

QString ProfileView::readoutText() const
{
    return m_tip->text();
}

void ProfileView::showReadout(qsizetype index, const QPoint &at)
{
    if (index < 0) {
        m_tip->hide();
        return;
    }
    // Text and size are set first, since the placing below depends on the label's width and
    // height.
    m_tip->setText(ridesheet::readout(m_recording, m_km, index));
    m_tip->adjustSize();
    // Beside the mouse, turned to the other side near the right edge, never outside.
    int x = at.x() + 14, y = at.y() + 18;
    // In a view 600 wide with the mouse at 550, a label of 100 would end at 664, so it moves to
    // 550 - 14 - 100 = 436.
    if (x + m_tip->width() > width())
        x = at.x() - 14 - m_tip->width();
    if (y + m_tip->height() > height())
        y = at.y() - 10 - m_tip->height();
    m_tip->move(std::max(0, x), std::max(0, y));
    m_tip->show();
    m_tip->raise();
}

void ProfileView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // Its place was chosen for the old size.
    m_tip->hide();
}

// Only remembers where a drag may begin; a press outside the plot gives -1 and starts none. The
// selection stays until the mouse moves or the button is released.
void ProfileView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragFrom = sampleAt(event->position());
    m_dragging = m_dragFrom >= 0;
}

void ProfileView::mouseMoveEvent(QMouseEvent *event)
{
    const qsizetype at = sampleAt(event->position());
    // While dragging, the selection follows without selected(), which comes once on release.
    // Outside the plot it keeps its last extent.
    if (m_dragging && at >= 0) {
        setSelection(std::min(m_dragFrom, at), std::max(m_dragFrom, at));
    }
    setMarker(at);
    showReadout(at, event->position().toPoint());
    Q_EMIT hovered(at);
}

void ProfileView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    const qsizetype at = sampleAt(event->position());
    // Released outside the plot, the drag ends where the selection last reached. From sample 40 to
    // 90 the start is m_selFrom, so the end is 90; from 40 back to 10 it is m_selTo, so the end is
    // 10.
    const qsizetype end
        = at >= 0 ? at : (m_selTo >= m_selFrom ? (m_dragFrom == m_selFrom ? m_selTo : m_selFrom) : -1);
    if (end < 0 || end == m_dragFrom) {
        setSelection(1, 0); // a click clears the stretch
        Q_EMIT selected(1, 0);
        return;
    }
    setSelection(std::min(m_dragFrom, end), std::max(m_dragFrom, end));
    Q_EMIT selected(m_selFrom, m_selTo);
}

void ProfileView::keyPressEvent(QKeyEvent *event)
{
    const qsizetype n = along().size();
    // Arrows on the number pad carry this modifier as well; it has no meaning here.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // With 3600 samples an arrow moves by 36, with Ctrl by 360; short recordings still move by
    // one.
    const qsizetype step = std::max<qsizetype>(1, n / ((mods & Qt::ControlModifier) ? 10 : 100));
    const qsizetype from = m_marker >= 0 && m_marker < n ? m_marker : 0;
    qsizetype to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        // Without a marker the first arrow key, left or right, begins at sample 0.
        to = m_marker >= 0 ? from - step : 0;
        break;
    case Qt::Key_Right:
        to = m_marker >= 0 ? from + step : 0;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = n - 1;
        break;
    case Qt::Key_Delete:
        // Forgets the anchor too, so the next Shift step starts a new stretch at the marker.
        m_keyAnchor = -1;
        setSelection(1, 0);
        Q_EMIT selected(1, 0);
        return;
    default:
        QChartView::keyPressEvent(event);
        return;
    }
    event->accept();
    // Without samples the upper bound of the clamp below would be -1, under its lower bound, which
    // std::clamp doesn't allow.
    if (n == 0)
        return;
    to = std::clamp<qsizetype>(to, 0, n - 1);
    // Shift stretches from where the marker stood when Shift was first held.
    if (shift) {
        // The anchor stays while Shift steps follow one another. With the marker at 100 and steps
        // of 36, right gives 100 to 136; two steps left from there give 64 to 100.
        if (m_keyAnchor < 0)
            m_keyAnchor = from;
        if (m_keyAnchor != to) {
            setSelection(std::min(m_keyAnchor, to), std::max(m_keyAnchor, to));
            Q_EMIT selected(m_selFrom, m_selTo);
        }
    } else {
        // A move without Shift ends the stretching but leaves the selection in place.
        m_keyAnchor = -1;
    }
    setMarker(to);
    // Back from chart to view coordinates, so the readout appears at the top of the plot beside
    // the marker, as if the mouse were there.
    const QPointF at = mapFromScene(chart()->mapToScene(QPointF(xAt(to), chart()->plotArea().top())));
    showReadout(to, at.toPoint());
    Q_EMIT hovered(to);
}

void ProfileView::focusOutEvent(QFocusEvent *event)
{
    QChartView::focusOutEvent(event);
    // The keys can change unseen while the focus is elsewhere, so stretching begins anew
    // afterwards. The marker stays.
    m_keyAnchor = -1;
    m_tip->hide();
}

void ProfileView::leaveEvent(QEvent *event)
{
    QChartView::leaveEvent(event);
    m_tip->hide();
    // Clears the marker even if the keys had set it; the selection stays. The signal with -1 tells
    // listeners that no sample is pointed at.
    setMarker(-1);
    Q_EMIT hovered(-1);
}
