#pragma once
// "Biorythmus": the age in days and the day's place in the physical (23 days),
// emotional (28) and intellectual (33) cycles, with a chart of the three levels;
// the birth date saved to and opened from *.bio record files, and printed.

#include "ui/appcontext.h"
#include "ui/form.h"

#include <QHash>
#include <QImage>
#include <QWidget>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class PrintText;

class QChartView;
class QBarSet;

namespace biorhythm {
// The chart level of a position in a cycle of 23, 28 or 33 days; nothing outside the cycle.
std::optional<int> level(int period, int position);
} // namespace biorhythm

class Bio : public QWidget
{
    Q_OBJECT
public:
    Bio(Services &ctx, QWidget *parent);

    QAction *menuItem(const QString &name) const { return m_menu.value(name); }
    // The three levels the chart shows: physical, emotional, intellectual.
    QList<double> chartLevels() const;
    QChartView *chart() const { return m_chart; }
    // The chart picture taken for the last printout.
    QImage picture1() const { return m_picture1; }
    // The chart rendered for paper, and the least size in dots it is rendered at.
    QImage printPicture() const;
    // 80 units of at most 1.11 mm (a sheet printable to its edges) by 80 mm, at 300 dpi.
    static QSize chartPrintDots() { return QSize(1050, 945); }
    PrintText printText() const;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void mnu_DateiOeff_Click();
    void mnu_DateiSpeich_Click();
    void mnu_DateiDrucken_Click();
    void mnu_Druck_Einrichtung_Click();

private:
    QLineEdit *box(const QString &name) const;
    QLabel *label(const QString &name) const;
    QString dialogProposal() const;
    void buildChart(QWidget *client);

    Services &m_ctx;
    QWidget *m_client;
    Form m_form;
    QChartView *m_chart = nullptr;
    QList<QBarSet *> m_sets;
    QHash<QString, QAction *> m_menu;
    QString m_cdlFileName; // the file chosen last with the window's file dialog
    QImage m_picture1;
};
