#pragma once
// The laps and the climbs of a ride as two tables on tabs below the ride's figures
// (`grdRunden`, `grdAnstiege`); a click on a row chooses its samples as the stretch. The rows'
// texts are worked out apart from the widgets, for the printout too.

#include "core/climbs.h"
#include "core/laps.h"

#include <QStringList>
#include <QTabWidget>
#include <QTimeZone>

class QTableWidget;

namespace laptable {

struct Row
{
    QStringList cells;
    qsizetype from = 1, to = 0; // the samples it chooses (inclusive); from > to: none
};

QStringList lapHeaders();
// A row per lap and the whole ride as the last; a file without laps gives that row alone.
QList<Row> lapRows(const QList<Lap> &laps, const RideFigures &whole, qsizetype samples,
    const QTimeZone &zone = QTimeZone::systemTimeZone());
QStringList climbHeaders();
QList<Row> climbRows(const QList<Climb> &climbs);
// "12:34" under an hour, "1:02:03" from one on.
QString clockDuration(double seconds);

} // namespace laptable

class LapTables : public QTabWidget
{
    Q_OBJECT
public:
    explicit LapTables(QWidget *parent = nullptr);

    void setRide(
        const QList<Lap> &laps, const QList<Climb> &climbs, const RideFigures &whole, qsizetype samples);
    QTableWidget *lapGrid() const { return m_grdRunden; }
    QTableWidget *climbGrid() const { return m_grdAnstiege; }
    const QList<laptable::Row> &lapRows() const { return m_lapRows; }

Q_SIGNALS:
    // A row was clicked: its samples from..to (inclusive) as the stretch.
    void chosen(qsizetype from, qsizetype to);

private:
    static void fill(QTableWidget *grid, const QStringList &headers, const QList<laptable::Row> &rows);

    QTableWidget *m_grdRunden;
    QTableWidget *m_grdAnstiege;
    QList<laptable::Row> m_lapRows, m_climbRows;
};
