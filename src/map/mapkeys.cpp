/*
 * Maps one key press to at most one of the caller's zoom, pan or fit actions and returns whether
 * the key was taken, so an unhandled key can go on elsewhere.
 */
#include "map/mapkeys.h"

#include <QKeyEvent>

namespace mapkeys {

bool handle(const QKeyEvent &event, const QRectF &view, const Actions &actions)
{
    const QPointF middle = view.center();
    const double dx = view.width() / 10.0, dy = view.height() / 10.0;
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        actions.zoom(1, middle);
        return true;
    case Qt::Key_Minus:
        actions.zoom(-1, middle);
        return true;
    // Left passes a positive step, 80 on a view 800 wide; Right passes the same step negated.
    case Qt::Key_Left:
        actions.pan(QPointF(dx, 0));
        return true;
    case Qt::Key_Right:
        actions.pan(QPointF(-dx, 0));
        return true;
    case Qt::Key_Up:
        actions.pan(QPointF(0, dy));
        return true;
    case Qt::Key_Down:
        actions.pan(QPointF(0, -dy));
        return true;
    case Qt::Key_Home:
        actions.fit();
        return true;
    default:
        return false;
    }
}

} // namespace mapkeys
