#include "ride/profileview.h"

#include "ride/ridesheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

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
    const double raw = std::max(span, 1e-9) / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * power)
            return f * power;
    return 10 * power;
}

ProfileView::Scale niceRange(double lo, double hi, int ticks, double minStep = 1)
{
    if (std::isnan(lo) || std::isnan(hi)) {
        lo = 0;
        hi = 1;
    }
    if (hi <= lo)
        hi = lo + 1;
    const double step = std::max(minStep, niceStep(hi - lo, ticks));
    const double a = std::floor(lo / step) * step, b = std::ceil(hi / step) * step;
    return {a, b, step, a};
}

// The axis from `lo` to `hi` exactly, the ride's own ends, with ticks at round steps from zero.
ProfileView::Scale exactRange(double lo, double hi, int ticks)
{
    if (std::isnan(lo) || std::isnan(hi)) {
        lo = 0;
        hi = 1;
    }
    if (hi <= lo)
        hi = lo + 1;
    return {lo, hi, std::max(1.0, niceStep(hi - lo, ticks)), 0};
}

// The ticks' values of a scale, whole numbers written without decimals.
QList<double> ticksOf(const ProfileView::Scale &s)
{
    QList<double> out;
    const double first = s.anchor + std::ceil((s.min - s.anchor) / s.step - 1e-9) * s.step;
    for (double v = first; v <= s.max + s.step * 1e-9; v += s.step)
        out.append(v);
    return out;
}

QString tickText(double v)
{
    return QString::number(std::abs(v) < 0.5 ? 0.0 : v, 'f', 0);
}

QFont axisFont(QFont font, double scale)
{
    font.setPixelSize(std::max(1, int(std::lround(11 * scale))));
    return font;
}

// The room an axis takes beside the plot: ticks, their widest label and the title across.
double bandWidth(const ProfileView::Scale &scale, const QFontMetricsF &fm, double unit)
{
    double widest = 0;
    for (const double v : ticksOf(scale))
        widest = std::max(widest, fm.horizontalAdvance(tickText(v)));
    return 4 * unit + 3 * unit + widest + 3 * unit + fm.height() + 3 * unit;
}

constexpr ProfileView::Curve leftCurves[] = {ProfileView::Height, ProfileView::Speed};
constexpr ProfileView::Curve rightCurves[]
    = {ProfileView::HeartRate, ProfileView::Power, ProfileView::Cadence};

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
    case CurveCount:
        break;
    }
    return Qt::black;
}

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

ProfileView::ProfileView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"chtProfil"_s);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setMinimumHeight(180);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(u"Stelle wählen: Pfeiltasten (mit Strg in großen Schritten), Pos1, Ende; "
               "Abschnitt wählen: Ziehen oder Umschalt+Pfeiltasten; Entf hebt ihn auf"_s);

    m_tip = new QLabel(this);
    m_tip->setObjectName(u"lblWerte"_s);
    m_tip->setAutoFillBackground(true);
    m_tip->setFrameShape(QFrame::Box);
    m_tip->setMargin(3);
    QPalette tipPalette = m_tip->palette();
    tipPalette.setColor(QPalette::Window, QColor(0xff, 0xfb, 0xe6));
    tipPalette.setColor(QPalette::WindowText, Qt::black);
    m_tip->setPalette(tipPalette);
    m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tip->hide();
}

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
    if (m_km.size() != m_minutes.size())
        m_km = QList<double>(m_minutes.size(), 0.0);
    // A ride without distance (on the trainer) is drawn over its time.
    m_axisKind = hasDistance() ? m_axisKind : Axis::Time;
    fitAxis();
    for (int k = 0; k < CurveCount; ++k) {
        const auto curve = Curve(k);
        m_has[k] = !m_minutes.isEmpty() && hasValues(values(curve));
        auto [lo, hi] = rangeOf(values(curve));
        if (curve != Height)
            lo = 0; // lines start at zero; only the height shows its own band
        m_axis[k] = niceRange(lo, hi, 4, curve == Height ? 10 : 1);
    }
    m_marker = -1;
    m_selFrom = 1;
    m_selTo = 0;
    m_builtFor = 0;
    invalidate();
}

bool ProfileView::hasDistance() const
{
    return !m_km.isEmpty() && !std::isnan(m_km.last()) && m_km.last() - m_km.first() >= 0.05;
}

void ProfileView::fitAxis()
{
    const QList<double> &x = along();
    m_x = exactRange(x.isEmpty() ? 0 : x.first(), x.isEmpty() ? 1 : x.last(), 8);
}

void ProfileView::setAxis(Axis axis)
{
    if (axis == m_axisKind)
        return;
    m_axisKind = axis;
    fitAxis();
    m_builtFor = 0;
    invalidate();
}

void ProfileView::setCurveVisible(Curve curve, bool on)
{
    m_visible[curve] = on;
    invalidate();
}

qsizetype ProfileView::pointsShown() const
{
    qsizetype n = 0;
    for (int k = 0; k < CurveCount; ++k)
        n += std::count_if(
            m_points[k].cbegin(), m_points[k].cend(), [](const QPointF &p) { return !std::isnan(p.y()); });
    return n;
}

void ProfileView::rebuild(double plotWidth) const
{
    const int pixels = std::max(50, int(plotWidth));
    m_builtFor = int(plotWidth);
    const QList<double> &x = along();
    for (int k = 0; k < CurveCount; ++k) {
        QList<QPointF> &points = m_points[k];
        points.clear();
        if (!m_has[k])
            continue;
        const QList<double> &y = values(Curve(k));
        const QList<qsizetype> picks = ridesheet::decimate(x, y, pixels);
        points.reserve(picks.size());
        for (const qsizetype i : picks)
            points.append(QPointF(x[i], y[i])); // a NaN value: the line breaks there
    }
}

void ProfileView::invalidate()
{
    m_cache = QPixmap();
    m_plot = QRectF();
    update();
}

QRectF ProfileView::plotArea() const
{
    // Measured once per size and axes: the mouse asks at every move.
    if (m_plot.isNull())
        m_plot = plotRect(QRectF(rect()), 1, nullptr);
    return m_plot;
}

QRectF ProfileView::plotRect(const QRectF &area, double scale, QPaintDevice *device) const
{
    const QFontMetricsF fm(axisFont(font(), scale), device ? device : const_cast<ProfileView *>(this));
    const double margin = 4 * scale;
    double left = margin, right = margin;
    for (const Curve k : leftCurves)
        if (curveVisible(k))
            left += bandWidth(m_axis[k], fm, scale);
    for (const Curve k : rightCurves)
        if (curveVisible(k))
            right += bandWidth(m_axis[k], fm, scale);
    // The last label of the distance sticks out half its width beyond the plot.
    right = std::max(right, margin + fm.horizontalAdvance(tickText(m_x.max)) / 2);
    const double top = margin + fm.height() / 2;
    const double bottom = margin + 4 * scale + 3 * scale + 2 * fm.height() + 3 * scale;
    return area.adjusted(left, top, -right, -bottom);
}

double ProfileView::xAt(qsizetype index, const QRectF &plot) const
{
    const QList<double> &x = along();
    const double at = index >= 0 && index < x.size() ? x[index] : 0;
    return plot.left() + (at - m_x.min) / (m_x.max - m_x.min) * plot.width();
}

QRectF ProfileView::spanRect(qsizetype from, qsizetype to, const QRectF &plot) const
{
    if (from > to || from < 0 || to >= along().size())
        return {};
    const double a = xAt(from, plot), b = xAt(to, plot);
    return QRectF(QPointF(std::min(a, b), plot.top()), QPointF(std::max(a, b), plot.bottom()));
}

void ProfileView::paintStatic(QPainter &p, const QRectF &area, double scale, bool stretch) const
{
    p.save();
    p.fillRect(area, Qt::white);
    const QFont font = axisFont(this->font(), scale);
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    const QRectF plot = plotRect(area, scale, p.device());
    if (plot.width() < 10 || plot.height() < 10 || along().isEmpty()) {
        p.restore();
        return;
    }
    if (std::abs(plot.width() - m_builtFor) > 2)
        rebuild(plot.width());
    const auto xOf
        = [&](double v) { return plot.left() + (v - m_x.min) / (m_x.max - m_x.min) * plot.width(); };
    const auto yOf = [&](int k, double v) {
        const Scale &s = m_axis[k];
        return plot.bottom() - (v - s.min) / (s.max - s.min) * plot.height();
    };

    // The grid: every tick of the distance, and of the height where it is shown.
    const QList<double> xTicks = ticksOf(m_x);
    QList<QLineF> grid;
    for (const double v : xTicks)
        grid.append(QLineF(xOf(v), plot.top(), xOf(v), plot.bottom()));
    if (curveVisible(Height))
        for (const double v : ticksOf(m_axis[Height]))
            grid.append(QLineF(plot.left(), yOf(Height, v), plot.right(), yOf(Height, v)));
    p.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), scale));
    p.drawLines(grid);

    p.setRenderHint(QPainter::Antialiasing);
    // The height: an area closed under its own first and last sample at the axis' floor.
    if (curveVisible(Height)) {
        QPolygonF outline;
        outline.reserve(m_points[Height].size() + 2);
        for (const QPointF &v : m_points[Height])
            if (!std::isnan(v.y()))
                outline.append(QPointF(xOf(v.x()), yOf(Height, v.y())));
        if (!outline.isEmpty()) {
            const double floor = yOf(Height, m_axis[Height].min);
            QPolygonF filled = outline;
            filled.prepend(QPointF(outline.first().x(), floor));
            filled.append(QPointF(outline.last().x(), floor));
            QColor fill = colour(Height).lighter(160);
            fill.setAlpha(200);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPolygon(filled);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(colour(Height), 1.5 * scale));
            p.drawPolyline(outline);
        }
    }
    // The lines, each run between gaps; as separate segments where solid, which the painter
    // draws on its fast path, the dashed cadence as one polyline a run, so its dashes go on.
    for (int k = HeartRate; k < CurveCount; ++k) {
        if (!curveVisible(Curve(k)))
            continue;
        QPen pen(colour(Curve(k)), 1.6 * scale);
        if (k == Cadence)
            pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        QList<QLineF> segments;
        QPolygonF run;
        const auto flush = [&] {
            if (k == Cadence && run.size() > 1)
                p.drawPolyline(run);
            run.clear();
        };
        for (const QPointF &v : m_points[k]) {
            if (std::isnan(v.y())) {
                flush();
                continue;
            }
            const QPointF at(xOf(v.x()), yOf(k, v.y()));
            if (k != Cadence && !run.isEmpty())
                segments.append(QLineF(run.last(), at));
            if (k != Cadence)
                run.resize(0);
            run.append(at);
        }
        flush();
        p.drawLines(segments);
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    // The climbs, and the chosen stretch over them.
    for (const auto &[from, to] : m_shaded) {
        const QRectF r = spanRect(from, to, plot);
        if (!r.isNull())
            p.fillRect(r, QColor(0xd5, 0x5e, 0x00, 40));
    }
    if (stretch && m_selFrom <= m_selTo)
        p.fillRect(spanRect(m_selFrom, m_selTo, plot), QColor(0x00, 0x72, 0xb2, 50));

    // The axes: the distance below, the height and the speed left, the others right.
    const double tick = 4 * scale, gap = 3 * scale;
    p.setPen(QPen(Qt::black, scale));
    p.drawLine(QLineF(plot.bottomLeft(), plot.bottomRight()));
    for (const double v : xTicks) {
        const double x = xOf(v);
        p.drawLine(QLineF(x, plot.bottom(), x, plot.bottom() + tick));
        const QString text = tickText(v);
        const double w = fm.horizontalAdvance(text);
        p.drawText(QPointF(x - w / 2, plot.bottom() + tick + gap + fm.ascent()), text);
    }
    const QString xTitle = m_axisKind == Axis::Time ? u"min"_s : u"km"_s;
    p.drawText(QPointF(plot.center().x() - fm.horizontalAdvance(xTitle) / 2,
                   plot.bottom() + tick + 2 * gap + fm.height() + fm.ascent()),
        xTitle);
    const auto axis = [&](Curve k, double at, bool left) {
        const QColor c = colour(k);
        p.setPen(QPen(c, scale));
        p.drawLine(QLineF(at, plot.top(), at, plot.bottom()));
        const double side = left ? -1 : 1;
        double widest = 0;
        for (const double v : ticksOf(m_axis[k])) {
            const double y = yOf(k, v);
            p.drawLine(QLineF(at, y, at + side * tick, y));
            const QString text = tickText(v);
            const double w = fm.horizontalAdvance(text);
            widest = std::max(widest, w);
            p.drawText(
                QPointF(left ? at - tick - gap - w : at + tick + gap, y - fm.height() / 2 + fm.ascent()),
                text);
        }
        // The title across, beyond the widest label.
        const double titleAt = at + side * (tick + 2 * gap + widest + fm.height() / 2);
        const QString title = ProfileView::title(k);
        p.save();
        p.translate(titleAt, plot.center().y());
        p.rotate(-90);
        p.drawText(QPointF(-fm.horizontalAdvance(title) / 2, fm.height() / 2 - fm.descent()), title);
        p.restore();
        return bandWidth(m_axis[k], fm, scale);
    };
    double at = plot.left();
    for (const Curve k : leftCurves)
        if (curveVisible(k))
            at -= axis(k, at, true);
    at = plot.right();
    for (const Curve k : rightCurves)
        if (curveVisible(k))
            at += axis(k, at, false);
    p.restore();
}

void ProfileView::paint(QPainter &painter, const QRectF &area, double scale) const
{
    paintStatic(painter, area, scale, true);
}

void ProfileView::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    if (m_cache.isNull() || m_cache.size() != size() * dpr) {
        m_cache = QPixmap(size() * dpr);
        m_cache.setDevicePixelRatio(dpr);
        QPainter cache(&m_cache);
        paintStatic(cache, QRectF(rect()), 1, false);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
    const QRectF plot = plotArea();
    if (m_selFrom <= m_selTo)
        p.fillRect(spanRect(m_selFrom, m_selTo, plot), QColor(0x00, 0x72, 0xb2, 50));
    if (m_marker >= 0 && m_marker < along().size()) {
        const double x = xAt(m_marker, plot);
        p.setPen(QPen(Qt::black, 1.5, Qt::DashLine));
        p.drawLine(QLineF(x, plot.top(), x, plot.bottom()));
    }
}

void ProfileView::setShaded(const QList<std::pair<qsizetype, qsizetype>> &spans)
{
    m_shaded = spans;
    invalidate();
}

void ProfileView::setMarker(qsizetype index)
{
    if (index == m_marker)
        return;
    m_marker = index;
    update();
}

void ProfileView::setSelection(qsizetype from, qsizetype to)
{
    m_selFrom = from;
    m_selTo = to;
    update();
}

qsizetype ProfileView::sampleAt(const QPointF &pos) const
{
    const QRectF plot = plotArea();
    if (along().isEmpty() || !plot.adjusted(-1, 0, 1, 0).contains(pos))
        return -1;
    const double x = m_x.min + (pos.x() - plot.left()) / plot.width() * (m_x.max - m_x.min);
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
    m_tip->setText(ridesheet::readout(m_recording, m_km, index));
    m_tip->adjustSize();
    // Beside the mouse, turned to the other side near the right edge, never outside.
    int x = at.x() + 14, y = at.y() + 18;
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
    QWidget::resizeEvent(event);
    m_tip->hide();
    invalidate();
}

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
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const qsizetype step = std::max<qsizetype>(1, n / ((mods & Qt::ControlModifier) ? 10 : 100));
    const qsizetype from = m_marker >= 0 && m_marker < n ? m_marker : 0;
    qsizetype to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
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
        m_keyAnchor = -1;
        setSelection(1, 0);
        Q_EMIT selected(1, 0);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (n == 0)
        return;
    to = std::clamp<qsizetype>(to, 0, n - 1);
    // Shift stretches from where the marker stood when Shift was first held.
    if (shift) {
        if (m_keyAnchor < 0)
            m_keyAnchor = from;
        if (m_keyAnchor != to) {
            setSelection(std::min(m_keyAnchor, to), std::max(m_keyAnchor, to));
            Q_EMIT selected(m_selFrom, m_selTo);
        }
    } else {
        m_keyAnchor = -1;
    }
    setMarker(to);
    const QRectF plot = plotArea();
    showReadout(to, QPointF(xAt(to, plot), plot.top()).toPoint());
    Q_EMIT hovered(to);
}

void ProfileView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_keyAnchor = -1;
    m_tip->hide();
}

void ProfileView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_tip->hide();
    setMarker(-1);
    Q_EMIT hovered(-1);
}
