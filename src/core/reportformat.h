#pragma once
// Values as a report prints them, in the German conventions: dates, weekdays,
// months, hours and minutes, number patterns.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace report {

// A stored number (REAL, or text in the German form); nothing for an empty value.
std::optional<double> numberOf(const QVariant &value);
bool isEmptyValue(const QVariant &value);
// "YYYY-MM-DD" with or without a time, or "YYYY-MM" for a month.
QDate dateOf(const QVariant &value);

// Formats: "text", "date", "weekday", "month", "monthYear", "h:mm" (minutes), "general",
// or a number pattern ("0.0", "##.0").
QString formatValue(const QVariant &value, const QString &format);

} // namespace report
