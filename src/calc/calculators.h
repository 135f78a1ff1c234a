#pragma once
// The three calculators, opened modeless from the overview; each deletes itself
// when closed.

#include "calc/bio.h"
#include "calc/frmbmi.h"
#include "calc/frmkmh.h"

inline QWidget *createFrmKMH(AppContext &ctx, QWidget *owner)
{
    return new FrmKMH(ctx, owner);
}

inline QWidget *createFrmBMI(AppContext &ctx, QWidget *owner)
{
    return new FrmBMI(ctx, owner);
}

inline QWidget *createBio(AppContext &ctx, QWidget *owner)
{
    return new Bio(ctx, owner);
}
