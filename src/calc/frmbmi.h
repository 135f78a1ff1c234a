#pragma once
// "Gewicht": body mass index with a rating, and the ideal weight after Broca;
// the values saved to and opened from *.bmi record files, and printed.

#include "ui/appcontext.h"
#include "ui/form.h"

#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class PrintText;

// The rating of a body mass index; the bands join without gaps.
QString bmiRating(double bmi, bool man);

class FrmBMI : public QDialog
{
    Q_OBJECT
public:
    FrmBMI(Services &ctx, QWidget *parent);

    QAction *menuItem(const QString &name) const { return m_menu.value(name); }
    // The print text of the current values.
    PrintText printText() const;
    QString lastOpenedFile() const { return m_lastOpened; }

    void Command1_Click();
    void HSCM_Change();
    void HSKG_Change();
    void cmdBerechnen_Click();
    void cmdIdealKG_Click();
    void cmdEnde_Click();
    void mnu_DOeff_Click();
    void mnu_DSpeich_Click();
    void mnu_DDrucken_Click();
    void mnu_Druck_Setup_Click();

protected:
    void reject() override; // Esc: the cancel button "Beenden"
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *box(const QString &name) const;
    QLabel *label(const QString &name) const;
    void setResultLine(const QString &text);
    void setRating(const QString &text);
    QString dialogProposal() const;

    Services &m_ctx;
    QWidget *m_client;
    Form m_form;
    QScrollBar *m_hscm;
    QScrollBar *m_hskg;
    QHash<QString, QAction *> m_menu;
    QString m_cdlFileName; // the file chosen last with the window's file dialog
    QString m_lastOpened; // the record file opened last, for the printout
};
