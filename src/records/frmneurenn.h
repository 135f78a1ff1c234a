#pragma once
// "Neues Rennen": enters one race and computes the gap to the winner.

#include "records/recordwindow.h"

class FrmNeuRenn : public RecordWindow
{
    Q_OBJECT
public:
    FrmNeuRenn(AppContext &ctx, QWidget *owner);

    void cmdDatum_Click();
    void cmdAbstand_Click();
    void txtStrecke_GotFocus();

protected:
    void Form_Activate() override;
};
