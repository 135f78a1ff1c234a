#pragma once
// "Teil wechseln": asks the day a worn part was swapped (today as it opens) before the old
// part is removed on it and a new one of the same name and limit mounted. A day typed
// wrong is told and nothing is stored; "Abbrechen" leaves every part as it was.

#include "core/material.h"

#include <QDialog>

struct AppContext;
class QLineEdit;

class FrmWechsel : public QDialog
{
    Q_OBJECT
public:
    FrmWechsel(AppContext &ctx, const material::Part &part, QWidget *owner);

    // The id of the part mounted in its place, once accepted.
    qint64 fresh() const { return m_fresh; }

    void cmdOK_Click();

private:
    AppContext &m_ctx;
    material::Part m_part;
    qint64 m_fresh = 0;
    QLineEdit *m_txtGewechselt;
};
