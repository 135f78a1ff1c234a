#pragma once
// "Neuer ErgoTest": enters one ergometer test and computes its statistics.

#include "records/recordwindow.h"

class FrmErgoTest : public RecordWindow
{
    Q_OBJECT
public:
    FrmErgoTest(AppContext &ctx, QWidget *owner);

    void Command2_Click();
    void Command1_Click();
    void txtFields_GotFocus(int index);

protected:
    void Form_Activate() override;
};
