/*
 * Shows a month as rows of weeks with a sum beside each week and one for the month below, and
 * opens or enters rides from its days. refresh reads the month, the goals and the loads and fills
 * the cells; turning the month, diary signals, showing the window and closing the goals dialog all
 * lead to it. A DayCell knows just its own date and reports double-clicks, arrow keys and focus by
 * signal, while FrmKalender keeps m_current, the day the keys stand on. The cells are made once
 * and reused, so their dates change with the month. The functions in namespace calendar make the
 * texts from plain data, without a window.
 */
#include "training/frmkalender.h"

#include "core/regional.h"
#include "core/trainingload.h"
#include "data/database.h"
#include "data/goalstore.h"
#include "data/trainingloadstore.h"
#include "training/frmziele.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"
#include "ui/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace calendar {

namespace {

// Rounds to one decimal: 42.37 becomes 424 tenths and so 42.4.
QString km(double value)
{
    return regional::generalNumber(std::round(value * 10) / 10) + u" km"_s;
}

constexpr int shownPerDay = 3;

} // namespace

// Gives one line for an entry. An entry without text still gets the word for its kind, so it does
// not vanish from the day.
QString entryText(const CalendarEntry &entry)
{
    const QString text = entry.text.trimmed();
    switch (entry.kind) {
    case CalendarEntry::Kind::Ride: {
        // A ride without distance (indoors, on the trainer) shows its time instead.
        QStringList parts;
        const auto minutes = trainingload::validMinutes(entry.minutes);
        // The time steps in when the distance is missing or zero and a valid time above zero
        // exists. Without such a time, a stored distance of 0 is still shown as 0 km, and a
        // missing one adds nothing.
        if (!(entry.km && *entry.km > 0) && minutes && *minutes > 0)
            parts << regional::hoursMinutes(*minutes) + u" h"_s;
        else if (entry.km)
            parts << km(*entry.km);
        if (!text.isEmpty())
            parts << text;
        return parts.isEmpty() ? u"Fahrt"_s : parts.join(u' ');
    }
    case CalendarEntry::Kind::Race:
        return text.isEmpty() ? u"Rennen"_s : u"Rennen: "_s + text;
    case CalendarEntry::Kind::Test:
        return text.isEmpty() ? u"Ergotest"_s : u"Ergotest: "_s + text;
    }
    return {};
}

// Five entries give three lines and "+2 weitere", so a day has at most four lines before wrapping.
// The order is that of the list.
QString dayText(const QList<CalendarEntry> &entries)
{
    QStringList lines;
    for (qsizetype i = 0; i < entries.size() && i < shownPerDay; ++i)
        lines << entryText(entries.at(i));
    if (entries.size() > shownPerDay)
        lines << u"+%1 weitere"_s.arg(entries.size() - shownPerDay);
    return lines.join(u'\n');
}

// A missing goal or load leaves its line out, so it cannot be mistaken for a zero.
QString weekText(
    int isoWeek, const RideSums &sums, std::optional<double> goalHours, std::optional<double> load)
{
    QStringList lines {u"KW %1"_s.arg(isoWeek), regional::wholeNumber(sums.km) + u" km"_s};
    lines << regional::hoursMinutes(sums.minutes) + u" h"_s;
    if (goalHours)
        lines << u"Ziel "_s + regional::generalNumber(*goalHours) + u" h"_s;
    if (load)
        lines << u"Belastung "_s + regional::wholeNumber(*load);
    return lines.join(u'\n');
}

QString monthText(int year, int month, const RideSums &sums, std::optional<double> yearGoalKm)
{
    QString text = u"%1 %2: %3 km, %4 h, %5"_s.arg(regional::monthName(month), QString::number(year),
        regional::wholeNumber(sums.km), regional::hoursMinutes(sums.minutes),
        sums.rides == 1 ? u"1 Fahrt"_s : u"%1 Fahrten"_s.arg(sums.rides));
    // The share is the month's distance against the whole year's goal: 850 of 6000 km give 141.67,
    // rounded to 142 and shown as 14.2 %. The test for a goal above zero also keeps the division
    // from a zero.
    if (yearGoalKm && *yearGoalKm > 0)
        text += u", %1 % des Jahresziels von %2 km"_s.arg(
            regional::generalNumber(std::round(1000 * sums.km / *yearGoalKm) / 10),
            regional::wholeNumber(*yearGoalKm));
    return text;
}

} // namespace calendar

namespace {

// A label that breaks its lines and asks for the height its text needs at its width,
// which a grid of such labels does not ask by itself.
class WrapLabel : public QLabel
{
public:
    explicit WrapLabel(QWidget *parent)
        : QLabel(parent)
    {
        setWordWrap(true);
        // Plain text, so that angle brackets in an entry are shown and not taken for markup.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // To be used in place of setText, which alone would keep the minimum height measured for the
    // former text.
    void setWrappedText(const QString &text)
    {
        setText(text);
        fit();
    }

protected:
    // A narrower column breaks the text into more lines, so the height is measured again at each
    // new width.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    // Passes the needed height to the layout as the minimum height. It follows the text down as
    // well as up. Setting it can cause another resize and so another call; the comparison ends
    // that round, because the second measurement finds nothing to change.
    void fit()
    {
        const int needed = heightForWidth(width() > 0 ? width() : minimumWidth());
        if (needed > 0 && needed != minimumHeight())
            setMinimumHeight(needed);
    }
};

} // namespace

DayCell::DayCell(QWidget *parent)
    : QFrame(parent)
    , m_number(new QLabel(this))
    , m_entries(new WrapLabel(this))
{
    // The background colour that setDay puts into the palette is painted only with this switched
    // on.
    setAutoFillBackground(true);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_number->setObjectName(u"lblTag"_s);
    m_entries->setObjectName(u"lblEintraege"_s);
    m_entries->setMinimumWidth(50);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(0);
    layout->addWidget(m_number);
    layout->addWidget(m_entries, 1);
    setMinimumWidth(64);
    // Only the calendar's current day takes the Tab key; the arrow keys go on from there.
    setFocusPolicy(Qt::ClickFocus);
    setToolTip(u"Doppelklick oder Eingabe: den Tag öffnen; Pfeiltasten: von Tag zu Tag"_s);
}

QString DayCell::entries() const
{
    return m_entries->text();
}

// Gives a reused cell another day. Later signals carry m_day, so a cell must get its date here
// before it can be opened by key or mouse.
void DayCell::setDay(const QDate &day, bool inMonth, bool today, const QString &entries)
{
    m_day = day;
    m_number->setText(QString::number(day.day()));
    // The cast holds because the constructor puts a WrapLabel into m_entries, although the member
    // has the type QLabel.
    static_cast<WrapLabel *>(m_entries)->setWrappedText(entries);
    // Today is framed; days of the months before and after are dimmed.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(today ? 3 : 1);
    // The labels inside inherit this palette, so number and entries are dimmed along with the
    // cell.
    QPalette p = palette();
    p.setColor(QPalette::Window, inMonth ? QColor(Qt::white) : QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::WindowText, inMonth ? QColor(Qt::black) : QColor(0x70, 0x70, 0x70));
    setPalette(p);
    QFont bold = m_number->font();
    bold.setBold(today);
    m_number->setFont(bold);
}

void DayCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_day.isValid())
        Q_EMIT doubleClicked(m_day);
}

// Turns keys into signals and leaves the moving to FrmKalender, which knows the neighbours. Up and
// down step by 7 days, a row of the grid. The handled keys return without the base class, which
// would pass them on to the scroll area and scroll it.
void DayCell::keyPressEvent(QKeyEvent *event)
{
    // Arrow and Enter keys of the number pad carry the keypad flag and count like the others; with
    // a further modifier the key is not a step.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QFrame::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        Q_EMIT stepped(-1);
        return;
    case Qt::Key_Right:
        Q_EMIT stepped(1);
        return;
    case Qt::Key_Up:
        Q_EMIT stepped(-7);
        return;
    case Qt::Key_Down:
        Q_EMIT stepped(7);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_day.isValid())
            Q_EMIT doubleClicked(m_day);
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

// A cell can get the focus by click, Tab or step; reporting it here makes its day the current one
// in each case.
void DayCell::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    Q_EMIT focused(m_day);
    update();
}

void DayCell::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

void DayCell::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    // The day the keys stand on: a dotted frame inside the day's own.
    QPainter p(this);
    QPen pen(palette().color(QPalette::Highlight), 2, Qt::DotLine);
    p.setPen(pen);
    // The inset follows the frame's width: with today's 3 pixels it is 4 at the left and top and 5
    // at the right and bottom, as drawRect draws its far edges one pixel further out.
    p.drawRect(rect().adjusted(lineWidth() + 1, lineWidth() + 1, -lineWidth() - 2, -lineWidth() - 2));
}

// Builds the grid once, connects the signals and shows the present month. The size is worked out
// last, as it depends on the texts already in the cells.
FrmKalender::FrmKalender(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ctx(ctx)
    , m_title(new QLabel(this))
    , m_summary(new QLabel(this))
{
    setObjectName(u"frmKalender"_s);
    setWindowTitle(u"Kalender"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    auto button = [this](const QString &name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *yearBack = button(u"cmdJahrZurueck"_s, u"<<"_s, u"Ein Jahr zurück (Strg+Bild auf)"_s);
    QPushButton *back = button(u"cmdZurueck"_s, u"<"_s, u"Einen Monat zurück (Bild auf)"_s);
    QPushButton *forward = button(u"cmdVor"_s, u">"_s, u"Einen Monat vor (Bild ab)"_s);
    QPushButton *yearForward = button(u"cmdJahrVor"_s, u">>"_s, u"Ein Jahr vor (Strg+Bild ab)"_s);
    // The arrows need no button of a word's width: the row fits a small screen.
    for (QPushButton *arrow : {yearBack, back, forward, yearForward})
        arrow->setMaximumWidth(arrow->fontMetrics().horizontalAdvance(u">>"_s) * 2 + 24);
    QPushButton *today = button(u"cmdHeute"_s, u"&Heute"_s, u"Zum heutigen Monat"_s);
    QPushButton *goals = button(u"cmdZiele"_s, u"&Ziele..."_s, u"Jahresziel in km und Stunden pro Woche"_s);
    m_title->setObjectName(u"lblMonat"_s);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    // Room for a long month name, so the arrows beside it keep their places while months are
    // turned. It is measured after the bold font is set, which makes the text wider.
    m_title->setMinimumWidth(m_title->fontMetrics().horizontalAdvance(u"September 2026"_s) + 16);

    auto *top = new QHBoxLayout;
    top->addWidget(yearBack);
    top->addWidget(back);
    top->addWidget(m_title, 1);
    top->addWidget(forward);
    top->addWidget(yearForward);
    top->addSpacing(12);
    top->addWidget(today);
    top->addWidget(goals);

    // The days scroll where the screen is too small for the month.
    auto *days = new QWidget;
    days->setObjectName(u"fraTage"_s);
    auto *grid = new QGridLayout(days);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    const QStringList heads {u"Montag"_s, u"Dienstag"_s, u"Mittwoch"_s, u"Donnerstag"_s, u"Freitag"_s,
        u"Samstag"_s, u"Sonntag"_s, u"Woche"_s};
    for (int c = 0; c < heads.size(); ++c) {
        auto *head = new QLabel(heads.at(c), days);
        head->setObjectName(u"lblKopf(%1)"_s.arg(c));
        head->setAlignment(Qt::AlignCenter);
        QFont f = head->font();
        f.setBold(true);
        head->setFont(f);
        grid->addWidget(head, 0, c);
        // Seven day columns with 3 parts and the week column with 2 share the width in 23 parts.
        grid->setColumnStretch(c, c < 7 ? 3 : 2);
    }
    // Six rows are the most a month can touch: 31 days beginning on a Saturday have five days
    // before them and fill 36 places. The cells are appended row by row, so the index in m_days is
    // the number of days since the first Monday; refresh and dayCell rely on that.
    for (int w = 0; w < 6; ++w) {
        for (int d = 0; d < 7; ++d) {
            auto *cell = new DayCell(days);
            cell->setObjectName(u"feld(%1)"_s.arg(w * 7 + d));
            connect(cell, &DayCell::doubleClicked, this, &FrmKalender::Day_DoubleClick);
            connect(cell, &DayCell::stepped, this, &FrmKalender::step);
            // The date comes with the signal because the cell's day changes from month to month.
            // m_scroll is set further down, before the window can be shown and a cell can take the
            // focus.
            connect(cell, &DayCell::focused, this, [this, cell](const QDate &day) {
                m_scroll->ensureWidgetVisible(cell, 0, 0);
                setCurrentDay(day);
            });
            grid->addWidget(cell, w + 1, d);
            m_days << cell;
        }
        auto *week = new WrapLabel(days);
        week->setObjectName(u"woche(%1)"_s.arg(w));
        week->setFrameStyle(QFrame::Box | QFrame::Plain);
        week->setMargin(3);
        week->setMinimumWidth(64);
        grid->addWidget(week, w + 1, 7);
        grid->setRowStretch(w + 1, 1);
        m_weeks << week;
    }

    m_summary->setObjectName(u"lblSumme"_s);
    m_summary->setWordWrap(true);
    m_summary->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_summary->setMargin(3);

    // Has to come before showMonth below, and takes the finished grid with all its cells.
    m_scroll = screenfit::scroller(days, this, true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_summary);

    connect(back, &QPushButton::clicked, this, [this] { turn(-1); });
    connect(forward, &QPushButton::clicked, this, [this] { turn(1); });
    connect(yearBack, &QPushButton::clicked, this, [this] { turn(-12); });
    connect(yearForward, &QPushButton::clicked, this, [this] { turn(12); });
    connect(today, &QPushButton::clicked, this, &FrmKalender::cmdHeute_Click);
    connect(goals, &QPushButton::clicked, this, &FrmKalender::cmdZiele_Click);
    const std::pair<QKeySequence, int> keys[]
        = {{QKeySequence(Qt::Key_PageUp), -1}, {QKeySequence(Qt::Key_PageDown), 1},
            {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -12}, {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 12}};
    for (const auto &[key, months] : keys)
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this, m = months] { turn(m); });

    // Whatever another window stores, the shown month follows.
    DiaryEvents &events = ctx.database.events();
    // This signal carries the changed days, which Qt drops for a slot without parameters. That
    // gives it another type than the three signals in the loop.
    connect(&events, &DiaryEvents::ridesChanged, this, &FrmKalender::scheduleRefresh);
    for (auto signal :
        {&DiaryEvents::racesChanged, &DiaryEvents::testsChanged, &DiaryEvents::settingsChanged})
        connect(&events, signal, this, &FrmKalender::scheduleRefresh);

    const QDate now = ctx.today();
    // Set before showMonth, which leaves m_current alone when it lies in the month shown.
    m_current = now;
    showMonth(now.year(), now.month());
    // Room for three entries a day where the screen has it; a small screen gets what it has.
    const QSize whole = days->sizeHint() + QSize(0, sizeHint().height() - m_scroll->sizeHint().height());
    // The height wished for is that of all days plus what stands around the scroll area, at least
    // 880 by 600 in all, before the screen sets its limit.
    resize(screenfit::within(this, whole.expandedTo(QSize(880, 600))));
}

// Expects the cells to hold their new dates already, as it finds the current one by its date. Rows
// that are hidden keep dates of an earlier month, so visibility is tested too. isVisibleTo also
// works in the constructor, when the window itself is not shown yet.
void FrmKalender::setCurrentDay(const QDate &day)
{
    m_current = day;
    // One tab stop for the days: the current one.
    for (DayCell *cell : std::as_const(m_days))
        cell->setFocusPolicy(
            cell->day() == day && cell->isVisibleTo(this) ? Qt::StrongFocus : Qt::ClickFocus);
}

// Moves the keys by some days and turns the month where needed, also to a neighbouring day that is
// already in view but dimmed.
void FrmKalender::step(int days)
{
    const QDate day = m_current.addDays(days);
    if (!day.isValid())
        return;
    if (day.year() != m_year || day.month() != m_month)
        showMonth(day.year(), day.month());
    // Needed after showMonth, which picks a day of its own: from 31 January one step right turns
    // to February and puts the keys on its last day; this line sets them on the 1st.
    setCurrentDay(day);
    if (DayCell *cell = dayCell(day))
        cell->setFocus(Qt::OtherFocusReason);
}

void FrmKalender::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The diary may have changed while the calendar was hidden, by windows that say nothing.
    refresh();
}

// Gathers several signals into one read: the timer of 0 ms fires when control is back in the event
// loop, and signals until then find the flag set.
void FrmKalender::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refresh in the meantime has cleared the flag, so the month is not read twice.
        if (m_refreshPending)
            refresh();
    });
}

void FrmKalender::turn(int months)
{
    // Counting from the 1st keeps the sum free of shortened months.
    const QDate first = QDate(m_year, m_month, 1).addMonths(months);
    if (first.isValid())
        showMonth(first.year(), first.month());
}

void FrmKalender::cmdHeute_Click()
{
    const QDate now = m_ctx.today();
    // showMonth hands the Tab stop to m_current, so today has to be stored first. The focus stays
    // on the button.
    m_current = now;
    showMonth(now.year(), now.month());
}

// Turns to a month and then settles the current day. A month that gives no valid date is ignored
// and the shown one stays.
void FrmKalender::showMonth(int year, int month)
{
    if (!QDate(year, month, 1).isValid())
        return;
    m_year = year;
    m_month = month;
    // Must come before the day is settled: setCurrentDay and dayCell look at the dates and the
    // first Monday set here.
    refresh();
    // The keys stand on the same day of the month turned to, or its last.
    if (m_current.year() != year || m_current.month() != month) {
        const QDate first(year, month, 1);
        // From 31 May to June the day becomes the 30th; without a valid current day it is the 1st.
        const QDate day(
            year, month, std::min(m_current.isValid() ? m_current.day() : 1, first.daysInMonth()));
        auto *focus = qobject_cast<DayCell *>(QApplication::focusWidget());
        // The focus moves along if it stood on a day; after a click on an arrow button it stays
        // there for the next click.
        const bool hadFocus = focus && m_days.contains(focus);
        setCurrentDay(day);
        if (hadFocus)
            if (DayCell *cell = dayCell(day))
                cell->setFocus(Qt::OtherFocusReason);
    } else {
        // The cells may have taken on other dates, so the Tab stop is given out again for the same
        // day.
        setCurrentDay(m_current);
    }
}

// Fills all cells from one read of the month. If that read fails, the grid still shows the right
// dates without entries, and the summary line tells the failure.
void FrmKalender::refresh()
{
    // Cleared at the start, so that a signal arriving from here on schedules a new read.
    m_refreshPending = false;
    m_title->setText(u"%1 %2"_s.arg(regional::monthName(m_month)).arg(m_year));
    const Result<CalendarMonth> read = CalendarStore(m_ctx.database).month(m_year, m_month);
    if (read) {
        m_shown = *read;
    } else {
        m_shown = CalendarMonth {};
        m_shown.firstMonday = CalendarStore::mondayOf(QDate(m_year, m_month, 1));
        // Counts the weeks from Monday to Monday: October 2026 begins in the week of 28 September
        // and ends in that of the 26th, which is 28 days or 4 weeks later, so 5 rows.
        m_shown.weeks = int(m_shown.firstMonday.daysTo(
                                CalendarStore::mondayOf(QDate(m_year, m_month, 1).addMonths(1).addDays(-1)))
                            / 7)
            + 1;
        m_shown.weekSums.resize(m_shown.weeks);
    }
    GoalStore goals(m_ctx.database);
    // A goal that cannot be read is treated like one that is not set: its line or phrase is left
    // out and the month is shown all the same.
    const Result<std::optional<double>> yearGoal = goals.yearKm(m_year);
    const Result<std::optional<double>> weekGoal = goals.weekHours();

    const QDate today = m_ctx.today();
    // Runs through the entries once, together with the cells. This needs entries in the order of
    // their days; one standing behind a later day would be skipped.
    qsizetype next = 0;
    for (int i = 0; i < m_days.size(); ++i) {
        DayCell *cell = m_days.at(i);
        const int week = i / 7;
        if (week >= m_shown.weeks) {
            cell->hide();
            continue;
        }
        const QDate day = m_shown.firstMonday.addDays(i);
        QList<CalendarEntry> entries;
        while (next < m_shown.entries.size() && m_shown.entries.at(next).day < day)
            ++next;
        while (next < m_shown.entries.size() && m_shown.entries.at(next).day == day)
            entries << m_shown.entries.at(next++);
        // Comparing the month without the year is enough, since six weeks cannot reach the same
        // month of another year.
        cell->setDay(day, day.month() == m_month, day == today, calendar::dayText(entries));
        cell->show();
    }
    // Reads m_shown, so it may be called only after the month above is stored.
    const QList<std::optional<double>> loads = weekLoads();
    for (int w = 0; w < m_weeks.size(); ++w) {
        QLabel *cell = m_weeks.at(w);
        cell->setVisible(w < m_shown.weeks);
        if (w >= m_shown.weeks)
            continue;
        const QDate monday = m_shown.firstMonday.addDays(7 * w);
        static_cast<WrapLabel *>(cell)->setWrappedText(calendar::weekText(monday.weekNumber(),
            m_shown.weekSums.value(w), weekGoal ? *weekGoal : std::nullopt, loads.value(w)));
    }
    if (read)
        m_summary->setText(
            calendar::monthText(m_year, m_month, m_shown.month, yearGoal ? *yearGoal : std::nullopt));
    else
        m_summary->setText(diary::failureText(read.error(), m_ctx.database.path()));
}

// Gives one value for each week shown, empty where there is no load. If weekLoad is set, it
// answers for each Monday and the database is not read.
QList<std::optional<double>> FrmKalender::weekLoads() const
{
    QList<std::optional<double>> out(m_shown.weeks);
    if (weekLoad) {
        for (int w = 0; w < m_shown.weeks; ++w)
            out[w] = weekLoad(m_shown.firstMonday.addDays(7 * w));
        return out;
    }
    // One read covers all weeks: for 5 weeks it ends 34 days after the first Monday, on the last
    // Sunday. If it fails, the loads stay empty and the week cells go without that line.
    const Result<TrainingLoadStore::DailyLoads> days
        = TrainingLoadStore(m_ctx.database)
              .dailyLoads(m_shown.firstMonday, m_shown.firstMonday.addDays(7 * m_shown.weeks - 1));
    if (!days)
        return out;
    for (const auto &[day, load] : days->loads) {
        // Whole weeks since the first Monday: a day 9 days later falls into week 1, the second
        // row.
        const qint64 w = m_shown.firstMonday.daysTo(day) / 7;
        if (w >= 0 && w < out.size())
            out[w] = out[w].value_or(0) + load;
    }
    for (std::optional<double> &load : out)
        if (load && *load <= 0)
            load.reset(); // a week of rides without a valid time has none
    return out;
}

// Returns null for a day outside the weeks shown, which callers have to test. It works by
// position, so hidden cells with old dates are not found.
DayCell *FrmKalender::dayCell(const QDate &day) const
{
    const qint64 i = m_shown.firstMonday.daysTo(day);
    if (i < 0 || i >= 7 * m_shown.weeks)
        return nullptr;
    return m_days.value(int(i));
}

QLabel *FrmKalender::weekCell(int week) const
{
    return week >= 0 && week < m_shown.weeks ? m_weeks.value(week) : nullptr;
}

// Without a ride the day opens for entry, with one ride that ride opens, and with several the user
// chooses. Races and tests do not count here, so a day with just a race opens for entry.
void FrmKalender::Day_DoubleClick(const QDate &day)
{
    QList<CalendarEntry> rides;
    for (const CalendarEntry &e : std::as_const(m_shown.entries))
        if (e.day == day && e.kind == CalendarEntry::Kind::Ride)
            rides << e;
    if (rides.isEmpty()) {
        m_ctx.navigate.enterRide(day, this);
    } else if (rides.size() == 1) {
        m_ctx.navigate.browseRide(rides.first().row, this);
    } else {
        chooseRide(rides);
        // The choice is still open at this point; its own handler refreshes once a ride has been
        // opened.
        return;
    }
    // The ride may have been stored, changed or deleted in the meantime, so the month is read
    // again.
    refresh();
}

void FrmKalender::chooseRide(const QList<CalendarEntry> &rides)
{
    // Not blocking: the calendar's own events go on while the list is open.
    auto *choose = new QDialog(this);
    choose->setAttribute(Qt::WA_DeleteOnClose);
    choose->setObjectName(u"frmFahrtWahl"_s);
    choose->setWindowTitle(u"Fahrt wählen"_s);
    auto *list = new QListWidget(choose);
    list->setObjectName(u"lstFahrten"_s);
    for (const CalendarEntry &ride : rides)
        list->addItem(calendar::entryText(ride));
    list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(choose);
    QPushButton *open = buttons->addButton(u"&Öffnen"_s, QDialogButtonBox::AcceptRole);
    open->setObjectName(u"cmdOeffnen"_s);
    open->setDefault(true);
    buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole)->setObjectName(u"cmdAbbrechen"_s);
    connect(buttons, &QDialogButtonBox::accepted, choose, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, choose, &QDialog::reject);
    connect(list, &QListWidget::itemActivated, choose, &QDialog::accept);
    // The list was filled in the order of `rides`, so its row is the index. The rides are captured
    // as a copy, because a refresh can replace m_shown while the dialog is open.
    connect(choose, &QDialog::accepted, this, [this, list, rides] {
        const int row = list->currentRow();
        if (row < 0 || row >= rides.size())
            return;
        m_ctx.navigate.browseRide(rides.at(row).row, this);
        refresh();
    });
    auto *layout = new QVBoxLayout(choose);
    layout->addWidget(new QLabel(u"An diesem Tag sind mehrere Fahrten eingetragen:"_s, choose));
    layout->addWidget(list);
    layout->addWidget(buttons);
    // open returns at once, unlike exec, which is why the choice is handled in the connection
    // above.
    choose->open();
}

// A second click brings the open dialog to the front, so two of them cannot edit the same goals.
// The dialog gets the year shown, not the present one.
void FrmKalender::cmdZiele_Click()
{
    if (m_goals) {
        m_goals->raise();
        m_goals->activateWindow();
        return;
    }
    auto *goals = new FrmZiele(m_ctx, m_year, this);
    goals->setAttribute(Qt::WA_DeleteOnClose);
    m_goals = goals;
    // finished comes after accepting and after cancelling alike, so the goals are read again in
    // both cases.
    connect(goals, &QDialog::finished, this, &FrmKalender::refresh);
    goals->open();
}
