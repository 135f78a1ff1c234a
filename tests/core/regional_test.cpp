// German number and date conversions against values worked out by hand.

#include "core/regional.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <bit>
#include <clocale>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

using namespace regional;

// Conversions are called with fixed inputs and compared with texts and values written out in the
// tables. The exception is appendGeneralNumber, which is measured against generalNumber and so
// relies on that function's own table. Slots that share a name with the function they test call it
// with regional:: in front, since inside the class the slot would hide it.
class RegionalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void localeToNumber_data()
    {
        // Where ok is false the value is only a filler and is not compared.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal comma") << "12,5" << true << 12.5;
        QTest::newRow("blanks and sign") << "  -3,25 " << true << -3.25;
        QTest::newRow("plus sign") << "+7" << true << 7.0;
        // Dots are dropped as grouping marks and the comma is the decimal mark, so 1.234,5 is read
        // as 1234.5.
        QTest::newRow("grouping ignored") << "1.234,5" << true << 1234.5;
        QTest::newRow("two groups") << "1.234.567" << true << 1234567.0;
        QTest::newRow("no leading digit") << ",5" << true << 0.5;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("trailing letter") << "12a" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks only") << "   " << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("two decimal marks") << "1,2,3" << false << 0.0;
        // Blanks are accepted around the number but not within it, unlike in leadingNumber.
        QTest::newRow("blank inside") << "1 000" << false << 0.0;
        // A 1 with 400 zeros is beyond the range of a double, about 1.8 times 10^308. It must give
        // no value, not infinity.
        QTest::newRow("overflow") << "1" + QString(400, u'0') << false << 0.0;
    }
    void localeToNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> n = regional::localeToNumber(text);
        QCOMPARE(n.has_value(), ok);
        if (ok)
            QCOMPARE(*n, value);
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Here the point is the decimal mark and the comma is an ordinary character that ends the
        // number, so 72,5 gives 72. localeToNumber reads the same text as 72.5.
        QTest::newRow("comma stops") << "72,5" << 72.0;
        // Blanks are skipped even between digits: 1, 2.5 is read as 12.5 and the x ends it.
        QTest::newRow("blanks anywhere") << " 1 2.5x" << 12.5;
        QTest::newRow("negative") << "-3.5" << -3.5;
        QTest::newRow("blank after sign") << "- 7" << -7.0;
        // Text without a number gives 0, so a caller cannot tell it from a written zero.
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("second point stops") << "3.4.5" << 3.4;
        QTest::newRow("letters after") << "12km" << 12.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(regional::leadingNumber(text), value);
    }

    void generalNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // At most 15 significant digits are written and closing zeros dropped. 0.1 + 0.2 is stored
        // as 0.30000000000000004, which at 15 digits is 0,3.
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("comma") << 12.5 << "12,5";
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0,3";
        QTest::newRow("1/3") << 1.0 / 3 << "0,333333333333333";
        QTest::newRow("2/3 rounds") << 2.0 / 3 << "0,666666666666667";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        // Whole numbers stay plain up to 15 digits. 1e15 has 16 and switches to the exponent form,
        // with a sign and at least two exponent digits.
        QTest::newRow("1e15") << 1e15 << "1E+15";
        QTest::newRow("16 digits") << 1234567890123456.0 << "1,23456789012346E+15";
        // The lower limit of the plain form lies between these rows: 0.0001 is written out,
        // 0.00001 becomes 1E-05.
        QTest::newRow("small plain") << 0.0001 << "0,0001";
        QTest::newRow("1e-5") << 1e-5 << "1E-05";
        QTest::newRow("1.5e-7") << 1.5e-7 << "1,5E-07";
        QTest::newRow("negative") << -1.5 << "-1,5";
        QTest::newRow("negative exponent form") << -2.5e20 << "-2,5E+20";
    }
    void generalNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(regional::generalNumber(value), text);
    }

    // The quick text must be the general form itself, so it is checked against
    // generalNumber over whole families of values rather than a few examples.
    void appendGeneralNumber_data()
    {
        QTest::addColumn<QList<double>>("values");
        // The fixed seed gives the same values on every run, so a failing value can be met again.
        QRandomGenerator random(19981214);
        QList<double> oneDecimal, twoDecimals, threeDecimals, sums, anyBits, powers;
        for (int i = 0; i < 20000; ++i) {
            // Magnitudes from single digits up to past the quick paths' limit of 10^12.
            const double n
                = double(random.bounded(qint64(1), qint64(10'000'000'000'000'000)) >> random.bounded(54));
            const double sign = random.bounded(2) ? -1 : 1;
            // Dividing a whole number gives the double nearest to a short decimal, the kind of
            // value the quick paths have to get right. The shift above by 0 to 53 bits spreads the
            // sizes, so small numbers turn up as often as large ones.
            oneDecimal << sign * n / 10;
            twoDecimals << sign * n / 100;
            threeDecimals << sign * n / 1000;
            // Random bit patterns bring in values no calculation here would give, among them very
            // large and very small exponents.
            anyBits << std::bit_cast<double>(random.generate64());
        }
        double sum = 0; // running totals as a grid adds them: 0.1 + 0.2 and the like
        for (int i = 0; i < 5000; ++i)
            sums << (sum += random.bounded(1000) / 10.0 + random.bounded(100) / 100.0);
        for (int e = -20; e <= 20; ++e) {
            const double p = std::pow(10.0, e);
            // These values lie where rounding carries into a further digit; for p = 1 they include
            // 0.95, 0.995 and 1.05. Each is also tried one representable step lower and higher in
            // size or value: 2 * v + 1 is above v for all of them, as none is as low as -1.
            for (double v : {p, p * 0.95, p * 0.995, p * 1.05, p - 0.05, p - 0.005, p + 0.5})
                powers << v << -v << std::nextafter(v, 0.0) << std::nextafter(v, 2 * v + 1);
        }
        QTest::addRow("one decimal") << oneDecimal;
        QTest::addRow("two decimals") << twoDecimals;
        QTest::addRow("three decimals") << threeDecimals;
        QTest::addRow("running sums") << sums;
        QTest::addRow("any bits") << anyBits;
        QTest::addRow("around powers of ten") << powers;
        // Both zeros, halves at the last decimal, the neighbourhood of 10^12 and 10^15, the
        // smallest and the largest double, the infinities and NaN are named here because random
        // values would hardly meet them.
        QTest::addRow("edges") << QList<double> {0.0, -0.0, 0.05, -0.05, 0.5, -0.5, 9.995, 1.005, 2.675,
            0.1 + 0.2, 1.0 / 3, 999999999999.9, 999999999999.95, -999999999999.99, 1e12 + 0.5, 1e-4,
            0.00009999, 999999999999999.0, 999999999999999.5, 1e15, 123456789012345.6, 4.9e-324,
            std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    }
    void appendGeneralNumber()
    {
        QFETCH(QList<double>, values);
        for (double v : values) {
            // The text starts out filled to show that the number is added behind it and what is
            // there stays.
            QString text = u"KM "_s;
            regional::appendGeneralNumber(text, v);
            const QString expected = u"KM "_s + regional::generalNumber(v);
            // One row holds many thousands of values, so only a mismatch is reported. The value is
            // printed with 17 digits, enough to identify a double exactly, where the default 6
            // could hide the difference.
            if (text != expected)
                QFAIL(qPrintable(
                    u"%1 gives \"%2\", not \"%3\""_s.arg(QString::number(v, 'g', 17), text, expected)));
        }
    }

    void formatNumber_data()
    {
        // In a pattern # stands for a digit written only if the number has it, and 0 for a digit
        // always written. The point in the pattern comes out as a comma.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        // With no 0 in the pattern a value that rounds to zero leaves an empty text, not "0".
        QTest::newRow("zero #####") << 0.0 << "#####"
                                    << "";
        QTest::newRow("below half #####") << 0.4 << "#####"
                                          << "";
        // Halves go away from zero, so 12.5 gives 13 and -12.5 gives -13. toInt16 and toInt32
        // round to even instead.
        QTest::newRow("half up #####") << 12.5 << "#####"
                                       << "13";
        QTest::newRow("down #####") << 12.4 << "#####"
                                    << "12";
        QTest::newRow("negative half #####") << -12.5 << "#####"
                                             << "-13";
        // The number of # signs is no upper limit: seven digits are written through five places.
        QTest::newRow("all digits #####") << 1234567.0 << "#####"
                                          << "1234567";
        QTest::newRow("zero ####.00") << 0.0 << "####.00"
                                      << ",00";
        QTest::newRow("hours ####.00") << 2.5 << "####.00"
                                       << "2,50";
        // Rounding the decimals can carry through the whole part and lengthen it, from 99 to 100.
        QTest::newRow("carry ###.00") << 99.995 << "###.00"
                                      << "100,00";
        // The double nearest to 2.675 lies slightly below it, so rounding the binary value would
        // give 2,67. The expected 2,68 comes from rounding the number as it is written in decimal;
        // 1.005 is the same case.
        QTest::newRow("decimal text 2.675") << 2.675 << "##.00"
                                            << "2,68";
        QTest::newRow("decimal text 1.005") << 1.005 << "##.00"
                                            << "1,01";
        QTest::newRow("all digits ##.00") << 123456.789 << "##.00"
                                          << "123456,79";
        QTest::newRow("half ##.0") << 0.5 << "##.0"
                                   << ",5";
        QTest::newRow("0.05 ##.0") << 0.05 << "##.0"
                                   << ",1";
        QTest::newRow("0.04 ##.0") << 0.04 << "##.0"
                                   << ",0";
        QTest::newRow("30 ##.0") << 30.0 << "##.0"
                                 << "30,0";
        QTest::newRow("carry ##.0") << 9.96 << "##.0"
                                    << "10,0";
        // The sign stays although the whole part is zero and not written: -0.25 rounds to -0.3 and
        // appears as -,3.
        QTest::newRow("negative ##.0") << -0.25 << "##.0"
                                       << "-,3";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(regional::formatNumber(value, pattern), text);
    }

    // The C library's locale, which Qt sets from the desktop, must not reach a figure: the
    // same texts under every locale the suite runs with, whatever the process was started in.
    void sameUnderEveryProcessLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        // German uses a decimal comma and C a point, so a conversion that went through the C
        // library's number functions would differ between these rows.
        QTest::newRow("German") << QByteArray("de_DE.UTF-8");
        QTest::newRow("Turkish") << QByteArray("tr_TR.UTF-8");
        QTest::newRow("C") << QByteArray("C.UTF-8");
    }

    void sameUnderEveryProcessLocale()
    {
        QFETCH(QByteArray, locale);
        // Called with a null pointer, setlocale only asks for the current setting. The text it
        // returns may be overwritten by the next call, so it is copied into a byte array.
        const QByteArray before = std::setlocale(LC_ALL, nullptr);
        // A locale that is not installed makes setlocale return null and the row fails with the
        // locale's name. The process locale is then unchanged and needs no restoring.
        QVERIFY2(std::setlocale(LC_ALL, locale.constData()), locale.constData());
        // A failing QCOMPARE returns at once, so the guard is what puts the locale back for the
        // tests that follow.
        const auto restore = qScopeGuard([&] { std::setlocale(LC_ALL, before.constData()); });
        QCOMPARE(regional::localeToNumber(u"42,5"_s), 42.5);
        QCOMPARE(regional::localeToNumber(u"1.000,25"_s), 1000.25);
        QCOMPARE(regional::leadingNumber(u"72.5 kg"_s), 72.5);
        QCOMPARE(regional::generalNumber(5.4), u"5,4"_s);
        QCOMPARE(regional::generalNumber(1.5e20), u"1,5E+20"_s);
        QCOMPARE(regional::formatNumber(25.0, u"##.0"_s), u"25,0"_s);
        QCOMPARE(regional::formatNumber(134, u"#####"_s), u"134"_s);
        QCOMPARE(regional::formatNumber(0.5, u"##.00"_s), u",50"_s);
    }

    void toInt16_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("result");
        // Halves go to the even neighbour: 4.5 gives 4 and 5.5 gives 6.
        QTest::newRow("4.5 to even") << 4.5 << true << 4;
        QTest::newRow("5.5 to even") << 5.5 << true << 6;
        QTest::newRow("0.5 to even") << 0.5 << true << 0;
        QTest::newRow("-2.5 to even") << -2.5 << true << -2;
        QTest::newRow("-3.6") << -3.6 << true << -4;
        QTest::newRow("largest") << 32767.0 << true << 32767;
        // The range is checked after rounding. 32767.4 becomes 32767 and fits, while 32767.5 goes
        // to the even 32768 and does not.
        QTest::newRow("32767.4") << 32767.4 << true << 32767;
        QTest::newRow("32767.5 rounds out") << 32767.5 << false << 0;
        QTest::newRow("32768") << 32768.0 << false << 0;
        // At the lower end the even neighbour is the limit itself, so -32768.5 still fits, whereas
        // -32768.6 rounds to -32769.
        QTest::newRow("-32768.5 to even") << -32768.5 << true << -32768;
        QTest::newRow("-32768.6") << -32768.6 << false << 0;
        QTest::newRow("-32769") << -32769.0 << false << 0;
    }
    void toInt16()
    {
        QFETCH(double, value);
        QFETCH(bool, ok);
        QFETCH(int, result);
        const std::optional<qint16> n = regional::toInt16(value);
        QCOMPARE(n.has_value(), ok);
        if (ok)
            QCOMPARE(int(*n), result);
    }

    void toInt32_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        // The column is 64 bits wide and its values are cast to match, because QFETCH needs the
        // very type the column was declared with.
        QTest::addColumn<qint64>("result");
        QTest::newRow("2.5 to even") << 2.5 << true << qint64(2);
        QTest::newRow("-7.5 to even") << -7.5 << true << qint64(-8);
        QTest::newRow("largest") << 2147483647.0 << true << qint64(2147483647);
        // A double holds these halves exactly, so the edge is really tested: 2147483647.5 goes to
        // the even 2147483648, one too many, and -2147483648.5 to the lowest value allowed.
        QTest::newRow("rounds out") << 2147483647.5 << false << qint64(0);
        QTest::newRow("smallest to even") << -2147483648.5 << true << qint64(-2147483648LL);
        QTest::newRow("below") << -2147483649.0 << false << qint64(0);
    }
    void toInt32()
    {
        QFETCH(double, value);
        QFETCH(bool, ok);
        QFETCH(qint64, result);
        const std::optional<qint32> n = regional::toInt32(value);
        QCOMPARE(n.has_value(), ok);
        if (ok)
            QCOMPARE(qint64(*n), result);
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("longText");
        // Days count from Sunday as 1 to Saturday as 7, unlike QDate::dayOfWeek, where Monday is
        // 1.
        QTest::addColumn<int>("day");
        // The short form pads day and month to two digits, the long form does not pad the day:
        // 08.09.99 beside 8. September 1999.
        QTest::newRow("Wednesday") << QDate(1999, 9, 8) << "08.09.99"
                                   << "Mittwoch, 8. September 1999" << 4;
        QTest::newRow("Monday") << QDate(1998, 12, 14) << "14.12.98"
                                << "Montag, 14. Dezember 1998" << 2;
        QTest::newRow("Sunday") << QDate(1999, 9, 12) << "12.09.99"
                                << "Sonntag, 12. September 1999" << 1;
        QTest::newRow("Saturday") << QDate(2005, 1, 1) << "01.01.05"
                                  << "Samstag, 1. Januar 2005" << 7;
        QTest::newRow("umlaut month") << QDate(2000, 3, 1) << "01.03.00"
                                      << "Mittwoch, 1. März 2000" << 4;
    }
    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, shortText);
        QFETCH(QString, longText);
        QFETCH(int, day);
        QCOMPARE(shortDate(date), shortText);
        QCOMPARE(longDate(date), longText);
        QCOMPARE(weekday(date), day);
    }

    void appendShortDate_data()
    {
        // Only the form yyyy-MM-dd with a real day is accepted. The first rows walk the calendar's
        // limits, the later ones break the form.
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("text"); // empty: not a day so written, nothing appended
        QTest::newRow("day") << "1998-12-14"
                             << "14.12.98";
        QTest::newRow("leap day 2000") << "2000-02-29"
                                       << "29.02.00";
        QTest::newRow("last day 2049") << "2049-12-31"
                                       << "31.12.49";
        QTest::newRow("year 1") << "0001-01-01"
                                << "01.01.01";
        // Year 1 is the first one accepted; QDate has no year 0 either.
        QTest::newRow("year 0") << "0000-01-01"
                                << "";
        // 1900 is divisible by 100 but not by 400 and so has no 29 February, while 2000 has one.
        QTest::newRow("no leap day 1900") << "1900-02-29"
                                          << "";
        QTest::newRow("month 13") << "1998-13-01"
                                  << "";
        QTest::newRow("day 00") << "1998-12-00"
                                << "";
        // This text has ten characters like a proper date, so checking the length is not enough:
        // the dashes must be in their places. The same goes for the rows with slashes, a sign or a
        // letter.
        QTest::newRow("single-digit month") << "1998-1-014"
                                            << "";
        QTest::newRow("with time") << "1998-12-14T10:00"
                                   << "";
        QTest::newRow("slashes") << "1998/12/14"
                                 << "";
        QTest::newRow("sign") << "+998-12-14"
                              << "";
        QTest::newRow("letter") << "1998-12-1a"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void appendShortDate()
    {
        QFETCH(QString, iso);
        QFETCH(QString, text);
        const QString before = u"Datum: "_s;
        QString out = before;
        // The return value tells whether something was added. For a refused text the output must
        // be exactly what it was before, with no half-written date.
        QCOMPARE(regional::appendShortDate(out, QStringView(iso)), !text.isEmpty());
        QCOMPARE(out, before + text);
        // The second overload takes Latin-1 text and must agree with the first. The view does not
        // own its bytes, so they are kept in a variable, and the output is reset because the first
        // call may have added to it.
        const QByteArray latin1 = iso.toLatin1();
        out = before;
        QCOMPARE(regional::appendShortDate(out, QLatin1StringView(latin1)), !text.isEmpty());
        QCOMPARE(out, before + text);
    }

    void weekdayNames()
    {
        QCOMPARE(weekdayName(1), u"Sonntag"_s);
        QCOMPARE(weekdayName(4), u"Mittwoch"_s);
        QCOMPARE(weekdayName(7), u"Samstag"_s);
        // Numbers outside 1 to 7 give an empty text, as does an invalid date in shortDate.
        QCOMPARE(weekdayName(0), QString());
        QCOMPARE(weekdayName(8), QString());
        QCOMPARE(shortDate(QDate()), QString());
    }

    void readDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: the text is not a date
        QTest::newRow("two-digit year") << "14.12.98" << QDate(1998, 12, 14);
        QTest::newRow("single digits") << "5.6.74" << QDate(1974, 6, 5);
        QTest::newRow("four-digit year") << "05.06.1974" << QDate(1974, 6, 5);
        QTest::newRow("one-digit year") << "1.1.5" << QDate(2005, 1, 1);
        // Without a year the one of the reference date is used, here 2003.
        QTest::newRow("day.month in current year") << "8.9" << QDate(2003, 9, 8);
        QTest::newRow("slashes") << "8/9/99" << QDate(1999, 9, 8);
        QTest::newRow("dashes") << "8-9-99" << QDate(1999, 9, 8);
        QTest::newRow("blanks around") << " 8.9.99 " << QDate(1999, 9, 8);
        // Years of one or two digits are placed between 1950 and 2049: 49 becomes 2049, 50 becomes
        // 1950 and 5 becomes 2005.
        QTest::newRow("30 is 2030") << "1.1.30" << QDate(2030, 1, 1);
        QTest::newRow("49 is 2049") << "31.12.49" << QDate(2049, 12, 31);
        QTest::newRow("50 is 1950") << "1.1.50" << QDate(1950, 1, 1);
        QTest::newRow("leap day 2000") << "29.2.00" << QDate(2000, 2, 29);
        // A day the month does not have is refused, not moved into the next month.
        QTest::newRow("31 February") << "31.02.99" << QDate();
        QTest::newRow("no leap day 1900") << "29.02.1900" << QDate();
        QTest::newRow("day 32") << "32.1.98" << QDate();
        QTest::newRow("month 13") << "1.13.98" << QDate();
        QTest::newRow("day 0") << "0.1.98" << QDate();
        QTest::newRow("number alone") << "12" << QDate();
        QTest::newRow("letters") << "abc" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("four parts") << "1.2.3.4" << QDate();
    }
    void readDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // The reference date is passed in, so the results do not depend on the day the test is
        // run.
        const std::optional<QDate> read = regional::readDate(text, QDate(2003, 5, 1));
        QCOMPARE(read.has_value(), date.isValid());
        if (date.isValid())
            QCOMPARE(*read, date);
    }

    void sortKey_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // -1: a before b, 0: same key
        // The escape takes exactly four hex digits, so the last E is a letter of the word. Both
        // forms of the sharp s count as ss in the key.
        QTest::addRow("capital sharp s") << u"STRA\u1E9EE"_s << u"strasse"_s << 0;
        QTest::addRow("sharp s") << u"Straße"_s << u"STRASSE"_s << 0;
        // Ö counts as o, so the second letters decide and b comes before t. By character code Ö
        // would come after Z, which the next row would show.
        QTest::addRow("umlaut beside its vowel") << u"Oberau"_s << u"Ötztal"_s << -1;
        QTest::addRow("umlaut before a later letter") << u"Öhringen"_s << u"Zell"_s << -1;
        // By character code the capital B would come before the small a.
        QTest::addRow("case does not count") << u"alpenpass"_s << u"Berg"_s << -1;
        QTest::addRow("accents do not count") << u"Café"_s << u"cafe"_s << 0;
    }
    void sortKey()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const QString ka = regional::sortKey(a), kb = regional::sortKey(b);
        // Keys are compared with the plain string operators, so sorting needs no further rules
        // once the keys are made. Equal keys mean that the texts share one place in the order, not
        // that they are the same.
        QCOMPARE(ka < kb ? -1 : ka == kb ? 0 : 1, order);
    }
};

QTEST_GUILESS_MAIN(RegionalTest)
#include "regional_test.moc"
