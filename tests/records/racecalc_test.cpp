// The gap of a race to the winner worked out by hand.

#include "common/testcontext.h"
#include "common/windowdriver.h"
#include "records/racecalc.h"
#include "records/records_renn.h"
#include "records/recordwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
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

// Calls raceGap directly with texts, without a window or diary, so it can cover inputs the entry
// boxes would filter out, such as a colon or a minus sign.
class RaceGapTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gap_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("winner");
        // The status travels as an int, so the enum needs no metatype registration to serve as a
        // test column.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("gap");
        struct Row
        {
            const char *tag, *own, *winner;
            RaceGap::Status status;
            // Compared only when the status is Ok; the 0 in the refused rows is just a filler.
            int gap;
        };
        // Times are rounded to whole minutes first, halves to even, and only then compared:
        // "101,5" becomes 102, and 62 * 100 / 40 = 155. The range check follows the same order:
        // "32767,5" rounds to 32768 and is refused as a time, while 428 against 100 fails later,
        // at 328 * 100 = 32800. A winner's "0,5" becomes 0 and counts as a zero divisor.
        const Row rows[] = {
            {"10 per cent slower", "110", "100", RaceGap::Ok, 10},
            {"152.5 halves to 152", "101", "40", RaceGap::Ok, 152},
            {"157.5 halves to 158", "103", "40", RaceGap::Ok, 158},
            {"faster than the winner", "95", "100", RaceGap::Ok, -5},
            {"-2.5 halves to -2", "39", "40", RaceGap::Ok, -2},
            {"equal times", "100", "100", RaceGap::Ok, 0},
            {"one third", "301", "300", RaceGap::Ok, 0},
            {"100,5 min rounds to 100", "100,5", "40", RaceGap::Ok, 150},
            {"101,5 min rounds to 102", "101,5", "40", RaceGap::Ok, 155},
            {"12.5 min as stored, rounds to 12", "12.5", "10", RaceGap::Ok, 20},
            {"grouped thousands", "1.000,4", "800", RaceGap::Ok, 25},
            {"difference x 100 at 32700", "427", "100", RaceGap::Ok, 327},
            {"difference x 100 at 32800", "428", "100", RaceGap::OutOfRange, 0},
            {"difference beyond 16 bits", "32767", "-32768", RaceGap::OutOfRange, 0},
            {"own time not a number", "1:50", "100", RaceGap::OwnNotNumber, 0},
            {"own time beyond 16 bits", "32767,5", "100", RaceGap::OwnNotNumber, 0},
            {"winner's time not a number", "110", ",", RaceGap::WinnerNotNumber, 0},
            {"winner's time 0", "110", "0", RaceGap::WinnerZero, 0},
            {"winner's time 0,5 rounds to 0", "110", "0,5", RaceGap::WinnerZero, 0},
        };
        for (const Row &r : rows)
            QTest::addRow("%s", r.tag)
                << QString::fromUtf8(r.own) << QString::fromUtf8(r.winner) << int(r.status) << r.gap;
    }

    void gap()
    {
        QFETCH(QString, own);
        QFETCH(QString, winner);
        QFETCH(int, status);
        QFETCH(int, gap);
        const RaceGap g = raceGap(own, winner);
        QCOMPARE(int(g.status), status);
        // A refused calculation promises no gap value, so those rows check instead that their
        // status has a message to show the user.
        if (status == RaceGap::Ok)
            QCOMPARE(g.gap, gap);
        else
            QVERIFY(!raceGapMessage(g.status).isEmpty());
    }
};

QTEST_MAIN(RaceGapTest)
#include "racecalc_test.moc"
