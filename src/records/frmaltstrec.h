#pragma once
// Route browser: walks through the route catalogue in its stored order.

#include "records/recordwindow.h"

class FrmAltStrec : public RecordWindow
{
    Q_OBJECT
public:
    FrmAltStrec(AppContext &ctx, QWidget *owner);

    static QList<ControlDef> controls();
    static RecordWindowDef definition();
};
