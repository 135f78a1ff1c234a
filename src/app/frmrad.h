#pragma once
// "Rad": a bike's name, kind, km before the diary, the days it is in use, notes. OK checks
// what was typed and stores it; a fault is told and nothing is stored.

#include "core/material.h"

#include <QDialog>

struct AppContext;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class FrmRad : public QDialog
{
    Q_OBJECT
public:
    // A new bike when `bike.id` is 0.
    FrmRad(AppContext &ctx, const material::Bike &bike, QWidget *owner);

    // The bike as stored, after OK.
    const material::Bike &bike() const { return m_bike; }

    void cmdOK_Click();

private:
    AppContext &m_ctx;
    material::Bike m_bike;
    QLineEdit *m_txtName;
    QComboBox *m_cboArt;
    QLineEdit *m_txtStartKm;
    QLineEdit *m_txtSeit;
    QLineEdit *m_txtBis;
    QPlainTextEdit *m_txtNotizen;
};
