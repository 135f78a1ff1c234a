/*
 * Turns a stored value into the text a report shows, choosing the form by a format name or number
 * pattern. formatValue settles texts and dates first and hands the rest to numberOf, so a value
 * that is no number comes out as its own text. The German spelling itself comes from regional.
 */
#include "core/reportformat.h"

#include "core/regional.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

std::optional<double> numberOf(const QVariant &value)
{
    // Numbers are stored as REAL: the common case first, it runs for every row and total.
    if (value.typeId() == QMetaType::Double) {
        const double d = *static_cast<const double *>(value.constData());
        return std::isfinite(d) ? std::optional(d) : std::nullopt;
    }
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return std::nullopt;
    // The C form is tried before the German one: "72.5" reads 72.5 here, while localeToNumber
    // would take the point as grouping and give 725.
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    // A number stored as text in the German form ("72,5").
    return regional::localeToNumber(value.toString());
}

// A text of blanks counts as empty; a stored 0 does not.
bool isEmptyValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

QDate dateOf(const QVariant &value)
{
    const QString text = value.toString();
    // The first ten characters are enough, so a time after the day does no harm; seven, as in
    // "1998-12", stand for the first of that month.
    if (text.size() >= 10)
        return QDate::fromString(text.left(10), Qt::ISODate);
    if (text.size() == 7)
        return QDate::fromString(text + u"-01"_s, Qt::ISODate);
    return {};
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (format.isEmpty() || format == u"text"_s) {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return regional::generalNumber(value.toDouble());
        return value.toString();
    }
    if (format == u"date"_s)
        return regional::shortDate(dateOf(value));
    if (format == u"weekday"_s)
        return regional::weekdayName(regional::weekday(dateOf(value))).left(2);
    if (format == u"month"_s) {
        const QDate date = dateOf(value);
        return date.isValid() ? regional::monthName(date.month()) : QString();
    }
    if (format == u"monthYear"_s) {
        const QDate date = dateOf(value);
        return date.isValid() ? regional::monthName(date.month()) + u' ' + QString::number(date.year())
                              : QString();
    }
    const std::optional<double> number = numberOf(value);
    if (!number)
        return value.toString();
    if (format == u"h:mm"_s) {
        // Rounds the amount without its sign, so 90 gives "1:30", -90 "-1:30", and -0.4 "0:00"
        // without a minus.
        const double minutes = std::round(std::fabs(*number));
        if (!(minutes < 1e15)) // beyond any clock, and beyond the whole numbers a double holds exactly
            return regional::generalNumber(*number);
        const qint64 whole = qint64(minutes);
        return u"%1%2:%3"_s.arg(*number < 0 && whole > 0 ? u"-"_s : QString())
            .arg(whole / 60)
            .arg(whole % 60, 2, 10, QChar(u'0'));
    }
    if (format == u"general"_s)
        return regional::generalNumber(*number);
    // Any other format is taken as a number pattern such as "##.00".
    return regional::formatNumber(*number, format);
}

} // namespace report
