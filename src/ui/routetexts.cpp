/*
 * Formats times, days, numbers and ranks as text, with an empty text for a missing value, and
 * widens table columns to fit their headers.
 */
#include "ui/routetexts.h"

#include "core/regional.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace routetexts {

QString timeText(double seconds)
{
    if (std::isnan(seconds) || seconds < 0)
        return {};
    // Rounded before it is split, so that 59.6 seconds become "1:00" and not "0:60"; 3725 gives 1,
    // 2 and 5, shown as "1:02:05".
    const qint64 whole = qint64(std::llround(seconds));
    const qint64 h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    if (h > 0)
        return u"%1:%2:%3"_s.arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return u"%1:%2"_s.arg(m).arg(s, 2, 10, QChar(u'0'));
}

QString dayText(const QDate &day)
{
    return day.isValid() ? day.toString(u"dd.MM.yyyy"_s) : QString();
}

QString numberText(double value, const QString &pattern)
{
    return std::isnan(value) ? QString() : regional::formatNumber(value, pattern);
}

QString rankText(int rank, int of)
{
    return u"%1. von %2"_s.arg(rank).arg(of);
}

void fitColumns(QTableWidget *grid)
{
    grid->resizeColumnsToContents();
    QHeaderView *header = grid->horizontalHeader();
    // The style's header margin plus two pixels, on both sides of the text. Columns are only
    // widened by it, never narrowed below what their contents took.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2);
    for (int c = 0; c < grid->columnCount(); ++c)
        if (const QTableWidgetItem *item = grid->horizontalHeaderItem(c))
            grid->setColumnWidth(c,
                std::max(
                    grid->columnWidth(c), header->fontMetrics().horizontalAdvance(item->text()) + margin));
}

} // namespace routetexts
