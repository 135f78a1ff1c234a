#pragma once
// The three calculators, opened modeless from the overview; each deletes itself
// when closed.

#include "calc/bio.h"
#include "calc/frmbmi.h"
#include "calc/frmkmh.h"

inline QWidget *createFrmKMH(Services &ctx, QWidget *owner)
{
    return new FrmKMH(ctx, owner);
}

inline QWidget *createFrmBMI(Services &ctx, QWidget *owner)
{
    return new FrmBMI(ctx, owner);
}

inline QWidget *createBio(Services &ctx, QWidget *owner)
{
    return new Bio(ctx, owner);
}
