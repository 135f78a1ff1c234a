#pragma once
// "Abschnitte": the stretches saved from rides, each with its best time and its count of
// efforts, and the efforts of the chosen one, best first with their rank. A double-click on
// an effort opens its ride with the stretch chosen. A new stretch is looked for in every
// recorded ride in the background, in small steps, with its progress and a button to stop.

#include "data/routetrackstore.h"

#include <QDialog>
#include <QTimer>

struct AppContext;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

class FrmAbschnitte : public QDialog
{
    Q_OBJECT
public:
    FrmAbschnitte(AppContext &ctx, QWidget *owner = nullptr);

    enum Column { Rang, Datum, Zeit, KMH, Watt, Puls, VAM, ColumnCount };

    QListWidget *list() const { return m_list; }
    QTableWidget *grid() const { return m_grid; }
    const QList<Stretch> &stretches() const { return m_stretches; }
    const QList<StretchEffort> &efforts() const { return m_efforts; }
    // Chooses the stretch by its id (none for an unknown one).
    void choose(qint64 stretch);
    // Looks for the stretch in every recorded ride, a few at a time.
    void startSearch(qint64 stretch);
    bool searching() const { return m_timer.isActive(); }

    void cmdLoeschen_Click();
    void cmdAbbrechen_Click();
    void grid_DblClick(int row);

private:
    void refresh();
    void showEfforts();
    void searchStep();
    void endSearch();

    AppContext &m_ctx;
    QList<Stretch> m_stretches;
    QList<StretchEffort> m_efforts;
    QListWidget *m_list;
    QTableWidget *m_grid;
    QPushButton *m_cmdLoeschen;
    QProgressBar *m_progress;
    QPushButton *m_cmdAbbrechen;
    QLabel *m_lblSuche;
    // The search under way.
    QTimer m_timer;
    Stretch m_searched;
    QList<qint64> m_candidates;
    qsizetype m_next = 0;
};
