#pragma once
// The texts of routes and stretches shared by the ride window and the windows of routes and
// stretches: times to the second, days and ranks the German way.

#include <QDate>
#include <QString>

class QTableWidget;

namespace routetexts {

// "1:02:05" from an hour on, else "12:34"; empty for NaN.
QString timeText(double seconds);
// "17.12.2026"
QString dayText(const QDate &day);
// The value in the pattern of regional::formatNumber ("##0.0"); empty for NaN.
QString numberText(double value, const QString &pattern);
// "2. von 14"
QString rankText(int rank, int of);
// The grid's columns as wide as their cells and their headers need.
void fitColumns(QTableWidget *grid);

} // namespace routetexts
