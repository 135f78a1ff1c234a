#pragma once
// The window "Pulswerte": maximaler Puls, Ruhepuls and the weighting (Mann/Frau) the
// training load is worked out with, and the fitness the form curve starts from. Stored in
// the diary; the start box left as it opened, or emptied, keeps the default, which follows
// the diary's first four weeks.

#include "core/trainingload.h"

#include <QDialog>
#include <variant>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The values typed, or the German message why they cannot be stored; an empty start
// value is none (the default).
std::variant<trainingload::HeartRateValues, QString> readPulswerte(const QString &maxPuls,
    const QString &ruhepuls, trainingload::Weighting weighting, const QString &startFitness = {});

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
    QLineEdit *m_txtStartFitness;
    QString m_startDefaultText; // the default the start box opened with; empty when one is stored
    QRadioButton *m_optMann;
    QRadioButton *m_optFrau;
    QLabel *m_lblVorgabe;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdAbbrechen;
};
