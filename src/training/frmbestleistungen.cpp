/*
 * Compares best values over their durations for several spans of days, as curves, as a table and,
 * for power, as a critical power model. The controls and the diary's events lead to reload(),
 * which asks the store for one curve per ticked span and rebuilds everything shown. It fills
 * m_spans, m_models, m_modelTried and the chart's lines in step, so one index means the same span
 * in all four; the read-out, the model text and the table rely on that. m_rides keeps the date and
 * route of rides already looked up until the rides change.
 */
#include "training/frmbestleistungen.h"

#include "core/regional.h"
#include "data/database.h"
#include "data/diaryevents.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"
#include "ui/screenfit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <cmath>

using namespace Qt::StringLiterals;
using Reihe = BestEffortStore::Reihe;

namespace {

// The position here is the number of the span everywhere: in the colours, the check boxes,
// daysOf() and m_checkedOrder. A new span needs its entry in each of them.
const QString spanNames[FrmBestleistungen::spanCount]
    = {u"90 Tage"_s, u"dieses Jahr"_s, u"letztes Jahr"_s, u"alles"_s, u"von … bis …"_s};
const QColor spanColours[FrmBestleistungen::spanCount] = {QColor(0xd3, 0x54, 0x00), QColor(0x1f, 0x5f, 0xbf),
    QColor(0x7f, 0x8c, 0x99), QColor(0x2e, 0x7d, 0x32), QColor(0x6c, 0x3f, 0xa0)};

// The same small square stands on the check box and in the table row of a span, and so serves as
// the legend of the chart.
QIcon swatch(const QColor &colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// "45 s", "5 min", "5:30 min", "1:05 h".
QString durationText(int seconds)
{
    // Seconds are kept up to 119, so 90 gives "90 s" and 120 gives "2 min". Below an hour a
    // remainder is padded to two digits: 330 is 5 and 30, "5:30 min".
    if (seconds < 120)
        return u"%1 s"_s.arg(seconds);
    if (seconds < 3600)
        return seconds % 60 == 0 ? u"%1 min"_s.arg(seconds / 60)
                                 : u"%1:%2 min"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    // From an hour on the seconds are rounded to the nearest minute before the split: 3929 gives
    // 65 minutes, "1:05 h", and 3930 gives 66, "1:06 h".
    const int minutes = (seconds + 30) / 60;
    return u"%1:%2 h"_s.arg(minutes / 60).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString oneDecimal(double value)
{
    // A value of -0.04 rounds to a negative zero, and adding 0.0 turns that into a plain zero.
    return regional::generalNumber(std::round(value * 10) / 10 + 0.0); // never "-0"
}

} // namespace

// Builds the controls, connects them and loads the first curves last, since reload() writes to the
// chart, both labels and the table. The dates are set before their signals are connected, so they
// start no early reload. The window flag makes it a window of its own even with an owner.
FrmBestleistungen::FrmBestleistungen(AppContext &ctx, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_ctx(ctx)
{
    setObjectName(u"frmBestleistungen"_s);
    setWindowTitle(u"Bestleistungen"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    m_cboReihe = editdialog::named(new QComboBox(this), u"cboReihe"_s);
    m_cboReihe->addItems({u"Leistung"_s, u"Puls"_s, u"Geschwindigkeit"_s});
    auto *reiheLabel = new QLabel(u"&Reihe"_s, this);
    reiheLabel->setBuddy(m_cboReihe);
    m_chkProKg = editdialog::named(new QCheckBox(u"W/&kg"_s, this), u"chkProKg"_s,
        u"Leistung je kg Körpergewicht, mit dem Gewicht des letzten ErgoTests vor jeder Fahrt"_s);
    for (int i = 0; i < spanCount; ++i) {
        m_optSpanne[size_t(i)] = editdialog::named(new QCheckBox(spanNames[i], this),
            u"optSpanne(%1)"_s.arg(i), u"Bis zu drei Spannen übereinander"_s);
        m_optSpanne[size_t(i)]->setIcon(swatch(spanColours[i]));
    }
    // The captions get their access keys only here; spanNames stays without the ampersands,
    // because the table and the read-out show these names too. The last one is cut to "von", as
    // the date boxes and "bis" follow it.
    m_optSpanne[0]->setText(u"&90 Tage"_s);
    m_optSpanne[1]->setText(u"&dieses Jahr"_s);
    m_optSpanne[2]->setText(u"&letztes Jahr"_s);
    m_optSpanne[3]->setText(u"&alles"_s);
    m_optSpanne[4]->setText(u"&von"_s);
    m_dtpVon = editdialog::named(new QDateEdit(this), u"dtpVon"_s);
    m_dtpBis = editdialog::named(new QDateEdit(this), u"dtpBis"_s);
    for (QDateEdit *box : {m_dtpVon, m_dtpBis}) {
        box->setDisplayFormat(u"dd.MM.yy"_s);
        box->setMinimumDate(QDate(1900, 1, 1));
        box->setCalendarPopup(true);
    }
    auto *bis = new QLabel(u"&bis"_s, this);
    bis->setBuddy(m_dtpBis);
    const QDate today = m_ctx.today();
    m_dtpVon->setDate(today.addMonths(-6));
    m_dtpBis->setDate(today);

    m_chart = new BestChart(this);
    m_lblAnzeige = editdialog::named(new QLabel(this), u"lblAnzeige"_s);
    m_lblAnzeige->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblCP = editdialog::named(new QLabel(this), u"lblCP"_s);
    m_lblCP->setWordWrap(true);
    m_grdBestwerte
        = editdialog::named(new QTableWidget(0, int(tableSeconds.size()) + 1, this), u"grdBestwerte"_s);
    m_grdBestwerte->setHorizontalHeaderLabels(
        {u"Spanne"_s, u"5 s"_s, u"1 min"_s, u"5 min"_s, u"20 min"_s, u"60 min"_s});
    m_grdBestwerte->verticalHeader()->hide();
    m_grdBestwerte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdBestwerte->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // fillTable() makes the table exactly as high as its rows, so there is nothing to scroll.
    m_grdBestwerte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cmdSchliessen = editdialog::named(new QPushButton(u"&Schließen"_s, this), u"cmdSchliessen"_s);

    // The series with the span of one's own days beside it, the fixed spans below.
    auto *top = new QHBoxLayout;
    top->addWidget(reiheLabel);
    top->addWidget(m_cboReihe);
    top->addWidget(m_chkProKg);
    top->addStretch();
    top->addWidget(m_optSpanne[4]);
    top->addWidget(m_dtpVon);
    top->addWidget(bis);
    top->addWidget(m_dtpBis);
    auto *spans = new QHBoxLayout;
    for (int i = 0; i < 4; ++i)
        spans->addWidget(m_optSpanne[size_t(i)]);
    spans->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_lblAnzeige, 1);
    buttons->addWidget(m_cmdSchliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(spans);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_lblCP);
    layout->addWidget(m_grdBestwerte);
    layout->addLayout(buttons);

    // activated and clicked come only from the user, not from changes made by the code, so setting
    // a box or an index here does not reload by itself.
    connect(m_cboReihe, &QComboBox::activated, this, &FrmBestleistungen::cboReihe_Click);
    connect(m_chkProKg, &QCheckBox::clicked, this, &FrmBestleistungen::cboReihe_Click);
    for (int i = 0; i < spanCount; ++i)
        connect(m_optSpanne[size_t(i)], &QCheckBox::clicked, this, [this, i] { optSpanne_Click(i); });
    connect(m_dtpVon, &QDateEdit::dateChanged, this, &FrmBestleistungen::dtpVon_Change);
    connect(m_dtpBis, &QDateEdit::dateChanged, this, &FrmBestleistungen::dtpVon_Change);
    connect(m_cmdSchliessen, &QPushButton::clicked, this, &FrmBestleistungen::cmdSchliessen_Click);
    // An empty pick clears the read-out.
    connect(m_chart, &BestChart::hovered, this, [this](std::optional<BestChart::Pick> pick) {
        m_lblAnzeige->setText(pick ? readOut(*pick) : QString());
    });
    connect(m_chart, &BestChart::picked, this, &FrmBestleistungen::picBestleistungen_DblClick);
    DiaryEvents &events = m_ctx.database.events();
    // The kept ride details are dropped first, as reload() only looks up rides missing from
    // m_rides and would go on showing an old date or route.
    connect(&events, &DiaryEvents::ridesChanged, this, [this] {
        m_rides.clear();
        reload();
    });
    // Tests supply the body weight, so they only matter while W/kg is shown.
    connect(&events, &DiaryEvents::testsChanged, this, [this] {
        if (reihe() == Reihe::PowerPerKg)
            reload();
    });

    // This season beside the last.
    m_optSpanne[1]->setChecked(true);
    m_optSpanne[2]->setChecked(true);
    // Has to be set by hand to match the two ticked boxes, since setChecked() does not send
    // clicked and optSpanne_Click() never hears of them.
    m_checkedOrder = {1, 2};
    cboReihe_Click();
    resize(screenfit::within(this, QSize(900, 640)).expandedTo(minimumSizeHint()));
}

// The index follows the order of the entries added in the constructor. The W/kg box counts for
// power only; its tick survives a change to another series and applies again on the way back.
Reihe FrmBestleistungen::reihe() const
{
    switch (m_cboReihe->currentIndex()) {
    case 1:
        return Reihe::HeartRate;
    case 2:
        return Reihe::Speed;
    default:
        return m_chkProKg->isChecked() ? Reihe::PowerPerKg : Reihe::Power;
    }
}

QString FrmBestleistungen::unit() const
{
    switch (reihe()) {
    case Reihe::Power:
        return u"W"_s;
    case Reihe::PowerPerKg:
        return u"W/kg"_s;
    case Reihe::HeartRate:
        return u"/min"_s;
    case Reihe::Speed:
        return u"km/h"_s;
    }
    return {};
}

// Expects the value in the unit shown, so speeds already in km/h as reload() leaves them. W/kg
// keeps two decimals because its numbers are small: 3.456 becomes 3.46, where whole watts are fine
// enough.
QString FrmBestleistungen::valueText(double value, bool withUnit) const
{
    QString text;
    switch (reihe()) {
    case Reihe::PowerPerKg:
        text = regional::generalNumber(std::round(value * 100) / 100);
        break;
    case Reihe::Speed:
        text = oneDecimal(value);
        break;
    case Reihe::Power:
    case Reihe::HeartRate:
        text = regional::wholeNumber(value);
        break;
    }
    return withUnit ? text + u' ' + unit() : text;
}

QList<int> FrmBestleistungen::shownSpans() const
{
    return m_spans;
}

// Gives the first and last day of a span, both included. Span 3, "alles", falls to the default and
// has two null dates instead of limits.
std::pair<QDate, QDate> FrmBestleistungen::daysOf(int span) const
{
    const QDate today = m_ctx.today();
    switch (span) {
    case 0:
        // 89 days back and today itself make 90: on 30 June the span begins on 2 April.
        return {today.addDays(-89), today};
    case 1:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case 2:
        return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    case 4:
        return {m_dtpVon->date(), m_dtpBis->date()};
    default:
        return {};
    }
}

void FrmBestleistungen::cboReihe_Click()
{
    m_chkProKg->setEnabled(m_cboReihe->currentIndex() == 0);
    reload();
}

// Keeps m_checkedOrder as the list of ticked spans, oldest choice first. The index is removed
// before it is added, so it stands there once at most and a fresh tick goes to the end. With a
// limit of three, ticking 0 and then 3 after 1 and 2 gives 1, 2, 0, 3, and span 1 is unticked.
void FrmBestleistungen::optSpanne_Click(int index)
{
    m_checkedOrder.removeAll(index);
    if (m_optSpanne[size_t(index)]->isChecked()) {
        m_checkedOrder << index;
        // A fourth span gives way to the one chosen first.
        while (m_checkedOrder.size() > mostSpans) {
            // The blocker needs the box while its number is still first in the list; takeFirst()
            // on the next line removes it.
            const QSignalBlocker quiet(m_optSpanne[size_t(m_checkedOrder.first())]);
            m_optSpanne[size_t(m_checkedOrder.takeFirst())]->setChecked(false);
        }
    }
    reload();
}

void FrmBestleistungen::dtpVon_Change()
{
    // The two dates touch only the span of one's own days, so without its tick nothing needs
    // loading.
    if (m_optSpanne[4]->isChecked())
        reload();
}

// Rebuilds the lines, models, labels and table from the current controls. Spans are taken in their
// fixed order, not in the order they were ticked.
void FrmBestleistungen::reload()
{
    BestEffortStore store(m_ctx.database);
    const Reihe shown = reihe();
    const bool power = shown == Reihe::Power || shown == Reihe::PowerPerKg;
    const double factor = shown == Reihe::Speed ? 3.6 : 1.0; // m/s to km/h
    QList<BestChart::Line> lines;
    m_spans.clear();
    m_models.clear();
    m_modelTried.clear();
    for (int span = 0; span < spanCount; ++span) {
        if (!m_optSpanne[size_t(span)]->isChecked())
            continue;
        const auto [first, last] = daysOf(span);
        // Only one's own dates can be the wrong way round. Such a span is left out altogether and
        // gets neither a line nor a table row.
        if (span == 4 && first > last)
            continue;
        const Result<besteffort::Summary> curve = store.curve(shown, first, last);
        if (!curve) {
            editdialog::tell(m_ctx.dialogs, this, diary::failureText(curve.error(), m_ctx.database.path()),
                nullptr, windowTitle());
            // Stops at the first failure, so the user gets one message and not one for each span.
            // The spans read before it are still shown.
            break;
        }
        BestChart::Line line {spanColours[span], besteffort::pointsOf(*curve), std::nullopt};
        QList<qint64> rides;
        // Brings the points to the unit shown, 10 m/s to 36 km/h, so that the chart, read-out and
        // table need no conversion. On the way it collects the rides whose details are not known
        // yet.
        for (besteffort::Point &p : line.points) {
            p.value *= factor;
            if (!m_rides.contains(p.ride))
                rides << p.ride;
        }
        if (const Result<QHash<qint64, BestEffortStore::RideInfo>> infos = store.rides(rides))
            m_rides.insert(*infos);
        // Fitted for both power series, whose factor of 1 leaves the points as the store gave
        // them.
        if (power)
            line.model = besteffort::criticalPower(line.points);
        // The model is copied before the line is moved away below. m_modelTried tells an empty
        // model that was tried, which gets a hint in the text, from a series that has none.
        m_models << line.model;
        m_modelTried << power;
        m_spans << span;
        lines << std::move(line);
    }
    // The chart must have the new lines before fillTable(), which reads its points from there. The
    // read-out is cleared because it spoke of a point in the old lines.
    m_chart->setLines(std::move(lines), unit());
    m_lblAnzeige->clear();
    m_lblCP->setText(criticalPowerText());
    m_lblCP->setVisible(power && !m_spans.isEmpty());
    fillTable();
}

// The pick holds positions in the chart's lines, and its line number also finds the span in
// m_spans. An unknown ride yields an empty RideInfo through value(), and an empty route is left
// out of the text.
QString FrmBestleistungen::readOut(const BestChart::Pick &pick) const
{
    const besteffort::Point &p = m_chart->lines().at(pick.line).points.at(pick.point);
    const BestEffortStore::RideInfo ride = m_rides.value(p.ride);
    QString text
        = u"%1: %2 am %3"_s.arg(durationText(p.seconds), valueText(p.value), regional::shortDate(ride.datum));
    if (!ride.strecke.isEmpty())
        text += u", "_s + ride.strecke;
    return text + u" (%1)"_s.arg(spanNames[m_spans.at(pick.line)]);
}

QString FrmBestleistungen::criticalPowerText() const
{
    QStringList lines;
    for (int i = 0; i < m_spans.size(); ++i) {
        if (!m_modelTried.at(i))
            continue;
        const QString span = spanNames[m_spans.at(i)];
        if (const std::optional<besteffort::CriticalPower> &m = m_models.at(i)) {
            if (reihe() == Reihe::PowerPerKg)
                lines << u"CP %1 W/kg · W′ %2 J/kg (%3)"_s.arg(
                    regional::generalNumber(std::round(m->watts * 100) / 100),
                    regional::wholeNumber(m->wPrimeJoules), span);
            else
                lines << u"CP %1 W · W′ %2 kJ (%3)"_s.arg(
                    regional::wholeNumber(m->watts), oneDecimal(m->wPrimeJoules / 1000), span);
        } else {
            lines
                << u"Zu wenige Bestleistungen für die kritische Leistung (%1): es braucht eine von 3 Minuten "
                   "und eine von 12 Minuten oder mehr."_s.arg(span);
        }
    }
    return lines.join(u'\n');
}

// Gives each shown span a row, in the order of m_spans and of the chart's lines. Column 0 holds
// the name, so the duration at position c goes to column c + 1. Only a point of exactly that
// duration fills a cell; otherwise the dash stays.
void FrmBestleistungen::fillTable()
{
    m_grdBestwerte->setRowCount(int(m_spans.size()));
    for (int row = 0; row < m_spans.size(); ++row) {
        auto *name = new QTableWidgetItem(spanNames[m_spans.at(row)]);
        name->setIcon(swatch(spanColours[m_spans.at(row)]));
        m_grdBestwerte->setItem(row, 0, name);
        const QList<besteffort::Point> &points = m_chart->lines().at(row).points;
        for (size_t c = 0; c < tableSeconds.size(); ++c) {
            QString text = u"–"_s;
            for (const besteffort::Point &p : points)
                if (p.seconds == tableSeconds[c])
                    text = u"%1 · %2"_s.arg(
                        valueText(p.value), regional::shortDate(m_rides.value(p.ride).datum));
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            m_grdBestwerte->setItem(row, int(c) + 1, item);
        }
    }
    // As high as its rows, no more.
    int height = m_grdBestwerte->horizontalHeader()->sizeHint().height() + 2 * m_grdBestwerte->frameWidth();
    for (int row = 0; row < m_grdBestwerte->rowCount(); ++row)
        height += m_grdBestwerte->rowHeight(row);
    // Set anew each time because the number of rows follows the ticked spans. A header of 24, a
    // frame of 1 and two rows of 30 give 24 + 2 + 60 = 86.
    m_grdBestwerte->setFixedHeight(height);
}

// Opens the ride with the chosen best effort marked: a start of 600 and a duration of 300 hand on
// 600 and 900.
void FrmBestleistungen::picBestleistungen_DblClick(const BestChart::Pick &pick)
{
    const besteffort::Point &p = m_chart->lines().at(pick.line).points.at(pick.point);
    m_ctx.navigate.openStretch(p.ride, p.start, p.start + p.seconds, this);
}
