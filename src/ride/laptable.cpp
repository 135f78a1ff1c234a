/*
 * Turns laps, climbs and the figures of the whole ride into rows of finished text and shows them
 * in two grids on tabs. Each row also carries the range of samples it stands for, so a click can
 * report that range through chosen(). The row functions in the namespace use no widgets;
 * LapTables::setRide() calls them, keeps their rows and fills the grids from them. Grid row n must
 * stay entry n of the kept list, because the click handler looks the range up by row number.
 */
#include "ride/laptable.h"

#include "core/regional.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace laptable {

namespace {

// A missing figure, NaN or infinite, gives an empty cell instead of a number.
QString num(double v, const QString &pattern)
{
    return std::isfinite(v) ? regional::formatNumber(v, pattern) : QString();
}

// The cells of a lap's figures from Dauer on; `device` beside where its sums disagree.
QStringList figureCells(const RideFigures &f, const DeviceLap *device)
{
    // At 10000 m the limit is 200 m: a device distance of 10150 m adds nothing, one of 10250 m is
    // written behind ours in brackets. Below 2500 m the fixed 50 m is the larger limit. If our own
    // distance is NaN the comparison is false and no note appears.
    QString km = num(f.metres / 1000.0, u"##0.00"_s);
    // The device's own distance where it differs from the samples' by more than 2 % and 50 m.
    if (device && std::isfinite(device->metres)
        && std::abs(device->metres - f.metres) > std::max(50.0, 0.02 * f.metres))
        km += u" (Gerät "_s + num(device->metres / 1000.0, u"##0.00"_s) + u')';
    // As the ride's figures: the device's sum where the file has one, ours otherwise.
    const double written = device ? device->ascent : f.deviceAscent;
    // With a lap the device's figure comes from the lap; without one, for the whole ride, from the
    // ride's figures.
    const double ascent = std::isfinite(written) ? written : f.ascent;
    // Nine cells, in the order of lapHeaders() from its third entry on; a change here needs the
    // same change there. Speeds are in m/s, so 5 becomes 18 km/h. A ride in place shows no ascent.
    return {clockDuration(f.movingSeconds), km, num(f.averageSpeed * 3.6, u"##0.0"_s),
        num(f.averageHeartRate, u"##0"_s), num(f.maxHeartRate, u"##0"_s), num(f.averagePower, u"##0"_s),
        num(f.maxPower, u"##0"_s), num(f.averageCadence, u"##0"_s),
        f.inPlace ? QString() : num(ascent, u"##0"_s)};
}

} // namespace

// An unknown or negative duration gives an empty text.
QString clockDuration(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return {};
    // Rounded before the format is chosen: 3599.6 s become 3600 and read 1:00:00, not 60:00.
    const qint64 s = std::llround(seconds);
    if (s < 3600)
        return u"%1:%2"_s.arg(s / 60).arg(s % 60, 2, 10, QChar(u'0'));
    // 3723 s give 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3, so 1:02:03.
    return u"%1:%2:%3"_s.arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}

// lapRows() fills the first two columns itself and takes the rest from figureCells(). It also
// works out from this list how many cells an empty lap needs.
QStringList lapHeaders()
{
    return {u"Nr."_s, u"Start"_s, u"Dauer"_s, u"km"_s, u"Ø km/h"_s, u"Ø Puls"_s, u"max. Puls"_s, u"Ø W"_s,
        u"max. W"_s, u"Ø U/min"_s, u"Anstieg"_s};
}

QList<Row> lapRows(const QList<Lap> &laps, const RideFigures &whole, qsizetype samples, const QTimeZone &zone)
{
    QList<Row> out;
    // One written lap is enough for all laps to get a row. If none is, they are skipped and the
    // last row says that the file has no laps.
    const bool written = std::any_of(laps.cbegin(), laps.cend(), [](const Lap &l) { return l.written; });
    if (written) {
        for (const Lap &lap : laps) {
            Row row;
            // The device's start time comes first; the one worked out from the samples stands in
            // when it is missing.
            const QDateTime start = lap.device.start.isValid() ? lap.device.start : lap.figures.start;
            row.cells = {QString::number(lap.number),
                start.isValid() ? start.toTimeZone(zone).time().toString(u"HH:mm:ss"_s) : QString()};
            if (lap.isEmpty()) { // a double press: shown, without figures
                // Eleven headers less number and start leave nine blank cells. The row keeps its
                // default range 1 to 0, so it chooses no samples.
                row.cells += QStringList(lapHeaders().size() - 2);
            } else {
                row.cells += figureCells(lap.figures, &lap.device);
                row.from = lap.from;
                // A lap ends before lap.to while a row includes its last sample: a lap from 100 to
                // 200 gives 100 to 199.
                row.to = lap.to - 1;
            }
            out.append(row);
        }
    }
    Row all;
    all.cells = {written ? u"Fahrt"_s : u"Fahrt (keine Runden in der Datei)"_s,
        whole.start.isValid() ? whole.start.toTimeZone(zone).time().toString(u"HH:mm:ss"_s) : QString()};
    all.cells += figureCells(whole, nullptr);
    all.from = samples > 0 ? 0 : 1;
    // Without samples this is -1, so `from` stays greater than `to` and the row chooses nothing.
    all.to = samples - 1;
    out.append(all);
    return out;
}

QStringList climbHeaders()
{
    return {u"Nr."_s, u"ab km"_s, u"Länge km"_s, u"Höhenmeter"_s, u"Ø %"_s, u"max. %"_s, u"Zeit"_s,
        u"VAM m/h"_s, u"Ø W"_s, u"Ø Puls"_s};
}

// Numbers the climbs in the order given. Gradients are fractions, so 0.065 shows as 6.5 %. The end
// sample is copied as it stands, where a lap's end is lowered by one.
QList<Row> climbRows(const QList<Climb> &climbs)
{
    QList<Row> out;
    int number = 0;
    for (const Climb &c : climbs) {
        Row row;
        row.cells = {QString::number(++number), num(c.startMetres / 1000.0, u"##0.0"_s),
            num(c.metres / 1000.0, u"##0.00"_s), num(c.gain, u"##0"_s),
            num(c.averageGradient * 100, u"##0.0"_s), num(c.steepestGradient * 100, u"##0.0"_s),
            clockDuration(c.seconds), num(c.vam, u"##0"_s), num(c.averagePower, u"##0"_s),
            num(c.averageHeartRate, u"##0"_s)};
        row.from = c.from;
        row.to = c.to;
        out.append(row);
    }
    return out;
}

} // namespace laptable

LapTables::LapTables(QWidget *parent)
    : QTabWidget(parent)
    , m_grdRunden(new QTableWidget(this))
    , m_grdAnstiege(new QTableWidget(this))
{
    setObjectName(u"tabRunden"_s);
    // The room the window has left: on a small screen the tables scroll rather than push the
    // window beyond it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_grdRunden->setObjectName(u"grdRunden"_s);
    m_grdAnstiege->setObjectName(u"grdAnstiege"_s);
    addTab(m_grdRunden, u"&Runden"_s);
    addTab(m_grdAnstiege, u"A&nstiege"_s);
    for (QTableWidget *grid : {m_grdRunden, m_grdAnstiege}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // The list is looked up at the click, so it is the one from the latest setRide(). A row
        // without samples still emits its range, 1 to 0, which stands for no stretch.
        connect(grid, &QTableWidget::cellClicked, this, [this, grid](int row, int) {
            const QList<laptable::Row> &rows = grid == m_grdRunden ? m_lapRows : m_climbRows;
            if (row >= 0 && row < rows.size())
                Q_EMIT chosen(rows[row].from, rows[row].to);
        });
    }
}

// clear() drops items and headers but not the number of rows and columns, so both counts are set
// anew. The grid owns the items handed to it.
void LapTables::fill(QTableWidget *grid, const QStringList &headers, const QList<laptable::Row> &rows)
{
    grid->clear();
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].cells.size() && c < headers.size(); ++c) {
            auto *item = new QTableWidgetItem(rows[r].cells[c]);
            item->setTextAlignment(
                c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    // As wide as the texts, the headers with the margins the view paints them within.
    grid->resizeColumnsToContents();
    // resizeColumnsToContents() runs first; the loop below then only widens columns whose header,
    // with this margin, needs more room.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 4;
    const QFontMetrics heads(grid->horizontalHeader()->font());
    for (int c = 0; c < headers.size(); ++c)
        grid->setColumnWidth(c, std::max(grid->columnWidth(c), heads.horizontalAdvance(headers[c]) + margin));
}

// Replaces the rows of the previous ride, grids and lists together. Start times appear in the
// system's time zone, the default of lapRows().
void LapTables::setRide(
    const QList<Lap> &laps, const QList<Climb> &climbs, const RideFigures &whole, qsizetype samples)
{
    m_lapRows = laptable::lapRows(laps, whole, samples);
    m_climbRows = laptable::climbRows(climbs);
    fill(m_grdRunden, laptable::lapHeaders(), m_lapRows);
    fill(m_grdAnstiege, laptable::climbHeaders(), m_climbRows);
    // Index 1 is the climbs' tab, by the order of the addTab() calls in the constructor.
    setTabText(
        1, m_climbRows.isEmpty() ? u"A&nstiege (keine)"_s : u"A&nstiege (%1)"_s.arg(m_climbRows.size()));
}
