#pragma once
// The race and ergometer test windows: an entry window and a browser for each table.

#include "records/recordwindow.h"
#include "ui/form.h"

#include <QList>

class QWidget;
class RecordWindow;
struct AppContext;

RecordWindow *createFrmNeuRenn(AppContext &ctx, QWidget *owner);
RecordWindow *createFrmaltRenn(AppContext &ctx, QWidget *owner);
RecordWindow *createFrmErgoTest(AppContext &ctx, QWidget *owner);
RecordWindow *createFrmaltErgo(AppContext &ctx, QWidget *owner);

// Both ergometer windows bind txtFields(1) to txtFields(10) to the same columns.
inline QList<Binding> ergoFieldBindings()
{
    using namespace Qt::StringLiterals;
    static const QString columns[]
        = {u"Ort"_s, u"maxPuls"_s, u"maxWatt"_s, u"anaerobeSchwellePuls"_s, u"anaerobeSchwelleWatt"_s,
            u"aerobeSchwellePuls"_s, u"aerobeSchwelleWatt"_s, u"Watt/KG"_s, u"V02max"_s, u"V02/KG"_s};
    QList<Binding> bindings;
    for (int i = 0; i < 10; ++i)
        bindings.append({arrayName(u"txtFields"_s, i + 1), columns[i]});
    return bindings;
}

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
