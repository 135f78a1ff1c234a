#pragma once
// "Alter ErgoTest": browses the ergometer tests by date, edits and deletes them.

#include "records/recordwindow.h"

class FrmaltErgo : public RecordWindow
{
    Q_OBJECT
public:
    FrmaltErgo(AppContext &ctx, QWidget *owner);

protected:
    void Data1_Reposition() override;
};
