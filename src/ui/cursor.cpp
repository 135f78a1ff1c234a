/*
 * Pushes the hourglass only while no override cursor is set and pops the whole stack on the way
 * back, so calls do not nest.
 */
#include "ui/cursor.h"

#include <QApplication>

namespace cursor {

void setBusy(bool busy)
{
    if (busy == isBusy())
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

bool isBusy()
{
    return QApplication::overrideCursor() != nullptr;
}

} // namespace cursor
