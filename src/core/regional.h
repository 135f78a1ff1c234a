#pragma once
// German regional conventions, whatever the machine's locale. Every conversion
// between numbers, dates and their texts goes through here.

#include <QDate>
#include <QString>
#include <optional>

namespace regional {

// Whole text with "," as decimal mark and "." as digit grouping; anything else fails.
std::optional<double> localeToNumber(const QString &text);

// Blanks dropped, then sign, digits and an optional "." with digits up to the first
// character that does not fit; no number reads as 0 ("72,5" reads 72).
double leadingNumber(const QString &text);

// Up to 15 significant digits, "," as decimal mark, no grouping, no trailing zeros.
QString generalNumber(double value);
// The same text appended to `out`, without a detour through printf for whole
// numbers, figures of one or two decimals and short decimals (grids and exports
// turn a whole table).
void appendGeneralNumber(QString &out, double value);

// Patterns "#####", "####.00", "###.00", "##.00", "##.0" and their like.
QString formatNumber(double value, const QString &pattern);

// Rounded to a whole number, a blank between thousands: "3 412" (the diary's totals); a
// negative one after `minus` (the form's texts take the typographic sign U+2212).
QString wholeNumber(double value, QChar minus = u'-');
// Minutes as hours and minutes, rounded to the minute: 310 gives "5:10".
QString hoursMinutes(double minutes);

// Rounds halves to even; fails outside the target range.
std::optional<qint16> toInt16(double value);
std::optional<qint32> toInt32(double value);

QString shortDate(const QDate &date); // "14.12.98"
// The short date of a day written exactly "YYYY-MM-DD" (as the diary stores it),
// appended to `out`; false, with nothing appended, for any other text.
bool appendShortDate(QString &out, QStringView isoDay);
bool appendShortDate(QString &out, QLatin1StringView isoDay);
QString longDate(const QDate &date); // "Mittwoch, 8. September 1999"
int weekday(const QDate &date); // Sunday = 1 ... Saturday = 7
QString weekdayName(int weekdayFromSunday); // 1 = "Sonntag"; empty outside 1..7
QString monthName(int month); // 1 = "Januar"

// day.month.year (1, 2 or 4 year digits) or day.month; "." "/" "-" separate.
// Two-digit years fall in 1950-2049.
std::optional<QDate> readDate(const QString &text, const QDate &today = QDate::currentDate());
int expandYear(int year, int digits);

// The key a German reader sorts texts by: letter case, accents and umlauts do not count,
// "ß" and "ẞ" read "ss" ("Ötztal" beside "Oberau", "STRAẞE" as "Strasse"). The route list
// and the search grid both sort by it.
QString sortKey(QStringView text);

} // namespace regional
