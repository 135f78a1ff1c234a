#pragma once
// "Teil": a part of the chosen bike, its mounting and removal days, the km it brought from
// another bike and its limit. OK checks what was typed and stores it; a fault is told and
// nothing is stored.

#include "core/material.h"

#include <QDialog>

struct AppContext;
class QComboBox;
class QLineEdit;

class FrmTeil : public QDialog
{
    Q_OBJECT
public:
    // A new part of the bike when `part.id` is 0.
    FrmTeil(AppContext &ctx, const material::Part &part, QWidget *owner);

    const material::Part &part() const { return m_part; }

    void cmdOK_Click();

private:
    AppContext &m_ctx;
    material::Part m_part;
    QComboBox *m_cboTeil;
    QLineEdit *m_txtMontiert;
    QLineEdit *m_txtKmUebernommen;
    QLineEdit *m_txtLimit;
    QLineEdit *m_txtEntfernt;
};
