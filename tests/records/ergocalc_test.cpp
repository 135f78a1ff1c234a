// The statistics of an ergometer test worked out by hand: watts per kg, oxygen uptake and
// the rating.

#include "common/testcontext.h"
#include "common/windowdriver.h"
#include "records/ergocalc.h"
#include "records/records_renn.h"
#include "records/recordwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using namespace windowdriver;

} // namespace

// Runs the calculation without any window. The statistics cases feed raw box texts to
// ergoStatistics and compare the reading that failed, both formatted quotients and the rating; the
// rating cases call ergoRating with numbers, so its bounds are tested apart from parsing and
// rounding.
class ErgoStatisticsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statistics_data()
    {
        QTest::addColumn<QString>("kg");
        QTest::addColumn<QString>("watt");
        QTest::addColumn<QString>("vo2");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("wattPerKg");
        QTest::addColumn<QString>("vo2PerKg");
        QTest::addColumn<QString>("rating");
        // The failed column is declared as int, and QTest wants the streamed type to match the
        // column, hence this int and the int(...) casts in the failing rows.
        const int ok = ErgoStatistics::Ok;
        // clang-format off
        QTest::addRow("72.5 kg") << "72.5" << "400" << "5000" << ok << "5,52" << "68,97" << "Freizeit Biker";
        // Only a point counts as the decimal sign in the input: reading stops at the comma, so 400
        // / 72 = 5.556 gives "5,56" and 5000 / 72 = 69.444 gives "69,44".
        QTest::addRow("72,5 reads 72") << "72,5" << "400" << "5000" << ok << "5,56" << "69,44" << "Freizeit Biker";
        QTest::addRow("blanks are dropped") << " 7 2 . 5 kg" << "400 W" << "5000" << ok << "5,52" << "68,97" << "Freizeit Biker";
        // The weight has to be above 1, not at least 2: 1.5 is accepted here while 1 fails below.
        // 120 / 1.5 is exactly 80, which still rates as Amateur.
        QTest::addRow("1.5 kg passes") << "1.5" << "3" << "120" << ok << "2,00" << "80,00" << "Amateur";
        // A quotient below one is written without a leading zero: 40 / 80 gives ",50". 6401 / 80 =
        // 80.0125 lies just above the Amateur bound.
        QTest::addRow("below one per kg") << "80" << "40" << "6401" << ok << ",50" << "80,01" << "Profi";
        // After a failed reading all three result texts are expected to be empty.
        QTest::addRow("weight 1") << "1" << "400" << "5000" << int(ErgoStatistics::Weight) << "" << "" << "";
        QTest::addRow("1,5 reads 1") << "1,5" << "400" << "5000" << int(ErgoStatistics::Weight) << "" << "" << "";
        QTest::addRow("weight empty") << "" << "400" << "5000" << int(ErgoStatistics::Weight) << "" << "" << "";
        // With all three readings unusable only the weight is reported; the order is weight,
        // power, uptake.
        QTest::addRow("weight checked first") << "0" << "0" << "0" << int(ErgoStatistics::Weight) << "" << "" << "";
        QTest::addRow("power 1") << "70" << "1" << "5000" << int(ErgoStatistics::Watt) << "" << "" << "";
        QTest::addRow("power before uptake") << "70" << "" << "" << int(ErgoStatistics::Watt) << "" << "" << "";
        QTest::addRow("uptake ,9 reads 0") << "70" << "400" << ",9" << int(ErgoStatistics::VO2) << "" << "" << "";
        // clang-format on
    }

    void statistics()
    {
        QFETCH(QString, kg);
        QFETCH(QString, watt);
        QFETCH(QString, vo2);
        QFETCH(int, failed);
        QFETCH(QString, wattPerKg);
        QFETCH(QString, vo2PerKg);
        QFETCH(QString, rating);
        const ErgoStatistics s = ergoStatistics(kg, watt, vo2);
        QCOMPARE(int(s.failed), failed);
        QCOMPARE(s.wattPerKgText, wattPerKg);
        QCOMPARE(s.vo2PerKgText, vo2PerKg);
        QCOMPARE(s.rating, rating);
    }

    // Each class includes its upper bound: 70, 75 and 80 still belong to the lower class, and
    // anything above moves up.
    void rating_data()
    {
        QTest::addColumn<double>("vo2PerKg");
        QTest::addColumn<QString>("rating");
        // clang-format off
        QTest::addRow("0") << 0.0 << "Freizeit Biker";
        QTest::addRow("70") << 70.0 << "Freizeit Biker";
        QTest::addRow("70.001") << 70.001 << "Hobbyklasse";
        QTest::addRow("75") << 75.0 << "Hobbyklasse";
        QTest::addRow("75.05") << 75.05 << "Amateur";
        QTest::addRow("80") << 80.0 << "Amateur";
        // The rating works on the unrounded quotient, so a value displayed as 80,00 can still be
        // Profi.
        QTest::addRow("80.004 shows 80,00 but rates above") << 80.004 << "Profi";
        QTest::addRow("80.01") << 80.01 << "Profi";
        // clang-format on
    }

    void rating()
    {
        QFETCH(double, vo2PerKg);
        QFETCH(QString, rating);
        QCOMPARE(ergoRating(vo2PerKg), rating);
    }
};

QTEST_MAIN(ErgoStatisticsTest)
#include "ergocalc_test.moc"
