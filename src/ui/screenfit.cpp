/*
 * Works out how large a window may be on its screen and wraps content that may not fit in a scroll
 * area.
 */
#include "ui/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace screenfit {

QSize frameAllowance()
{
    return QSize(16, 40);
}

QSize room(const QWidget *window)
{
    // A null window, or one without a screen, is measured on the primary screen.
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // 1920 x 1040 free pixels leave 1904 x 1000; a tiny screen still gives 160 x 120.
    return (screen->availableGeometry().size() - frameAllowance()).expandedTo(QSize(160, 120));
}

QSize within(const QWidget *window, QSize wanted)
{
    return wanted.boundedTo(room(window));
}

QScrollArea *scroller(QWidget *content, QWidget *parent, bool resizable)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(u"scr"_s + content->objectName());
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(resizable);
    // The area takes ownership of the content and deletes it with itself.
    area->setWidget(content);
    // No stop of its own for Tab: it shows whichever of its controls takes the focus.
    area->setFocusPolicy(Qt::NoFocus);
    area->setBackgroundRole(content->backgroundRole());
    return area;
}

} // namespace screenfit
