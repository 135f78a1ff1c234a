#pragma once
// "Fahrten der Strecke": every ride of one route by its name, typed or recorded, newest
// first, with its time, speed, heart rate and power; the best time marked, the times over the
// years in a small chart. A double-click opens the ride; "Fahrten zuordnen..." names the
// route for the recorded rides without a route that follow its track.

#include "data/routetrackstore.h"

#include <QDialog>

struct AppContext;
class QLabel;
class QPushButton;
class QTableWidget;

// The times of a route's rides over the days, the best one marked.
class RouteChart : public QWidget
{
    Q_OBJECT
public:
    explicit RouteChart(QWidget *parent = nullptr);
    // Rides without a time are left out.
    void setRides(const QList<RouteRide> &rides);
    qsizetype pointCount() const { return m_points.size(); }

    QSize sizeHint() const override { return {520, 150}; }
    QSize minimumSizeHint() const override { return {240, 100}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<std::pair<QDate, double>> m_points; // day, seconds; oldest first
    double m_best = qQNaN();
};

class FrmStreckeFahrten : public QDialog
{
    Q_OBJECT
public:
    FrmStreckeFahrten(AppContext &ctx, const QString &route, QWidget *owner = nullptr);

    enum Column { Datum, Zeit, KM, KMH, PulsSchnitt, PulsMax, Watt, Bestzeit, ColumnCount };

    QTableWidget *grid() const { return m_grid; }
    RouteChart *chart() const { return m_chart; }
    const QList<RouteRide> &rides() const { return m_rides; }
    // Reads the rides again.
    void refresh();

    void cmdZuordnen_Click();
    void grid_DblClick(int row);

private:
    AppContext &m_ctx;
    QString m_route;
    QList<RouteRide> m_rides;
    QTableWidget *m_grid;
    RouteChart *m_chart;
    QLabel *m_lblBestzeit;
    QPushButton *m_cmdZuordnen;
};
