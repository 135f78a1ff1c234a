#pragma once
// Every ride of a span on one map: the thinned tracks drawn thin and translucent over the
// tiles, so that the roads ridden often stand out. Dragging moves the map, the wheel and +/-
// go from tile level to tile level, Home shows every track; a click names the rides whose
// tracks pass the point.

#include "data/trackstore.h"

#include <QPixmap>
#include <QPolygonF>
#include <QWidget>

class TileClient;

class AllRidesView : public QWidget
{
    Q_OBJECT
public:
    explicit AllRidesView(TileClient &tiles, QWidget *parent = nullptr);

    void setTracks(const QList<ThinTrack> &tracks);
    qsizetype trackCount() const { return m_rides.size(); }
    // All tracks in view, at the tile level that holds them.
    void fit();
    // One tile level in (steps > 0) or out, about a point of the view.
    void zoomBy(int steps, const QPointF &about);
    void pan(const QPointF &by);
    double pixelsPerUnit() const { return m_pixelsPerUnit; }

    // Where a position lies in the view.
    QPointF positionOf(double lat, double lon) const;
    // The rides whose tracks pass within a few pixels of a point of the view.
    QList<qint64> ridesAt(const QPointF &pos) const;
    // Draws the map with every track into `area` of any painter, as the view shows it.
    void paintMap(QPainter &painter, const QRectF &area, bool fetch) const;

Q_SIGNALS:
    void clicked(const QList<qint64> &rides);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void invalidate();
    QPointF toView(const QPointF &unit) const { return m_offset + (unit - m_origin) * m_pixelsPerUnit; }

    TileClient &m_tiles;
    QList<qint64> m_rides;
    QList<QPolygonF> m_units; // each ride's track in units of the Mercator square
    QList<QRectF> m_bounds; // and its bounding box
    QPointF m_origin; // the units drawn at m_offset
    QPointF m_offset;
    double m_pixelsPerUnit = 256;
    bool m_fitted = true;
    QPoint m_pressedAt;
    QPoint m_dragFrom;
    bool m_dragging = false;
    bool m_moved = false;
    QPixmap m_cache;
};
