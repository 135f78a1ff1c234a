#pragma once
// The splash window shown for half a second at start.

#include "ui/form.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class Logo : public QWidget
{
    Q_OBJECT
public:
    explicit Logo(QWidget *parent = nullptr);

    // What the single timer tick does after the hourglass: show the overview.
    std::function<void()> showOverview;
    QTimer &timer() { return m_timer; }

    void Timer1_Timer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Form m_form;
    QTimer m_timer;
    QImage m_picture;
};
