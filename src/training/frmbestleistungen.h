#pragma once
// The window "Bestleistungen": the best average of power (also per kg), heart rate or speed
// over every duration for up to three spans of days, the table of the usual durations, and
// critical power from the bests of 3 to 20 minutes. Not modal; it follows the diary. A
// double-click on the curve opens the ride with the stretch of that best chosen.

#include "core/besteffort.h"
#include "data/besteffortstore.h"
#include "training/bestchart.h"

#include <QDate>
#include <QHash>
#include <QWidget>

#include <array>

struct AppContext;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

class FrmBestleistungen : public QWidget
{
    Q_OBJECT
public:
    // Modeless; the window deletes itself when it is closed.
    FrmBestleistungen(AppContext &ctx, QWidget *owner = nullptr);

    static constexpr int spanCount = 5; // "90 Tage", "dieses Jahr", "letztes Jahr", "alles", "von … bis …"
    static constexpr int mostSpans = 3;
    // The durations of the table.
    static constexpr std::array<int, 5> tableSeconds {5, 60, 300, 1200, 3600};

    BestChart *chart() const { return m_chart; }
    // The spans drawn, in the order of the boxes.
    QList<int> shownSpans() const;
    // The first and last day of a span (invalid: open).
    std::pair<QDate, QDate> daysOf(int span) const;
    // The read-out of a point of the chart: duration, value, the ride's day and route.
    QString readOut(const BestChart::Pick &pick) const;
    // "CP 262 W · W′ 18,4 kJ" for each span drawn, or why there is none.
    QString criticalPowerText() const;

    void cboReihe_Click();
    void optSpanne_Click(int index);
    void dtpVon_Change();
    void cmdSchliessen_Click() { close(); }
    void picBestleistungen_DblClick(const BestChart::Pick &pick);
    void reload();

private:
    BestEffortStore::Reihe reihe() const;
    QString unit() const;
    // A value as the window shows it, with or without its unit.
    QString valueText(double value, bool withUnit = true) const;
    void fillTable();

    AppContext &m_ctx;
    QList<int> m_checkedOrder; // the spans in the order they were chosen, for the fourth
    QList<int> m_spans; // the spans of the lines drawn
    QList<std::optional<besteffort::CriticalPower>> m_models;
    QList<bool> m_modelTried;
    QHash<qint64, BestEffortStore::RideInfo> m_rides;

    QComboBox *m_cboReihe;
    QCheckBox *m_chkProKg;
    std::array<QCheckBox *, spanCount> m_optSpanne {};
    QDateEdit *m_dtpVon;
    QDateEdit *m_dtpBis;
    BestChart *m_chart;
    QLabel *m_lblAnzeige;
    QLabel *m_lblCP;
    QTableWidget *m_grdBestwerte;
    QPushButton *m_cmdSchliessen;
};
