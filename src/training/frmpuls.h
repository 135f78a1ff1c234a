#pragma once
// The window "Puls- und Leistungswerte": maximaler Puls, Ruhepuls and the weighting (Mann/Frau)
// the training load is worked out with, the fitness the form curve starts from, and the
// threshold power set by hand (dated: it counts from the day it was set). Stored in
// the diary; the start box left as it opened, or emptied, keeps the default, which follows
// the diary's first four weeks.

#include "core/result.h"
#include "core/trainingload.h"

#include <QDialog>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Why typed heart-rate values cannot be stored: the kind and the box it concerns.
struct PulsFault
{
    enum class Kind {
        NotANumber, // the box holds no number
        NotAboveZero, // 0 or less
        Negative, // below 0 (the start value may be 0)
        TooHigh, // above the highest value a person can have
        MaxNotAboveRest, // the maximum is not above the resting rate
    };
    enum class Box { MaxPuls, Ruhepuls, StartFitness };

    Kind kind;
    Box box;

    bool operator==(const PulsFault &) const = default;
};

// The values typed, or why they cannot be stored; an empty start value is none (the default).
Expected<trainingload::HeartRateValues, PulsFault> readPulswerte(const QString &maxPuls,
    const QString &ruhepuls, trainingload::Weighting weighting, const QString &startFitness = {});
// The message that tells the fault.
QString pulsFaultText(const PulsFault &fault);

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
    QLineEdit *m_txtSchwelleWatt;
    QString m_schwelleText; // as it opened
    QString m_startDefaultText; // the default the start box opened with; empty when one is stored
    QRadioButton *m_optMann;
    QRadioButton *m_optFrau;
    QLabel *m_lblVorgabe;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdAbbrechen;
};
