// The calendar's figures: a month's entries by day, week sums over the grid's weeks and the
// month's sums, all from one statement; the status line's year and week sums across month
// and year boundaries; goals kept per year in the settings.

#include "common/testdiary.h"
#include "data/calendarstore.h"
#include "data/diaryschema.h"
#include "data/goalstore.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// March 2026 starts on a Sunday: its grid runs from Monday 23 February to Sunday 5 April.
const QStringList marchDiary = {
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-01-15', 'RR', 100, 200)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-02-22', 'RR', 99, 99)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-02-24', 'RR', 30, 60)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-01', 'MTB', 20.5, 75)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-02', 'RR', 42.5, 90)"_s,
    u"INSERT INTO NeuRennen (Datum, Strecke, Art, Zeit) VALUES ('2026-03-02', 'Rund um Köln', 'RR', 110)"_s,
    u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('2026-03-02', 'Labor')"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-04', 'RR', 10, 30)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM) VALUES ('2026-03-04', 'MTB', 15)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-31 18:30:00', 'RR', 50, 100)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-04-01', 'RR', 20, 40)"_s,
    u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('2026-04-06', 'nach dem Raster')"_s,
};

// Puts km, minutes and the number of rides into one text, so a single comparison covers all three
// and a mismatch shows them together: 50.5, 135 and 2 become "50.5 km 135 min 2".
QString sums(const RideSums &s)
{
    return u"%1 km %2 min %3"_s.arg(s.km).arg(s.minutes).arg(s.rides);
}

// Writes an entry as one text for comparing lists. A missing km or minutes becomes "-", which
// keeps "not entered" apart from an entered 0. The closing text is the Art of a ride, the Strecke
// of a race and the Ort of a test, as the expected list in monthOfEntriesAndSums shows.
QString entry(const CalendarEntry &e)
{
    // The entry's kind is the index, so these names must stay in the order of its enum values; a
    // further kind needs a name here, or the index runs past the end of the array.
    const char *kinds[] = {"Fahrt", "Rennen", "Test"};
    return u"%1 %2 %3 %4 %5"_s.arg(e.day.toString(u"dd.MM."_s), QString::fromLatin1(kinds[int(e.kind)]),
        e.km ? QString::number(*e.km) : u"-"_s, e.minutes ? QString::number(*e.minutes) : u"-"_s, e.text);
}

// A goal as a number; -1 for none, -2 when it could not be read.
double goal(const Result<std::optional<double>> &g)
{
    // The two markers lie outside the range of a stored goal, so a failed read cannot pass for a
    // goal that was not set.
    return g ? g->value_or(-1) : -2;
}

} // namespace

// Each test fills its own TestDiary and checks the results against sums worked out by hand from
// the inserted rows.
class CalendarStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows of marchDiary on 15 January, 22 February and 6 April lie outside the grid, the last
    // two by a single day, so a grid that begins too early or ends too late shows in the entries.
    void monthOfEntriesAndSums()
    {
        TestDiary t;
        t.exec(marchDiary);
        const Result<CalendarMonth> m = CalendarStore(*t.database).month(2026, 3);
        QVERIFY(m);
        QCOMPARE(m->firstMonday, QDate(2026, 2, 23));
        // Six days of February, 31 of March and five of April make 42 days, which is six full
        // weeks.
        QCOMPARE(m->weeks, 6);
        QStringList entries;
        for (const CalendarEntry &e : m->entries)
            entries << entry(e);
        // A day's rides come first, then its race and its test; the ride at 18:30 counts on its day.
        QCOMPARE(entries,
            (QStringList {u"24.02. Fahrt 30 60 RR"_s, u"01.03. Fahrt 20.5 75 MTB"_s,
                u"02.03. Fahrt 42.5 90 RR"_s, u"02.03. Rennen - 110 Rund um Köln"_s,
                u"02.03. Test - - Labor"_s, u"04.03. Fahrt 10 30 RR"_s, u"04.03. Fahrt 15 - MTB"_s,
                u"31.03. Fahrt 50 100 RR"_s, u"01.04. Fahrt 20 40 RR"_s}));
        // The first week is 30 + 20.5 = 50.5 km, with one ride in February and one in March. The
        // race's 110 minutes on 2 March stay out of the second week, which has 90 + 30 = 120 min.
        // Its third ride has no minutes and still counts as a ride. Weeks without rides keep their
        // place with zeros.
        QStringList weeks;
        for (const RideSums &s : m->weekSums)
            weeks << sums(s);
        QCOMPARE(weeks,
            (QStringList {u"50.5 km 135 min 2"_s, u"67.5 km 120 min 3"_s, u"0 km 0 min 0"_s,
                u"0 km 0 min 0"_s, u"0 km 0 min 0"_s, u"70 km 140 min 2"_s}));
        // The month takes March alone: 20.5 + 42.5 + 10 + 15 + 50 = 138 km. The rides of 24
        // February and 1 April are in the grid and in their week's sum but not in this one.
        QCOMPARE(sums(m->month), u"138 km 295 min 5"_s);
    }

    // The number of weeks follows from the days before the 1st plus the length of the month.
    // February 2027 fills exactly 4 weeks; January 2027 has 4 days of December before it, and 4 +
    // 31 = 35 days make 5.
    void gridWeeks_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("firstMonday");
        QTest::addColumn<int>("weeks");
        QTest::addRow("February on a Monday") << 2027 << 2 << QDate(2027, 2, 1) << 4;
        QTest::addRow("leap February") << 2028 << 2 << QDate(2028, 1, 31) << 5;
        QTest::addRow("December into January") << 2026 << 12 << QDate(2026, 11, 30) << 5;
        QTest::addRow("January from December") << 2027 << 1 << QDate(2026, 12, 28) << 5;
    }

    void gridWeeks()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, firstMonday);
        QFETCH(int, weeks);
        TestDiary t;
        const Result<CalendarMonth> m = CalendarStore(*t.database).month(year, month);
        QVERIFY(m);
        QCOMPARE(m->firstMonday, firstMonday);
        QCOMPARE(m->weeks, weeks);
        // The diary has no rides here, and there must still be one sum for each week of the grid.
        QCOMPARE(m->weekSums.size(), weeks);
    }

    // The expected texts belong to the rides that statusWeeks inserts. For 2 January 2027 the year
    // is 25 + 30 = 55 km, and the week from Monday 28 December is 40 + 10 + 25 = 75 km, two of its
    // three rides being in the old year.
    void statusWeeks_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("week");
        // Sunday before, Monday, the last evening of the year, the new year, the next Monday.
        QTest::addRow("week across the year")
            << QDate(2027, 1, 2) << u"55 km 120 min 2"_s << u"75 km 160 min 3"_s;
        QTest::addRow("same week, old year")
            << QDate(2026, 12, 30) << u"100 km 205 min 4"_s << u"75 km 160 min 3"_s;
        QTest::addRow("week across the month")
            << QDate(2026, 10, 1) << u"100 km 205 min 4"_s << u"50 km 105 min 2"_s;
        // 27 September belongs to the week from the 21st, so the ride on Monday the 28th must not
        // count yet.
        QTest::addRow("Sunday ends the week")
            << QDate(2026, 9, 27) << u"100 km 205 min 4"_s << u"0 km 0 min 0"_s;
    }

    // Year and week are whole spans and do not stop at today: seen from 30 December, the ride on
    // the evening of the 31st is in both sums. The rides of 1 January 2028 and 31 December 2025
    // lie one day outside the years asked for.
    void statusWeeks()
    {
        QFETCH(QDate, today);
        QFETCH(QString, year);
        QFETCH(QString, week);
        TestDiary t;
        t.exec({
            u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-09-28', 20, 45)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-10-01', 30, 60)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-12-28', 40, 80)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2026-12-31 18:30:00', 10, 20)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2027-01-02', 25, 60)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2027-01-04', 30, 60)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2028-01-01', 1, 1)"_s,
            u"INSERT INTO [Rad Training] (Datum, KM, [MIN]) VALUES ('2025-12-31', 1, 1)"_s,
        });
        // The year and the Monday are passed separately because they can disagree: 2 January 2027
        // asks for the year 2027 and the week from 28 December 2026.
        const Result<StatusFigures> f
            = CalendarStore(*t.database).statusFigures(today.year(), CalendarStore::mondayOf(today));
        QVERIFY(f);
        QCOMPARE(sums(f->year), year);
        QCOMPARE(sums(f->week), week);
    }

    // Without a diary file both calls must give an error; sums of zero would look like a diary
    // without rides.
    void unreadableDiaryFails()
    {
        TestDiary t(false);
        QVERIFY(!CalendarStore(*t.database).statusFigures(2026, QDate(2026, 3, 2)));
        QVERIFY(!CalendarStore(*t.database).month(2026, 3));
    }

    void goalsPerYear()
    {
        TestDiary t;
        GoalStore goals(*t.database);
        // A diary of the four tables holds no goal yet and stays so until one is stored.
        QCOMPARE(goal(goals.yearKm(2026)), -1.0);
        // Asking for a goal must not extend the diary's tables. This has to be checked before the
        // first setYearKm below.
        QCOMPARE(diaryschema::isExtended(t.database->connection()).value(), false);
        // Set up before the first goal is stored, so the count of 3 below is one signal for each
        // of the three calls.
        QSignalSpy changed(&t.database->events(), &DiaryEvents::settingsChanged);
        QVERIFY(goals.setYearKm(2025, 5500));
        QVERIFY(goals.setYearKm(2026, 6000.5));
        QVERIFY(goals.setWeekHours(7.5));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(goal(goals.yearKm(2025)), 5500.0);
        QCOMPARE(goal(goals.yearKm(2026)), 6000.5);
        // A year without a goal of its own has none; it does not take over the goal of the year
        // before.
        QCOMPARE(goal(goals.yearKm(2027)), -1.0);
        QCOMPARE(goal(goals.weekHours()), 7.5);
        // The year is part of the setting's name, while the weekly hours have one name for all
        // years. Numbers are stored with a decimal point.
        QCOMPARE(t.rows(u"SELECT Name, Wert FROM Einstellungen ORDER BY Name"_s),
            (QStringList {u"ziel/km/2025|5500"_s, u"ziel/km/2026|6000.5"_s, u"ziel/stunden/woche|7.5"_s}));
        // Nothing or 0 removes a goal; last year's stays.
        QVERIFY(goals.setYearKm(2026, std::nullopt));
        QVERIFY(goals.setWeekHours(0));
        QCOMPARE(goal(goals.yearKm(2026)), -1.0);
        QCOMPARE(goal(goals.weekHours()), -1.0);
        QCOMPARE(goal(goals.yearKm(2025)), 5500.0);
    }
};

QTEST_GUILESS_MAIN(CalendarStoreTest)

#include "calendarstore_test.moc"
