/*
 * Shows the rides of one route as a table with a small time chart below it. refresh() is the
 * single path for the data: it reads the rides from the diary into m_rides, fills the grid in the
 * same order, writes the best-time line and hands the list to the chart, which keeps only day and
 * time for painting. It runs at the end of the constructor and again after rides were assigned. A
 * double-click uses the grid row as index into m_rides, so the two must stay in step.
 */
#include "training/frmstreckefahrten.h"

#include "core/speed.h"
#include "data/database.h"
#include "ui/appcontext.h"
#include "ui/cursor.h"
#include "ui/failuretext.h"
#include "ui/routetexts.h"
#include "ui/screenfit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using routetexts::numberText;

RouteChart::RouteChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"picZeiten"_s);
    setToolTip(u"Die Zeiten der Fahrten über die Jahre; der rote Punkt ist die Bestzeit"_s);
}

void RouteChart::setRides(const QList<RouteRide> &rides)
{
    m_points.clear();
    m_best = qQNaN();
    for (const RouteRide &r : rides) {
        // Written as !(seconds > 0) so that NaN is dropped along with zero and negative times.
        if (!r.day.isValid() || !(r.seconds > 0))
            continue;
        // The list arrives newest first, so prepending turns it round. The stable sort below then
        // orders by day and leaves rides of the same day in this turned order.
        m_points.prepend({r.day, r.seconds});
        if (std::isnan(m_best) || r.seconds < m_best)
            m_best = r.seconds;
    }
    std::stable_sort(
        m_points.begin(), m_points.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    update();
}

void RouteChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm(font());
    const QRectF plot
        = QRectF(rect()).adjusted(fm.horizontalAdvance(u"0:00:00"_s) + 10, 8, -10, -fm.height() - 8);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(plot);
    // Has to come before first() and last() below, which need at least one point.
    if (m_points.isEmpty()) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(plot, Qt::AlignCenter, u"Keine Zeiten"_s);
        return;
    }
    double low = m_points.first().second, high = low;
    for (const auto &[day, seconds] : std::as_const(m_points)) {
        low = std::min(low, seconds);
        high = std::max(high, seconds);
    }
    // At least a minute of air on both sides, so that a single ride or equal times cannot make
    // high equal low and place() divide by zero. Times of 3600 and 5000 s give a pad of 140, an
    // axis from 3460 to 5140; a lone 3600 s gives 3540 to 3660.
    const double pad = std::max(60.0, (high - low) * 0.1);
    low = std::max(0.0, low - pad);
    high += pad;
    // The axis covers whole years. Rides from March 2022 to May 2023 span 1 January 2022 to 1
    // January 2024, 730 days, so 1 January 2023 falls at 365 / 730, the middle.
    const QDate first = QDate(m_points.first().first.year(), 1, 1);
    const QDate last = QDate(m_points.last().first.year() + 1, 1, 1);
    const double days = double(first.daysTo(last));
    const auto place = [&](const QDate &day, double seconds) {
        // Longer times lie higher: low maps to the bottom edge and high to the top, since y grows
        // downwards in a widget.
        return QPointF(plot.left() + plot.width() * double(first.daysTo(day)) / days,
            plot.bottom() - plot.height() * (seconds - low) / (high - low));
    };
    // A line at each new year, named below; the times at the top and the bottom.
    p.setPen(palette().color(QPalette::Text));
    for (int year = first.year(); year < last.year(); ++year) {
        const double x = place(QDate(year, 1, 1), low).x();
        const double next = place(QDate(year + 1, 1, 1), low).x();
        p.setPen(palette().color(QPalette::Midlight));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(
            QRectF(x, plot.bottom() + 2, next - x, fm.height()), Qt::AlignCenter, QString::number(year));
    }
    // The two labels name the padded ends of the axis, not times that were ridden.
    p.drawText(QRectF(0, plot.top() - fm.height() / 2.0, plot.left() - 4, fm.height()),
        Qt::AlignRight | Qt::AlignVCenter, routetexts::timeText(high));
    p.drawText(QRectF(0, plot.bottom() - fm.height() / 2.0, plot.left() - 4, fm.height()),
        Qt::AlignRight | Qt::AlignVCenter, routetexts::timeText(low));
    p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    QPolygonF line;
    for (const auto &[day, seconds] : std::as_const(m_points))
        line << place(day, seconds);
    p.drawPolyline(line);
    for (const auto &[day, seconds] : std::as_const(m_points)) {
        // Comparing doubles exactly works because m_best is a copy of one of these values. Rides
        // that share the best time all turn red.
        const bool best = seconds == m_best;
        p.setBrush(best ? QColor(Qt::red) : palette().color(QPalette::Highlight));
        p.setPen(Qt::NoPen);
        p.drawEllipse(place(day, seconds), best ? 4.5 : 2.5, best ? 4.5 : 2.5);
    }
}

FrmStreckeFahrten::FrmStreckeFahrten(AppContext &ctx, const QString &route, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
    , m_route(route)
    , m_grid(new QTableWidget(this))
    , m_chart(new RouteChart(this))
    , m_lblBestzeit(new QLabel(this))
    , m_cmdZuordnen(new QPushButton(u"Fahrten &zuordnen..."_s, this))
{
    setObjectName(u"frmStreckeFahrten"_s);
    setWindowTitle(u"Fahrten der Strecke "_s + route.trimmed());
    // The dialog deletes itself on closing, so it has to be created with new, and a plain pointer
    // to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid->setObjectName(u"grdStreckeFahrten"_s);
    m_grid->setColumnCount(ColumnCount);
    m_grid->setHorizontalHeaderLabels(
        {u"Datum"_s, u"Zeit"_s, u"KM"_s, u"km/h"_s, u"Ø Puls"_s, u"max. Puls"_s, u"Ø W"_s, QString()});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setToolTip(u"Doppelklick öffnet die Fahrt"_s);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { grid_DblClick(row); });
    m_lblBestzeit->setObjectName(u"lblBestzeit"_s);
    m_cmdZuordnen->setObjectName(u"cmdZuordnen"_s);
    m_cmdZuordnen->setToolTip(
        u"Die aufgezeichneten Fahrten ohne Strecke, die dieser Strecke folgen, ihr zuordnen"_s);
    // Push buttons in a dialog are auto-default; without this, Enter could start the assignment.
    m_cmdZuordnen->setAutoDefault(false);
    connect(m_cmdZuordnen, &QPushButton::clicked, this, &FrmStreckeFahrten::cmdZuordnen_Click);
    auto *close = new QPushButton(u"&Schließen"_s, this);
    close->setObjectName(u"cmdSchliessen"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 3);
    layout->addWidget(m_lblBestzeit);
    layout->addWidget(m_chart, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdZuordnen);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(screenfit::within(this, QSize(640, 520)));
    refresh();
}

void FrmStreckeFahrten::refresh()
{
    const Result<QList<RouteRide>> rides = RouteTrackStore(m_ctx.database).ridesOf(m_route);
    // On failure the list becomes empty and the rest still runs, so grid, label and chart do not
    // go on showing the old rides.
    m_rides = rides ? *rides : QList<RouteRide>();
    if (!rides)
        m_ctx.dialogs.message(this, diary::failureText(rides.error(), m_ctx.database.path()), {},
            MsgButtons::Ok, MsgIcon::Critical);
    // Index of the fastest ride that has a time, -1 if there is none. The strict < keeps the first
    // of equal times, so the grid marks one row even where the chart shows several red dots.
    qsizetype best = -1;
    for (qsizetype i = 0; i < m_rides.size(); ++i)
        if (m_rides[i].seconds > 0 && (best < 0 || m_rides[i].seconds < m_rides[best].seconds))
            best = i;
    m_grid->setUpdatesEnabled(false);
    m_grid->setRowCount(int(m_rides.size()));
    for (int i = 0; i < m_rides.size(); ++i) {
        const RouteRide &r = m_rides[i];
        QStringList cells(ColumnCount);
        cells[Datum] = routetexts::dayText(r.day);
        cells[Zeit] = routetexts::timeText(r.seconds);
        cells[KM] = numberText(r.km, u"##0.0"_s);
        // Without a time or a distance the speed cell stays empty. The time goes in as minutes:
        // 5400 s as 90.
        if (r.seconds > 0 && r.km > 0)
            cells[KMH] = numberText(kmPerHour(r.km, r.seconds / 60), u"##0.0"_s);
        cells[PulsSchnitt] = numberText(r.averageHeartRate, u"##0"_s);
        cells[PulsMax] = numberText(r.maxHeartRate, u"##0"_s);
        cells[Watt] = numberText(r.averagePower, u"##0"_s);
        cells[Bestzeit] = i == best ? u"Bestzeit"_s : QString();
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c != Datum && c != Bestzeit)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (i == best) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            m_grid->setItem(i, c, item);
        }
    }
    routetexts::fitColumns(m_grid);
    m_grid->setUpdatesEnabled(true);
    // The line stays blank when there are rides but none has a time. The number of rides it gives
    // includes those without a time.
    m_lblBestzeit->setText(best < 0
            ? (m_rides.isEmpty() ? u"Keine Fahrt auf dieser Strecke."_s : QString())
            : u"Bestzeit %1 am %2 (%3 Fahrten)"_s.arg(routetexts::timeText(m_rides[best].seconds),
                routetexts::dayText(m_rides[best].day), QString::number(m_rides.size())));
    m_chart->setRides(m_rides);
}

void FrmStreckeFahrten::grid_DblClick(int row)
{
    if (row < 0 || row >= m_rides.size())
        return;
    // A ride typed by hand opens in the ride browser, a recorded one in its own window.
    if (m_rides[row].recorded)
        m_ctx.navigate.openRecording(m_rides[row].ride, this);
    else
        m_ctx.navigate.browseRide(m_rides[row].ride, this);
}

void FrmStreckeFahrten::cmdZuordnen_Click()
{
    cursor::setBusy(true);
    const Result<int> named = RouteTrackStore(m_ctx.database).assignRides(m_route.trimmed());
    // Reset before the result is looked at, so that neither message appears under the busy cursor.
    cursor::setBusy(false);
    if (!named) {
        m_ctx.dialogs.message(this,
            u"Die Fahrten konnten nicht zugeordnet werden.\r\n"_s
                + diary::failureText(named.error(), m_ctx.database.path()),
            {}, MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // Comes before the message, so the newly assigned rides already stand in the grid behind it.
    refresh();
    m_ctx.dialogs.message(this,
        *named == 0 ? u"Keine weitere Fahrt folgt dieser Strecke."_s
                    : (*named == 1 ? u"1 Fahrt der Strecke zugeordnet."_s
                                   : u"%1 Fahrten der Strecke zugeordnet."_s.arg(*named)),
        {}, MsgButtons::Ok, MsgIcon::Information);
}
