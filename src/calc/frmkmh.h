#pragma once
// "Stundenmittel": distance, riding time and average speed; two given, the third
// computed, and a table of neighbouring values around the computed set.

#include "ui/appcontext.h"
#include "ui/form.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class PrintText;

class FrmKMH : public QDialog
{
    Q_OBJECT
public:
    FrmKMH(Services &ctx, QWidget *parent);

    QLineEdit *cell(int column, int row) const; // column 1 distance, 2 time, 3 speed
    // The print text of the current table.
    PrintText printText() const;

    void Command1_Click();
    void Option_Click(int index);
    void Check1_Click();
    void Command3_Click();
    void Command2_Click();
    void Command4_Click();

protected:
    void reject() override; // Esc does nothing: the window has no cancel button
    void closeEvent(QCloseEvent *event) override;

private:
    bool minutes() const;
    QLineEdit *box(const QString &name) const;
    void clearAll();
    // The number of a cell, or nothing where the old runtime raised an error.
    std::optional<double> number(QLineEdit *cell) const;
    bool write(QLineEdit *cell, std::optional<double> value);
    static void setBox(QLineEdit *box, const QString &text);

    Services &m_ctx;
    Form m_form;
    QCheckBox *m_check1;
    QPushButton *m_command4;
};
