#pragma once
// New route: adds one route at a time to the route catalogue "Strecken".

#include "records/recordwindow.h"

class FrmNeuStrecken : public RecordWindow
{
    Q_OBJECT
public:
    FrmNeuStrecken(AppContext &ctx, QWidget *owner);

    static QList<ControlDef> controls();
    static RecordWindowDef definition();
};
