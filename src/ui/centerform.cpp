/*
 * Centres a window on its screen, with the arithmetic done in twips and only the result turned
 * back into pixels.
 */
#include "ui/centerform.h"

#include "core/regional.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

int centeredOffset(double screenTwips, double windowTwips)
{
    const float free = float(screenTwips) - float(windowTwips);
    // A free width of 10545 gives 5272, and -15 gives -7 for an oversized window. A value beyond
    // 32 bits counts as 0.
    return regional::toInt32(free).value_or(0) / 2;
}

void CenterForm(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->geometry();
    const QRect frame = window->frameGeometry();
    const int left = centeredOffset(toTwips(available.width()), toTwips(frame.width()));
    const int top = centeredOffset(toTwips(available.height()), toTwips(frame.height()));
    // The screen's own origin is added, since a second screen need not start at 0, 0.
    window->move(available.left() + twips(left), available.top() + twips(top));
}
