#pragma once
// The profile of a ride over its distance or its time: the height as an area, heart rate,
// speed, power and cadence as lines, each on an axis of its own and each switched on and off.
// Every curve is thinned to the pixels of the plot. The axis ends where the ride ends. The
// mouse reads the values at its point and marks it; dragging selects a stretch. The arrow
// keys move the mark (Home, End to the ends), with Shift they select a stretch; Delete clears it.

#include "core/recording.h"

#include <QChartView>
#include <QList>

class QAreaSeries;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QLabel;
class QLineSeries;
class QValueAxis;

class ProfileView : public QChartView
{
    Q_OBJECT
public:
    enum Curve { Height, HeartRate, Speed, Power, Cadence, CurveCount };
    enum class Axis { Km, Time };

    explicit ProfileView(QWidget *parent = nullptr);

    // The recording and its distance axis in km (one value per sample).
    void setRecording(const Recording &recording, const QList<double> &km);
    // Over the distance (km) or the time (minutes since the start).
    void setAxis(Axis axis);
    Axis axis() const { return m_axisKind; }
    // Whether the ride covers a distance at all (a trainer ride may not).
    bool hasDistance() const;
    // The horizontal axis and the floor of the height area, for the checks of its ends.
    const QValueAxis *axisX() const { return m_axisX; }
    QList<QPointF> heightArea() const;
    bool hasCurve(Curve curve) const { return m_has[curve]; }
    void setCurveVisible(Curve curve, bool on);
    bool curveVisible(Curve curve) const;
    // The sample to mark; -1 for none.
    void setMarker(qsizetype index);
    qsizetype marker() const { return m_marker; }
    void setSelection(qsizetype from, qsizetype to);
    // Spans of samples (from, to inclusive) shaded under the curves: the climbs.
    void setShaded(const QList<std::pair<qsizetype, qsizetype>> &spans);
    const QList<std::pair<qsizetype, qsizetype>> &shaded() const { return m_shaded; }
    qsizetype selectionFrom() const { return m_selFrom; }
    qsizetype selectionTo() const { return m_selTo; }
    // The sample under a point of the widget; -1 outside the plot.
    qsizetype sampleAt(const QPointF &pos) const;
    // The read-out line shown at the mouse.
    QString readoutText() const;
    // Points the curves hold now (after thinning), for the measurements.
    qsizetype pointsShown() const;

    static QColor colour(Curve curve);
    static QString title(Curve curve);

Q_SIGNALS:
    void hovered(qsizetype index);
    // A stretch chosen by dragging; from > to when a click cleared it.
    void selected(qsizetype from, qsizetype to);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    const QList<double> &values(Curve curve) const;
    void rebuild();
    void placeMarker();
    void placeSelection();
    double xAt(qsizetype index) const;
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
    QLineSeries *m_line[CurveCount] = {};
    QAreaSeries *m_area = nullptr;
    QLineSeries *m_floor = nullptr;
    QValueAxis *m_axisX = nullptr;
    QValueAxis *m_axis[CurveCount] = {};
    int m_builtFor = 0; // plot width the curves were thinned for
    QGraphicsLineItem *m_markerLine = nullptr;
    QGraphicsRectItem *m_selectionRect = nullptr;
    QList<std::pair<qsizetype, qsizetype>> m_shaded;
    QList<QGraphicsRectItem *> m_shadedRects;
    QLabel *m_tip = nullptr;
    qsizetype m_marker = -1;
    qsizetype m_selFrom = 1, m_selTo = 0;
    qsizetype m_dragFrom = -1;
    bool m_dragging = false;
    qsizetype m_keyAnchor = -1; // where a stretch chosen by Shift and the arrow keys began
};
