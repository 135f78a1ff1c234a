#pragma once
// The race and ergometer test windows: an entry window and a browser for each table.

#include "ui/form.h"

#include <QList>

class QWidget;
class RecordWindow;
struct AppContext;

RecordWindow *createFrmNeuRenn(AppContext &ctx, QWidget *owner);
RecordWindow *createFrmaltRenn(AppContext &ctx, QWidget *owner);
RecordWindow *createFrmErgoTest(AppContext &ctx, QWidget *owner);
RecordWindow *createFrmaltErgo(AppContext &ctx, QWidget *owner);

// The tables give every place from the window's corner, as the designs show them;
// a control inside a frame is placed relative to that frame.
inline QList<ControlDef> placedInFrames(QList<ControlDef> defs)
{
    for (ControlDef &d : defs) {
        if (d.container.isEmpty())
            continue;
        for (const ControlDef &frame : defs) {
            if (frame.name == d.container) {
                d.left -= frame.left;
                d.top -= frame.top;
                break;
            }
        }
    }
    return defs;
}
