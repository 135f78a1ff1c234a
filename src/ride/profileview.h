#pragma once
// The profile of a ride over its distance or its time: the height as an area, heart rate,
// speed, power and cadence as lines, each on an axis of its own and each switched on and off.
// Every curve is thinned to the pixels of the plot. The axis ends where the ride ends. The
// mouse reads the values at its point and marks it; dragging selects a stretch. The arrow
// keys move the mark (Home, End to the ends), with Shift they select a stretch; Delete clears it.
// The widget paints itself: the curves, axes and shaded spans once per size into a picture
// kept until something of them changes; the mark and the stretch over it at every move.

#include "core/recording.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPainter;

class ProfileView : public QWidget
{
    Q_OBJECT
public:
    enum Curve { Height, HeartRate, Speed, Power, Cadence, CurveCount };
    enum class Axis { Km, Time };

    // A value axis: its ends and the distance of its ticks, which start at `anchor`.
    struct Scale
    {
        double min = 0, max = 1, step = 1, anchor = 0;
    };

    explicit ProfileView(QWidget *parent = nullptr);

    // The recording and its distance axis in km (one value per sample).
    void setRecording(const Recording &recording, const QList<double> &km);
    // Over the distance (km) or the time (minutes since the start).
    void setAxis(Axis axis);
    Axis axis() const { return m_axisKind; }
    // Whether the ride covers a distance at all (a trainer ride may not).
    bool hasDistance() const;
    // The horizontal axis: the ride's own ends.
    const Scale &axisX() const { return m_x; }
    bool hasCurve(Curve curve) const { return m_has[curve]; }
    void setCurveVisible(Curve curve, bool on);
    bool curveVisible(Curve curve) const { return m_has[curve] && m_visible[curve]; }
    // The sample to mark; -1 for none.
    void setMarker(qsizetype index);
    qsizetype marker() const { return m_marker; }
    void setSelection(qsizetype from, qsizetype to);
    // Spans of samples (from, to inclusive) shaded under the curves: the climbs.
    void setShaded(const QList<std::pair<qsizetype, qsizetype>> &spans);
    const QList<std::pair<qsizetype, qsizetype>> &shaded() const { return m_shaded; }
    qsizetype selectionFrom() const { return m_selFrom; }
    qsizetype selectionTo() const { return m_selTo; }
    // The rectangle of the curves within the widget.
    QRectF plotArea() const;
    // The sample under a point of the widget; -1 outside the plot.
    qsizetype sampleAt(const QPointF &pos) const;
    // The read-out line shown at the mouse.
    QString readoutText() const;
    // Points the curves hold now (after thinning), for the measurements.
    qsizetype pointsShown() const;

    // Draws the profile with the chosen stretch into `area`; `scale` multiplies lines, type
    // and margins (1 on the screen). Without the mark: that belongs to the mouse.
    void paint(QPainter &painter, const QRectF &area, double scale) const;

    static QColor colour(Curve curve);
    static QString title(Curve curve);

    QSize sizeHint() const override { return {720, 240}; }

Q_SIGNALS:
    void hovered(qsizetype index);
    // A stretch chosen by dragging; from > to when a click cleared it.
    void selected(qsizetype from, qsizetype to);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    const QList<double> &values(Curve curve) const;
    // The curves thinned to the width of the plot, when that width changed.
    void rebuild(double plotWidth) const;
    void invalidate();
    // The plot within `area` with room for the shown axes, type measured on `device` (the widget's by
    // default).
    QRectF plotRect(const QRectF &area, double scale, QPaintDevice *device) const;
    // Grid, curves, shaded spans and axes; the stretch as well where `stretch` is set.
    void paintStatic(QPainter &painter, const QRectF &area, double scale, bool stretch) const;
    // The x of a sample within `plot`.
    double xAt(qsizetype index, const QRectF &plot) const;
    // The span's rectangle in `plot`; empty where the span is not one of the ride.
    QRectF spanRect(qsizetype from, qsizetype to, const QRectF &plot) const;
    // The values along the horizontal axis, one per sample.
    const QList<double> &along() const { return m_axisKind == Axis::Time ? m_minutes : m_km; }
    void fitAxis();
    void showReadout(qsizetype index, const QPoint &at);

    Recording m_recording;
    QList<double> m_km;
    QList<double> m_minutes; // time since the start
    Axis m_axisKind = Axis::Km;
    QList<double> m_kmh; // speed in km/h
    bool m_has[CurveCount] = {};
    bool m_visible[CurveCount] = {true, true, true, true, true};
    Scale m_x;
    Scale m_axis[CurveCount];
    // Each curve thinned to the plot's pixels, in the axes' values; NaN where a gap starts.
    mutable QList<QPointF> m_points[CurveCount];
    mutable int m_builtFor = 0; // plot width the curves were thinned for
    QPixmap m_cache; // curves, axes and shaded spans at the current size
    mutable QRectF m_plot; // plotArea() at the current size; null after a change of the axes
    QList<std::pair<qsizetype, qsizetype>> m_shaded;
    QLabel *m_tip = nullptr;
    qsizetype m_marker = -1;
    qsizetype m_selFrom = 1, m_selTo = 0;
    qsizetype m_dragFrom = -1;
    bool m_dragging = false;
    qsizetype m_keyAnchor = -1; // where a stretch chosen by Shift and the arrow keys began
};
