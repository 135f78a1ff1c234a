#pragma once
// Training unit browser: walks through the rides in date order and shows each
// with its date written out in full and its average speed.

#include "records/recordwindow.h"

class FrmAltTE : public RecordWindow
{
    Q_OBJECT
public:
    FrmAltTE(AppContext &ctx, QWidget *owner);

    static QList<ControlDef> controls();
    static RecordWindowDef definition();

    // Opens the window of the shown ride's recording.
    void cmdAufzeichnung_Click();

protected:
    void Data1_Reposition() override;
};
