#pragma once
// The chart of fitness, fatigue and form over a span of days: the daily load as thin bars
// (own scale on the right), fitness and fatigue as lines, form as an area above and below
// zero, races and ergometer tests as marks. The mouse reads a day's values. The same
// drawing serves the screen and the printed page.

#include "core/trainingload.h"

#include <QDate>
#include <QList>
#include <QWidget>

namespace chartscale {
// A step of 1, 2 or 5 times a power of ten giving about `count` ticks over `span`.
double niceStep(double span, int count);
} // namespace chartscale

class FormChart : public QWidget
{
    Q_OBJECT
public:
    struct Mark
    {
        QDate day;
        QString text;
        bool race = true; // else an ergometer test
    };

    explicit FormChart(QWidget *parent = nullptr);

    // The curve stays the caller's; call update() or setSpan() after it changed.
    void setCurve(const trainingload::FormCurve *curve) { m_curve = curve; }
    void setMarks(QList<Mark> marks);
    void setSpan(QDate from, QDate to);
    void setToday(QDate today) { m_today = today; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    // Draws into `area`; `scale` multiplies lines, type and margins (1 on the screen).
    void paint(QPainter &painter, const QRectF &area, double scale, QDate hover = {}) const;

    // The day under an x position of the widget; null outside the plot.
    QDate dayAt(double x) const;
    // "Mi 03.06.26  Belastung 85  Fitness 42,3  Müdigkeit 51,0  Form −8,7" and the day's marks.
    QString readOut(QDate day) const;

    QSize sizeHint() const override { return {720, 360}; }
    QSize minimumSizeHint() const override { return {320, 180}; }

Q_SIGNALS:
    void hovered(const QString &readOut);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF plotRect(const QRectF &area, double scale) const;
    const Mark *markAt(const QPoint &pos) const;

    const trainingload::FormCurve *m_curve = nullptr;
    QList<Mark> m_marks;
    QDate m_from;
    QDate m_to;
    QDate m_today;
    QDate m_hover;
};
