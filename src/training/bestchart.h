#pragma once
// The curve of best efforts over a logarithmic time axis (1 s to 2 h or the longest best),
// up to three spans in their colours, each with the curve of its critical power where it has
// one. The mouse names the point under it; a double-click picks it.

#include "core/besteffort.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class BestChart : public QWidget
{
    Q_OBJECT
public:
    struct Line
    {
        QColor colour;
        QList<besteffort::Point> points; // values as shown (W, W/kg, /min, km/h)
        std::optional<besteffort::CriticalPower> model; // drawn in the line's values
    };
    // A point of a line: the line's place and the point's place in it.
    struct Pick
    {
        int line = -1;
        int point = -1;
        bool operator==(const Pick &) const = default;
    };

    explicit BestChart(QWidget *parent = nullptr);

    void setLines(QList<Line> lines, const QString &unit);
    const QList<Line> &lines() const { return m_lines; }

    void paint(QPainter &painter, const QRectF &area, double scale) const;
    // The point nearest to `pos` (the duration under it, the line nearest in height); none
    // away from every line.
    std::optional<Pick> pickAt(const QPointF &pos) const;
    // Where a point is drawn in the widget.
    QPointF placeOf(const Pick &pick) const;

    QSize sizeHint() const override { return {720, 360}; }
    QSize minimumSizeHint() const override { return {320, 180}; }

Q_SIGNALS:
    void hovered(std::optional<BestChart::Pick> pick);
    void picked(BestChart::Pick pick);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRectF plotRect(const QRectF &area, double scale) const;
    double longest() const;
    double top() const;
    double xOf(const QRectF &plot, double seconds) const;
    double yOf(const QRectF &plot, double value) const;

    QList<Line> m_lines;
    QString m_unit;
    std::optional<Pick> m_hover;
};
