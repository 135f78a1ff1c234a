#pragma once
// The window "Pulswerte": maximaler Puls, Ruhepuls and the weighting (Mann/Frau) the
// training load is worked out with. Stored in the diary; a box left as it opened keeps
// the default it shows.

#include "core/trainingload.h"

#include <QDialog>
#include <variant>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The values typed, or the German message why they cannot be stored.
std::variant<trainingload::HeartRateValues, QString> readPulswerte(
    const QString &maxPuls, const QString &ruhepuls, trainingload::Weighting weighting);

class FrmPuls : public QDialog
{
    Q_OBJECT
public:
    FrmPuls(AppContext &ctx, QWidget *owner = nullptr);

    void cmdOK_Click();
    void cmdAbbrechen_Click();

private:
    void Form_Load();

    AppContext &m_ctx;
    QLineEdit *m_txtMaxPuls;
    QLineEdit *m_txtRuhepuls;
    QRadioButton *m_optMann;
    QRadioButton *m_optFrau;
    QLabel *m_lblVorgabe;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdAbbrechen;
};
