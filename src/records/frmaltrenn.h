#pragma once
// "Alte Rennen": browses the races by date, edits and deletes them.

#include "records/recordwindow.h"

class FrmaltRenn : public RecordWindow
{
    Q_OBJECT
public:
    FrmaltRenn(AppContext &ctx, QWidget *owner);

protected:
    void Data1_Reposition() override;
};
