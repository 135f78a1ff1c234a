#pragma once
// The window "Form": today's fitness, fatigue and form, what the form means now, and the
// chart over a chosen span. Not modal; it follows every change of rides, races, tests and
// heart-rate values in the diary while it is open, without reading more than the day sums.

#include "core/trainingload.h"
#include "data/trainingloadstore.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QWidget>

struct AppContext;
class FormChart;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

class FrmForm : public QWidget
{
    Q_OBJECT
public:
    // Modeless; the window deletes itself when it is closed.
    FrmForm(AppContext &ctx, QWidget *owner = nullptr);

    const trainingload::FormCurve &curve() const { return m_curve; }
    FormChart *chart() const { return m_chart; }

    void optNeunzig_Click();
    void optJahr_Click();
    void optAlles_Click();
    void dtpVon_Change();
    void cmdDrucken_Click();
    void cmdHilfe_Click();
    void cmdSchliessen_Click();

    // The diary changed: rides on `days` (all days when empty), the heart-rate values (every
    // day's sum), races or tests (the marks).
    void ridesChanged(const QList<QDate> &days);
    void settingsChanged();
    void marksChanged();

private:
    bool reloadLoads();
    bool reloadDays(const QList<QDate> &days);
    void applyLoads();
    void reloadMarks();
    void showToday();
    void setSpan(QDate from, QDate to);
    // The last `days` days up to today, or fewer when the diary's rides begin later.
    void showLast(int days);
    void followSpan();
    void tell(const QString &text);

    AppContext &m_ctx;
    trainingload::HeartRateValues m_values;
    trainingload::FormCurve m_curve;
    QMap<QDate, double> m_loads; // the day sums the curve is made of
    QHash<QDate, int> m_withoutValidTimeOn;
    QHash<QDate, TrainingLoadStore::DailyLoads::Sources> m_sourcesOn; // which load each day used
    int m_withoutValidTime = 0;
    int m_withoutDate = 0;
    bool m_toldFailure = false;

    QLabel *m_lblFitness;
    QLabel *m_lblMuedigkeit;
    QLabel *m_lblForm;
    QLabel *m_lblZustand;
    QLabel *m_lblUngezaehlt;
    QLabel *m_lblAnzeige;
    QLabel *m_lblHilfe;
    QRadioButton *m_optNeunzig;
    QRadioButton *m_optJahr;
    QRadioButton *m_optAlles;
    QDateEdit *m_dtpVon;
    QDateEdit *m_dtpBis;
    FormChart *m_chart;
    QPushButton *m_cmdDrucken;
    QPushButton *m_cmdHilfe;
    QPushButton *m_cmdSchliessen;
};

// The printed page: landscape, the chart of the window's span with today's values.
bool printForm(AppContext &ctx, const FrmForm &window);
