#pragma once
// "Alter ErgoTest": browses the ergometer tests by date, edits and deletes them.

#include "data/recordwindow.h"

class FrmaltErgo : public RecordWindow
{
    Q_OBJECT
public:
    FrmaltErgo(AppContext &ctx, QWidget *owner);

protected:
    void Data1_Reposition() override;
};
