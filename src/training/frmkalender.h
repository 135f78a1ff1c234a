#pragma once
// The calendar: a month of the diary as a grid of weeks, Monday first, each day with its
// rides, races and ergometer tests, a last column with each week's sums and a summary line
// of the month against the year goal. Not modal; it deletes itself when it is closed.

#include "data/calendarstore.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

struct AppContext;
class QLabel;
class QPushButton;
class QScrollArea;

namespace calendar {

// "42,5 km RR", a ride without distance by its time "0:53 h RR", "Rennen: Rund um Köln",
// "Ergotest: Labor".
QString entryText(const CalendarEntry &entry);
// The lines of a day: at most three entries, then "+2 weitere".
QString dayText(const QList<CalendarEntry> &entries);
// "KW 51", "142 km", "5:10 h", the weekly goal "Ziel 8 h" where one is set and, where known, "Belastung 320".
QString weekText(
    int isoWeek, const RideSums &sums, std::optional<double> goalHours, std::optional<double> load);
// "Dezember 2026: 412 km, 15:20 h, 12 Fahrten, 6,9 % des Jahresziels von 6 000 km".
QString monthText(int year, int month, const RideSums &sums, std::optional<double> yearGoalKm);

} // namespace calendar

// One day of the grid; double-clicking it, or Enter, asks the calendar for the day's rides;
// the arrow keys step to the day before or after, or a week up or down.
class DayCell : public QFrame
{
    Q_OBJECT
public:
    explicit DayCell(QWidget *parent);
    void setDay(const QDate &day, bool inMonth, bool today, const QString &entries);
    QDate day() const { return m_day; }
    QString entries() const;

Q_SIGNALS:
    void doubleClicked(const QDate &day);
    void stepped(int days);
    void focused(const QDate &day);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QDate m_day;
    QLabel *m_number;
    QLabel *m_entries;
};

class FrmKalender : public QWidget
{
    Q_OBJECT
public:
    FrmKalender(AppContext &ctx, QWidget *parent = nullptr);

    // In place of the diary's training load of the week from `monday` (a test puts its own).
    std::function<std::optional<double>(const QDate &monday)> weekLoad;

    int year() const { return m_year; }
    int month() const { return m_month; }
    void showMonth(int year, int month);
    // Months forward (positive) or back.
    void turn(int months);
    void cmdHeute_Click();
    void cmdZiele_Click();
    // One ride: it opens in the browser; several: a list to choose from; none: a new ride on that day.
    void Day_DoubleClick(const QDate &day);

    // The cell of a day shown in the grid; nullptr when the month's grid does not hold it.
    DayCell *dayCell(const QDate &day) const;
    // The week column's cell of the grid's n-th week (0-based).
    QLabel *weekCell(int week) const;
    int weeksShown() const { return m_shown.weeks; }

    // Reads the shown month anew (after others wrote the diary).
    void refresh();

    // The day the keys stand on (today at first); the arrow keys step from it, turning the
    // month where they leave it.
    QDate currentDay() const { return m_current; }
    void step(int days);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A list of the day's rides; the one chosen opens.
    void chooseRide(const QList<CalendarEntry> &rides);
    void scheduleRefresh();
    void setCurrentDay(const QDate &day);
    // The training load of each shown week, where it has one: the form's load of its rides,
    // from one read of the grid's days.
    QList<std::optional<double>> weekLoads() const;

    AppContext &m_ctx;
    int m_year = 0;
    int m_month = 0;
    CalendarMonth m_shown;
    QLabel *m_title;
    QLabel *m_summary;
    QScrollArea *m_scroll = nullptr; // holds the grid of days
    QDate m_current;
    QList<DayCell *> m_days; // 6 weeks of 7 days
    QList<QLabel *> m_weeks;
    bool m_refreshPending = false;
    QPointer<QWidget> m_goals; // the goals window while it is open
};
