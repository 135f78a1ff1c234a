/*
 * Turns numbers, dates and texts into each other by German rules without asking the process
 * locale. Reading a number strips the text down to its C form and hands it to parseCNumber.
 * Writing has two routes: formatNumber works on decimal digit strings that toDecimal and
 * roundDecimal prepare, while appendGeneralNumber tries fast paths and falls back to
 * generalNumber, whose text they must match exactly. The functions share no changing state.
 */
#include "core/regional.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace regional {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Reads the C form ("-12.5", "72.", ".5") whatever the process locale says. The text holds
// only a sign, digits and one point, so out of range means too large (infinity) unless no
// digit before the point is other than 0 (too small: 0).
double parseCNumber(const QByteArray &ascii)
{
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    const bool negative = first != last && *first == '-';
    // std::from_chars accepts no plus sign, so either sign is stepped over here and a minus
    // applied at the end.
    if (first != last && (*first == '-' || *first == '+'))
        ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        const char *point = std::find(first, last, '.');
        const bool large = std::any_of(first, point, [](char c) { return c != '0'; });
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

// The decimal digits of |value| to 15 significant places, as "d.ddd...e±x".
struct Decimal
{
    QByteArray digits; // without leading zeros unless the value is 0
    int pointAt = 0; // number of digits before the decimal point
};

// Fourteen places after the first digit make 15 significant ones: 72.5 gives digits
// 725000000000000 with pointAt 2, and 0.05 gives pointAt -1, the point lying left of the digits.
// The value must be finite and not negative.
Decimal toDecimal(double magnitude)
{
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    QByteArray s(buf, written.ptr - buf);
    const int e = s.indexOf('e');
    Decimal d;
    d.digits = s.left(e).replace(".", "");
    d.pointAt = std::atoi(s.constData() + e + 1) + 1;
    return d;
}

// Rounds a decimal to `decimals` places, halves away from zero.
Decimal roundDecimal(Decimal d, int decimals)
{
    // keep counts the digits that survive. 72.345 to two places keeps 4, and the 5 after them
    // rounds up to 72.35; working on the 15-digit text avoids the binary error of the double.
    const int keep = d.pointAt + decimals;
    if (keep < 0)
        return Decimal {"0", 1};
    if (keep >= d.digits.size())
        return d;
    const bool up = d.digits.at(keep) >= '5';
    QByteArray kept = d.digits.left(keep);
    if (up) {
        int i = kept.size() - 1;
        while (i >= 0 && kept[i] == '9') {
            kept[i] = '0';
            --i;
        }
        if (i >= 0) {
            kept[i] = char(kept[i] + 1);
        } else {
            // The carry ran through all kept digits: 9.96 to one place turns 99 into 100 and moves
            // the point, giving 10.0. With keep at 0, 0.06 becomes 0.1 the same way.
            kept.prepend('1');
            ++d.pointAt;
        }
    }
    d.digits = kept;
    return d;
}

} // namespace

// Rewrites the text into the C form, "1.234,5" as 1234.5. Points before the comma are skipped
// wherever they stand, so "72.5" reads 725; a point after the comma, a second comma or a blank
// inside fails.
std::optional<double> localeToNumber(const QString &text)
{
    const QString t = text.trimmed();
    QByteArray ascii;
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ascii += char(t[i++].unicode());
    bool digits = false, decimalSeen = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !decimalSeen) {
            continue; // digit grouping
        } else if (c == u',' && !decimalSeen) {
            ascii += '.';
            decimalSeen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    // A number too large for a double is an overflow, not infinity.
    const double value = parseCNumber(ascii);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Blanks go first, even between digits, so "1 234 km" reads 1234. Unlike localeToNumber it lets a
// number too large for a double come back as infinity.
double leadingNumber(const QString &text)
{
    QByteArray ascii;
    int i = 0;
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            t += c;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ascii += char(t[i++].unicode());
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            ascii += '.';
            point = true;
        } else {
            break;
        }
    }
    return digits ? parseCNumber(ascii) : 0.0;
}

QString generalNumber(double value)
{
    // Zero of either sign gives "0"; infinity and NaN have no digits to trim and take Qt's text.
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? u"0"_s : QString::number(value);
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, written.ptr - buf).toUpper();
    // %G keeps trailing zeros only in the exponent form's mantissa; drop them there too.
    const int e = s.indexOf(u'E');
    QString mantissa = e < 0 ? s : s.left(e);
    QString exponent = e < 0 ? QString() : s.mid(e);
    if (mantissa.contains(u'.')) {
        while (mantissa.endsWith(u'0'))
            mantissa.chop(1);
        if (mantissa.endsWith(u'.'))
            mantissa.chop(1);
    }
    mantissa.replace(u'.', u',');
    return mantissa + exponent;
}

namespace {

void appendMagnitude(QString &out, quint64 n)
{
    char digits[20];
    char *end = digits + sizeof digits;
    char *p = end;
    do {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n);
    out += QLatin1StringView(p, end - p);
}

// A value of one or two decimals below 10^12 is the double nearest to the decimal
// n / 10^k of at most 14 digits; any decimal of up to 15 digits comes back from
// its nearest double at 15 significant digits, so that decimal is the text.
bool appendFewDecimals(QString &out, double value)
{
    if (!(std::fabs(value) < 1e12))
        return false;
    for (const quint64 scale : {10u, 100u}) {
        const double n = std::round(value * double(scale));
        // Dividing back tells whether the value is the double nearest to n / scale; 72.05 fails at
        // 10 and passes at 100 with n = 7205.
        if (n / double(scale) != value)
            continue;
        const quint64 magnitude = quint64(std::fabs(n));
        quint64 fraction = magnitude % scale;
        if (fraction == 0)
            return false; // whole numbers take their own way
        if (value < 0)
            out += u'-';
        appendMagnitude(out, magnitude / scale);
        out += u',';
        for (quint64 unit = scale / 10; fraction != 0; unit /= 10) {
            out += QChar(u'0' + char16_t(fraction / unit));
            fraction %= unit;
        }
        return true;
    }
    return false;
}

// Between 10^-4 and 10^15 a shortest round-trip text of at most 15 significant
// digits is exactly what 15 significant digits give, written without an exponent.
bool appendShortest(QString &out, double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15))
        return false;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return false;
    // Counting starts at the first digit other than 0, so 0.0012 has two. 0.1 + 0.2 needs 17 and
    // goes back to generalNumber, which gives 0,3.
    int significant = 0;
    for (const char *c = buf; c < r.ptr; ++c)
        if (*c >= '0' && *c <= '9' && (significant > 0 || *c != '0'))
            ++significant;
    if (significant > 15)
        return false;
    const qsizetype start = out.size();
    out += QLatin1StringView(buf, r.ptr - buf);
    for (qsizetype i = start; i < out.size(); ++i)
        if (out.at(i) == u'.')
            out[i] = u',';
    return true;
}

// Serves UTF-16 and Latin-1 views alike. The checks come before the append, so out is untouched on
// failure; "1998-12-14" becomes "14.12.98" and "2023-02-30" is refused.
template <class IsoView>
bool appendShortDateOf(QString &out, IsoView iso)
{
    if (iso.size() != 10)
        return false;
    const auto at = [&](int i) { return char16_t(iso[i].unicode()); };
    if (at(4) != u'-' || at(7) != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (at(i) < u'0' || at(i) > u'9')
            return false;
    const auto number = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i)
            v = v * 10 + (at(i) - u'0');
        return v;
    };
    if (!QDate::isValid(number(0, 4), number(5, 2), number(8, 2)))
        return false;
    const char16_t text[8] = {at(8), at(9), u'.', at(5), at(6), u'.', at(2), at(3)};
    out += QStringView(text, 8);
    return true;
}

} // namespace

void appendGeneralNumber(QString &out, double value)
{
    // Whole numbers below 10^15 have at most 15 digits, so those digits are the text. Negative
    // zero is not below 0 and gives "0".
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        if (value < 0)
            out += u'-';
        appendMagnitude(out, quint64(std::fabs(value)));
        return;
    }
    if (appendFewDecimals(out, value) || appendShortest(out, value))
        return;
    out += generalNumber(value);
}

// Zeros before the point of the pattern set the least number of whole digits, places after it the
// decimals: 0.5 gives ",50" with "##.00" and "0,5" with "0.0", and 0 gives an empty text with
// "#####".
QString formatNumber(double value, const QString &pattern)
{
    const int dot = pattern.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(pattern.size() - dot - 1);
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPattern = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minIntDigits = int(intPattern.count(u'0'));

    const Decimal d = roundDecimal(toDecimal(std::fabs(value)), decimals);
    QString intPart, fracPart;
    for (int k = 0; k < d.pointAt; ++k)
        intPart += QChar::fromLatin1(k < d.digits.size() ? d.digits[k] : '0');
    // at is negative for places between the point and the first digit, as in 0.05; those and
    // places past the known digits read 0.
    for (int k = 0; k < decimals; ++k) {
        const int at = d.pointAt + k;
        fracPart += QChar::fromLatin1(at >= 0 && at < d.digits.size() ? d.digits[at] : '0');
    }
    while (intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    while (intPart.size() < minIntDigits)
        intPart.prepend(u'0');
    // Optional decimals ("#") drop trailing zeros.
    int required = int(fracPattern.lastIndexOf(u'0')) + 1;
    while (fracPart.size() > required && fracPart.endsWith(u'0'))
        fracPart.chop(1);

    QString out = intPart;
    if (dot >= 0 && (!fracPart.isEmpty() || fracPattern.isEmpty()))
        out += u',' + fracPart;
    // A plain scan: this runs for every number of a printout, too often to build a pattern each time.
    const auto isNonZeroDigit = [](QChar c) { return c >= u'1' && c <= u'9'; };
    const bool nonZero = std::any_of(intPart.cbegin(), intPart.cend(), isNonZeroDigit)
        || std::any_of(fracPart.cbegin(), fracPart.cend(), isNonZeroDigit);
    // The sign waits for the rounded digits: -0.004 to two places must not read "-,00".
    if (value < 0 && nonZero)
        out.prepend(u'-');
    return out;
}

std::optional<qint16> toInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The range is tested after rounding, so 32767.4 fits and 32767.5 fails. nearbyint follows the
    // current rounding mode, by default halves to even: 2.5 gives 2.
    const double r = std::nearbyint(value);
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return qint16(r);
}

std::optional<qint32> toInt32(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return qint32(r);
}

QString shortDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return u"%1.%2.%3"_s.arg(date.day(), 2, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(((date.year() % 100) + 100) % 100, 2, 10, QChar(u'0'));
}

bool appendShortDate(QString &out, QStringView isoDay)
{
    return appendShortDateOf(out, isoDay);
}

bool appendShortDate(QString &out, QLatin1StringView isoDay)
{
    return appendShortDateOf(out, isoDay);
}

QString longDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return u"%1, %2. %3 %4"_s.arg(weekdayName(weekday(date)))
        .arg(date.day())
        .arg(monthName(date.month()))
        .arg(date.year(), 4, 10, QChar(u'0'));
}

int weekday(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1; // Qt: Monday = 1 ... Sunday = 7
}

QString weekdayName(int weekdayFromSunday)
{
    static const QString names[] = {
        u"Sonntag"_s, u"Montag"_s, u"Dienstag"_s, u"Mittwoch"_s, u"Donnerstag"_s, u"Freitag"_s, u"Samstag"_s};
    if (weekdayFromSunday < 1 || weekdayFromSunday > 7)
        return {};
    return names[weekdayFromSunday - 1];
}

QString monthName(int month)
{
    static const char16_t *const names[] = {u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni",
        u"Juli", u"August", u"September", u"Oktober", u"November", u"Dezember"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[month - 1]);
}

int expandYear(int year, int digits)
{
    // digits is the length as written, not the size of the value: 49 in two digits gives 2049, 50
    // gives 1950, and four digits stay.
    if (digits <= 2)
        return year < 50 ? 2000 + year : 1900 + year;
    return year;
}

std::optional<QDate> readDate(const QString &text, const QDate &today)
{
    // Separators may be mixed and one may follow at the end, as in "14.12."; a year of three
    // digits does not match.
    static const QRegularExpression form(u"^(\\d{1,2})[./-](\\d{1,2})(?:[./-](\\d{1,2}|\\d{4}))?[./-]?$"_s);
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = today.year();
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
        const QString y = m.captured(3);
        year = expandYear(y.toInt(), int(y.size()));
    }
    // QDate refuses days the month lacks, so "29.2." is read only when today's year is a leap
    // year.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString sortKey(QStringView text)
{
    // Decomposition splits "Ö" into O and its diaeresis, and the loop drops the mark.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const QChar folded = c.toCaseFolded();
        // ß has no decomposition and one QChar cannot fold to two letters, so it is spelled out.
        if (folded == u'\u00df' || folded == u'\u1e9e')
            key += u"ss"_s;
        else
            key += folded;
    }
    return key;
}

QString wholeNumber(double value, QChar minus)
{
    const qint64 whole = std::llround(value);
    QString digits = QString::number(whole < 0 ? -whole : whole);
    // Goes from the right so that a blank put in does not shift the places still to come: 1234567
    // takes one at 4, then at 1. The sign is added later, else it would count as a digit.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return whole < 0 ? minus + digits : digits;
}

QString hoursMinutes(double minutes)
{
    // Rounds before splitting, so 59.6 gives "1:00" and not "0:60". Negative values give "0:00",
    // and so does NaN, because std::max returns its first argument when the comparison fails.
    const qint64 whole = std::llround(std::max(0.0, minutes));
    return u"%1:%2"_s.arg(whole / 60).arg(whole % 60, 2, 10, QChar(u'0'));
}

} // namespace regional
