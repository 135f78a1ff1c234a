#pragma once
// The track of a ride on a plain background or on the chosen map (Web Mercator), north up: the line coloured
// by speed or height, start and finish marked, a scale bar in km. The wheel zooms about the mouse, dragging
// moves the track; the point under the mouse is offered to the profile. From the keyboard: + and - zoom about
// the middle, the arrow keys move the track, Home fits it. On a map the zoom goes from one tile level to the
// next, so the tiles stay sharp.

#include "core/recording.h"

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <utility>

class TileClient;

class TrackView : public QWidget
{
    Q_OBJECT
public:
    enum class Colouring { Speed, Height };

    explicit TrackView(QWidget *parent = nullptr);

    // The positions and the values that colour the line; a sample without a position is left out.
    void setRecording(const Recording &recording);
    bool hasTrack() const { return !m_points.isEmpty(); }
    void setColouring(Colouring colouring);
    Colouring colouring() const { return m_colouring; }
    // The sample to mark; -1 for none.
    void setMarker(qsizetype index);
    qsizetype marker() const { return m_marker; }
    // The stretch to draw highlighted; from > to for none.
    void setSelection(qsizetype from, qsizetype to);
    // Spans of samples (from, to inclusive) marked under the track: the climbs.
    void setMarked(const QList<std::pair<qsizetype, qsizetype>> &spans);
    const QList<std::pair<qsizetype, qsizetype>> &marked() const { return m_marked; }
    // The map to draw under the track (none: the plain background); the view draws again as
    // its tiles come.
    void setTiles(TileClient *tiles);
    TileClient *tiles() const { return m_tiles; }
    // Whether a map is drawn under the track.
    bool showsMap() const;
    // Pixels per unit of the world square (maptiles.h) at the current view.
    double pixelsPerUnit() const { return m_scale * m_metresPerUnit; }

    // Back to the whole track filling the view.
    void fit();
    // Zooms by `factor` about a point of the widget.
    void zoom(double factor, const QPointF &about);
    // Moves the track by `by` pixels.
    void pan(const QPointF &by);
    QPointF offset() const { return m_offset; }
    double scale() const { return m_scale; } // pixels per metre

    // Draws the track into `area` of any painter (the printout), fitted, without marker.
    void paintTrack(QPainter &painter, const QRectF &area) const;

    // The sample nearest to a point of the widget within a few pixels; -1 when none is near.
    qsizetype sampleAt(const QPointF &pos) const;

    // The first and last point (of those with a position) of the chosen stretch; first >= last
    // when no stretch of two points or more is chosen.
    std::pair<qsizetype, qsizetype> stretchPoints() const;

    // Where the words "Start" and "Ziel" (of the sizes given) go beside their marks: right of
    // each, inside `area` and off the boxes `keepOff` (scale bar, legend) where there is room;
    // the finish's to another side where it would cover the start's, as on a round trip.
    static std::pair<QRectF, QRectF> labelBoxes(const QPointF &start, const QPointF &finish,
        const QSizeF &startText, const QSizeF &finishText, const QRectF &area,
        const QList<QRectF> &keepOff = {});

Q_SIGNALS:
    void hovered(qsizetype index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct View
    {
        double scale = 1; // pixels per metre
        QPointF offset; // widget position of the projection's origin
    };
    View fitted(const QRectF &area) const;
    QPointF toScreen(const QPointF &metres, const View &view) const
    {
        return {view.offset.x() + metres.x() * view.scale, view.offset.y() + metres.y() * view.scale};
    }
    // `screen`: the widget's own picture, which asks for missing tiles; a printout draws what is at hand.
    void draw(QPainter &painter, const QRectF &area, const View &view, bool legend, bool screen) const;
    // A view's scale snapped to the tile level `level` steps from the nearest, about `about`.
    void snapToLevel(int steps, const QPointF &about);
    void invalidate();

    QList<QPointF> m_points; // metres east and south of the first position, by Web Mercator
    QPointF m_origin; // the first position in units of the Mercator square
    double m_metresPerUnit = 1; // true metres near the first position
    TileClient *m_tiles = nullptr;
    QList<qsizetype> m_sample; // the sample of each point
    QList<double> m_speed, m_height; // per point, NaN where unknown
    Colouring m_colouring = Colouring::Speed;
    qsizetype m_marker = -1;
    qsizetype m_selFrom = 1, m_selTo = 0;
    QList<std::pair<qsizetype, qsizetype>> m_marked;
    double m_scale = 1;
    QPointF m_offset;
    bool m_fitted = false;
    QPoint m_dragFrom;
    bool m_dragging = false;
    QPixmap m_cache; // the track without the marker, at the current view
};

namespace trackcolours {
// From dark blue over teal to yellow: apart for every colour vision, light rising with the value.
QColor ramp(double t);
} // namespace trackcolours
