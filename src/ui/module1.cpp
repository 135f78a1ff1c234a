/*
 * Centres windows by way of twips and filters typed key codes.
 */
#include "ui/module1.h"

#include "core/regional.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

int centeredOffset(double screenTwips, double windowTwips)
{
    const float free = float(screenTwips) - float(windowTwips);
    // A free width of 15 gives 7, one of -15 gives -7; without a 32-bit value the offset is 0.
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
    // The screen's own corner is added because a second screen need not start at 0,0.
    window->move(available.left() + twips(left), available.top() + twips(top));
}

qint16 NumKeyFilter(qint16 keyAscii)
{
    const int a = std::abs(int(keyAscii));
    // -44 passes as 44, but 44 itself gives 0.
    if (keyAscii < 0 && (a == 44 || a == 46 || a == 8))
        return qint16(a);
    if (a >= 48 && a <= 57)
        return qint16(a);
    return 0;
}
