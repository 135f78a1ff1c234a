// The search window: default dates, the query text, the totals, sorting and
// merging in the grid, the date boxes, resizing and closing, and a recorded ride opened
// by a double-click.

#include "common/recordedride.h"
#include "common/testcontext.h"
#include "core/trackfile.h"
#include "search/flexgrid.h"
#include "search/frmsusort.h"
#include "ui/twips.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One row for addRides. The four QVariant fields keep the number type they are given, so 12 and
// 8.5 can stand in one column, and a default QVariant() is stored as NULL: that is how a ride
// without KM or minutes is made.
struct Ride
{
    QString datum; // ISO
    QVariant strecke;
    QVariant km;
    QVariant art;
    QVariant min;
};

// Stores each ride with a PulsMax of 150 and leaves Notizen unset. The statement is prepared once,
// and after each exec the positional binding starts again at the first placeholder, so the
// addBindValue calls must keep the order of the column list. A failed QVERIFY2 marks the test as
// failed but leaves only this function: the caller goes on without the remaining rides.
void addRides(TestContext &t, const QList<Ride> &rides)
{
    QSqlQuery q(t.database->connection());
    q.prepare(u"INSERT INTO [Rad Training] (Datum, Strecke, KM, Art, MIN, PulsMax) "
              "VALUES (?, ?, ?, ?, ?, 150)"_s);
    for (const Ride &r : rides) {
        q.addBindValue(r.datum);
        q.addBindValue(r.strecke);
        q.addBindValue(r.km);
        q.addBindValue(r.art);
        q.addBindValue(r.min);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

// The search window on a context of its own, with helpers that act through the controls as a user
// would. The window works on the context by reference, so the destructor deletes it before the
// member `t` goes.
struct Search
{
    TestContext t;
    // Turns null when the window deletes itself, which closing() checks and which makes the delete
    // in the destructor harmless afterwards.
    QPointer<FrmSuSort> w;

    // The clock and the rides must be in place before the window is built: it fills its date boxes
    // and its first list from them without a click, as opening() expects.
    explicit Search(const QList<Ride> &rides = {}, QDate today = QDate(1998, 12, 14))
    {
        t.ctx->today = [today] { return today; };
        addRides(t, rides);
        w = new FrmSuSort(*t.ctx);
        w->show();
    }
    ~Search() { delete w; }

    // The name must belong to a control of type T. The cast gives null for another type, and the
    // helpers below use the result unchecked.
    template <class T = QWidget>
    T *control(const QString &name) const
    {
        return qobject_cast<T *>(findControl(w, name));
    }
    QString text(const QString &box) const { return control<QLineEdit>(box)->text(); }
    QAction *action(const QString &name) const { return w->findChild<QAction *>(name); }
    FlexGrid *flex() const { return control<FlexGrid>(u"flex"_s); }

    // Sends single key presses instead of setting the text, so that the box's filter sees every
    // character, as dateBoxes() needs.
    void type(const QString &box, const QString &keys) const
    {
        control<QLineEdit>(box)->clear();
        QTest::keyClicks(control<QLineEdit>(box), keys);
    }
    void range(const QString &from, const QString &to) const
    {
        type(u"Text1"_s, from);
        type(u"Text2"_s, to);
        QTest::mouseClick(control<QPushButton>(u"Command3"_s), Qt::LeftButton);
    }
    // Row 0 of the grid holds the headings, so entry i of the result is grid row i + 1 and model
    // row i.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < flex()->rows(); ++r)
            out << flex()->textMatrix(r, col);
        return out;
    }
    // The order is distance, hours, number of rides, average speed and load; dateBoxes() relies on
    // the ride count being at index 2.
    QStringList statistics() const
    {
        return {
            text(u"Text5"_s), text(u"Text6"_s), text(u"Text7"_s), text(u"Text8"_s), text(u"txtBelastung"_s)};
    }
    void click(const QString &option) const
    {
        QTest::mouseClick(control<QRadioButton>(option), Qt::LeftButton);
    }
};

// The query text expected from the window. `from` and `to` are complete date literals with the
// month first, such as #12/14/98# for 14 December. Ordering by every column after Datum settles
// the order of rides on the same day.
QString rangeQuery(const QString &from, const QString &to)
{
    return u"SELECT Datum, Strecke, KM, Art, Min, PulsMax, Notizen FROM [Rad Training] "
           "WHERE Datum BETWEEN %1 AND %2 ORDER BY Datum, Strecke, Art, KM, Min, PulsMax, Notizen"_s.arg(
               from, to);
}

// Rides in date order; KM mixes whole and decimal figures, routes mix case and accents.
const QList<Ride> sortRides = {
    {u"1998-05-01"_s, u"Zell"_s, 12, u"RR"_s, 40},
    {u"1998-05-02"_s, u"Alb"_s, 100, u"RR"_s, 240},
    {u"1998-05-03"_s, u"Öhringen"_s, 45, u"MTB"_s, QVariant()},
    {u"1998-05-04"_s, u"alb"_s, 8.5, u"MTB"_s, 25},
    {u"1998-05-05"_s, u"Alb"_s, 30, u"RR"_s, 75},
};

} // namespace

// Each test builds its own context, so rides, scripted answers and settings do not carry over.
// Functions ending in _data supply the rows for the test of the same name. Expected texts have the
// decimal comma and dates as dd.mm.yy.
class SuSortTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opening_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("literals");
        QTest::addRow("14 Dec 1998") << QDate(1998, 12, 14) << "01.01.98"
                                     << "14.12.98"
                                     << "#1/1/98#|#12/14/98#";
        // The first day of a year is both start and end of the default range, and the year is
        // written 00.
        QTest::addRow("new year 2000") << QDate(2000, 1, 1) << "01.01.00"
                                       << "01.01.00"
                                       << "#1/1/00#|#1/1/00#";
        QTest::addRow("5 Mar 2026") << QDate(2026, 3, 5) << "01.01.26"
                                    << "05.03.26"
                                    << "#1/1/26#|#3/5/26#";
    }
    void opening()
    {
        QFETCH(QDate, today);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, literals);
        // One ride lies just outside each end of the default range, and one on each end. For 1
        // January 2000 the two inner rides share a date, and the route puts "Anfang" before
        // "Heute".
        Search s({{QDate(today.year() - 1, 12, 31).toString(Qt::ISODate), u"Vorjahr"_s, 10, u"RR"_s, 20},
                     {QDate(today.year(), 1, 1).toString(Qt::ISODate), u"Anfang"_s, 20, u"RR"_s, 40},
                     {today.toString(Qt::ISODate), u"Heute"_s, 30, u"MTB"_s, 60},
                     {today.addDays(1).toString(Qt::ISODate), u"Morgen"_s, 40, u"RR"_s, 80}},
            today);
        QCOMPARE(s.w->windowTitle(), u"Suchen und Sortieren"_s);
        QCOMPARE(s.text(u"Text1"_s), start);
        QCOMPARE(s.text(u"Text2"_s), end);
        const QStringList lit = literals.split(u'|');
        QCOMPARE(s.w->Data1()->recordSource(), rangeQuery(lit[0], lit[1]));
        QCOMPARE(s.column(1), (QStringList {u"Anfang"_s, u"Heute"_s}));
        QCOMPARE(s.column(0), (QStringList {start, end}));
        // 20 + 30 = 50 km in 40 + 60 = 100 minutes: 100 / 60 = 1,67 hours, and 50 km in that time
        // is 30,00 km/h. The load equals the minutes, as these rides have no average heart rate.
        QCOMPARE(s.statistics(),
            (QStringList {
                u"50 KM"_s, u"1,67 Stunden"_s, u"2 Fahrten"_s, u"30,00 KM/H"_s, u"Belastung 100"_s}));
    }

    void windowAndMenu()
    {
        Search s;
        QStringList header;
        for (int c = 0; c < s.flex()->cols(); ++c)
            header << s.flex()->textMatrix(0, c);
        QCOMPARE(header, (QStringList {"Datum", "Strecke", "KM", "Art", "Min", "PulsMax", "Notizen"}));
        QVERIFY(s.flex()->verticalHeader()->isHidden());
        QCOMPARE(s.flex()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!s.w->isModal());
        QVERIFY(s.control<QPushButton>(u"Command3"_s)->isDefault());
        QVERIFY(s.control<QLineEdit>(u"Text5"_s)->isReadOnly());
        QVERIFY(s.control<QLineEdit>(u"Text8"_s)->isReadOnly());

        QStringList items;
        QMenu *datei = s.w->findChild<QMenu *>(u"mnuDatei"_s);
        QVERIFY(datei);
        QCOMPARE(datei->title(), u"&Datei"_s);
        for (QAction *a : datei->actions())
            items << (a->isSeparator() ? u"-"_s : a->text());
        QCOMPARE(items,
            (QStringList {"&Sortieren", "-", "&Drucken", "&Druckereinrichtung...", "-",
                "Fahrten als &GPX exportieren...", "-", "&Beenden"}));
        QStringList sortItems;
        for (int i = 0; i < 4; ++i) {
            QAction *item = s.action(u"mnuSort(%1)"_s.arg(i));
            QVERIFY(item->isCheckable());
            // The star marks a checked item. Strecke is chosen from the start while neither
            // direction is, so a first click on a direction sorts by route.
            sortItems << item->text() + (item->isChecked() ? u"*"_s : QString());
        }
        QCOMPARE(sortItems, (QStringList {"&Strecke*", "&KM", "&Art", "&MIN"}));
        QVERIFY(!s.control<QRadioButton>(u"OptAuf"_s)->isChecked());
        QVERIFY(!s.control<QRadioButton>(u"OptAb"_s)->isChecked());
    }

    void queryText_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("listed");
        QTest::addRow("both ends included")
            << "05.06.78"
            << "09.10.98" << rangeQuery("#6/5/78#", "#10/9/98#") << QStringList {"first day", "last day"};
        // Days and months may lack the leading zero and the year may have two or four digits; both
        // spellings end as the same literal.
        QTest::addRow("one day") << "9.10.98"
                                 << "9.10.1998" << rangeQuery("#10/9/98#", "#10/9/98#")
                                 << QStringList {"last day"};
        // The limits are passed on as typed, not swapped, and BETWEEN with the larger value first
        // matches no row.
        QTest::addRow("end before start")
            << "10.10.98"
            << "05.06.78" << rangeQuery("#10/10/98#", "#6/5/78#") << QStringList {};
    }
    void queryText()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, query);
        QFETCH(QStringList, listed);
        // A ride on each limit and one on the day beyond it, so a range that is one day too wide
        // or too narrow shows in the list.
        Search s({{u"1978-06-04"_s, u"day before"_s, 1, u"RR"_s, 1},
            {u"1978-06-05"_s, u"first day"_s, 1, u"RR"_s, 1}, {u"1998-10-09"_s, u"last day"_s, 1, u"RR"_s, 1},
            {u"1998-10-10"_s, u"day after"_s, 1, u"RR"_s, 1}});
        s.range(from, to);
        QCOMPARE(s.w->Data1()->recordSource(), query);
        QCOMPARE(s.column(1), listed);
    }

    void statistics_data()
    {
        QTest::addColumn<QList<Ride>>("rides");
        QTest::addColumn<QStringList>("boxes");
        const QString may = u"1998-05-%1"_s; // days of two digits
        // 180,5 km is shown rounded up as 181, but the average uses the exact sum: 180,5 / 7 =
        // 25,79, where 181 / 7 would give 25,86. The minutes are 120 + 75 + 225 = 420.
        QTest::addRow("totals and average")
            << QList<Ride> {{may.arg("02"), "A", 50, "RR", 120}, {may.arg("03"), "B", 30.5, "RR", 75},
                   {may.arg("04"), "C", 100, "MTB", 225}}
            << QStringList {"181 KM", "7,00 Stunden", "3 Fahrten", "25,79 KM/H", "Belastung 420"};
        // The number formats print no leading zero, so a sum of nothing leaves " KM" and ",00
        // Stunden"; the ride count and the load still print a 0.
        QTest::addRow("empty range") << QList<Ride> {}
                                     << QStringList {
                                            " KM", ",00 Stunden", "0 Fahrten", " KM/H", "Belastung 0"};
        // A ride lacking one figure still counts with the other: 50 + 30 = 80 km and 120 + 60 =
        // 180 minutes give 80 / 3 = 26,67 km/h.
        QTest::addRow("empty KM and MIN add nothing")
            << QList<Ride> {{may.arg("02"), "A", 50, "RR", 120}, {may.arg("03"), "B", QVariant(), "RR", 60},
                   {may.arg("04"), "C", 30, "RR", QVariant()}}
            << QStringList {"80 KM", "3,00 Stunden", "3 Fahrten", "26,67 KM/H", "Belastung 180"};
        // With no riding time there is no average to divide out, so the speed stays blank although
        // there are kilometres.
        QTest::addRow("zero minutes")
            << QList<Ride> {{may.arg("02"), "A", 40, "RR", 0}, {may.arg("03"), "B", 20, "RR", 0}}
            << QStringList {"60 KM", ",00 Stunden", "2 Fahrten", " KM/H", "Belastung 0"};
        QTest::addRow("below one hour")
            << QList<Ride> {{may.arg(31), "A", 5, "RR", 20}}
            << QStringList {"5 KM", ",33 Stunden", "1 Fahrten", "15,00 KM/H", "Belastung 20"};
        // Without heart rate each valid minute is one point; a day's worth or more is no riding time.
        QTest::addRow("load in thousands")
            << QList<Ride> {{may.arg("02"), "A", 100, "RR", 700}, {may.arg("03"), "B", 100, "RR", 534.4},
                   {may.arg("04"), "C", 10, "RR", 1500}}
            << QStringList {"210 KM", "45,57 Stunden", "3 Fahrten", "4,61 KM/H", "Belastung 1 234"};
    }
    // In the row "load in thousands" the hours take in all the minutes, 700 + 534,4 + 1500 =
    // 2734,4 or 45,57 hours, while the load leaves out the ride of 1500 minutes, being over a
    // day's 1440: 1234,4 becomes "1 234".
    void statistics()
    {
        QFETCH(QList<Ride>, rides);
        QFETCH(QStringList, boxes);
        // A range listed before, so that every box must be rewritten.
        rides << Ride {u"1997-06-01"_s, u"Vorjahr"_s, 999, u"RR"_s, 60};
        Search s(rides);
        // Filling the boxes with the figures of 1997 first shows up any box that the second range
        // fails to rewrite.
        s.range(u"01.01.97"_s, u"31.12.97"_s);
        QCOMPARE(s.statistics(),
            (QStringList {"999 KM", "1,00 Stunden", "1 Fahrten", "999,00 KM/H", "Belastung 60"}));
        s.range(u"01.05.98"_s, u"31.05.98"_s);
        QCOMPARE(s.statistics(), boxes);
        // One is taken off the left side for the heading row and one off the right for the 1997
        // ride, which is outside May 1998.
        QCOMPARE(s.flex()->rows() - 1, rides.size() - 1);
    }

    // `item` is the index in the sort menu and `col` the grid column, which is one higher because
    // column 0 holds the date.
    void sorting_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("shown");
        // KM sorts by value: as text, "100" would come before "12" and "8,5" last of the ascending
        // list.
        QTest::addRow("KM descending") << 1 << "OptAb" << 2 << QStringList {"100", "45", "30", "12", "8,5"};
        QTest::addRow("KM ascending") << 1 << "OptAuf" << 2 << QStringList {"8,5", "12", "30", "45", "100"};
        // Ö sorts with the letter O and so before Z, not after it as its character code would have
        // it. Upper and lower case only decide between otherwise equal names, so both "Alb" stand
        // before "alb".
        QTest::addRow("route ascending")
            << 0 << "OptAuf" << 1 << QStringList {"Alb", "Alb", "alb", "Öhringen", "Zell"};
        QTest::addRow("route descending")
            << 0 << "OptAb" << 1 << QStringList {"Zell", "Öhringen", "alb", "Alb", "Alb"};
        QTest::addRow("kind ascending") << 2 << "OptAuf" << 3 << QStringList {"MTB", "MTB", "RR", "RR", "RR"};
        // The ride stored without minutes shows an empty cell and ranks below every number.
        QTest::addRow("minutes, empty first")
            << 3 << "OptAuf" << 4 << QStringList {"", "25", "40", "75", "240"};
    }
    void sorting()
    {
        QFETCH(int, item);
        QFETCH(QString, option);
        QFETCH(int, col);
        QFETCH(QStringList, shown);
        Search s(sortRides);
        QCOMPARE(s.column(1), (QStringList {"Zell", "Alb", "Öhringen", "alb", "Alb"}));
        // The menu only chooses the column; the click on the direction does the sorting.
        s.action(u"mnuSort(%1)"_s.arg(item))->trigger();
        s.click(option);
        QCOMPARE(s.column(col), shown);
        QCOMPARE(s.flex()->col(), col);
        // Whole rows move together.
        QCOMPARE(s.column(0).size(), 5);
        // Only one ride has 100 km, so it can be found in any order. Its date and its 240 minutes
        // must be on the same row; the + 1 below steps over the heading row.
        const int alb100 = int(s.column(2).indexOf(u"100"_s));
        QCOMPARE(s.flex()->textMatrix(alb100 + 1, 0), u"02.05.98"_s);
        QCOMPARE(s.flex()->textMatrix(alb100 + 1, 4), u"240"_s);
    }

    void choosingColumnClearsDirection()
    {
        Search s(sortRides);
        s.action(u"mnuSort(1)"_s)->trigger();
        s.click(u"OptAb"_s);
        QVERIFY(s.control<QRadioButton>(u"OptAb"_s)->isChecked());
        const QStringList sorted = s.column(2);
        s.action(u"mnuSort(2)"_s)->trigger();
        QVERIFY(!s.control<QRadioButton>(u"OptAuf"_s)->isChecked());
        QVERIFY(!s.control<QRadioButton>(u"OptAb"_s)->isChecked());
        QStringList checked;
        // The four items exclude one another: choosing Art takes the mark from KM.
        for (int i = 0; i < 4; ++i)
            checked << (s.action(u"mnuSort(%1)"_s.arg(i))->isChecked() ? "x" : "-");
        QCOMPARE(checked, (QStringList {"-", "-", "x", "-"}));
        QCOMPARE(s.column(2), sorted); // the grid waits for a direction
    }

    void mergingAndRefresh()
    {
        Search s(sortRides);
        FlexModel *m = s.w->Data1();
        // The model counts its rows from 0 without the headings, unlike textMatrix.
        QVERIFY(!m->mergesWithAbove(4, 1)); // nothing merges before a sort
        // No column has to be chosen first, since Strecke is checked when the window opens.
        s.click(u"OptAuf"_s);
        QCOMPARE(s.column(1), (QStringList {"Alb", "Alb", "alb", "Öhringen", "Zell"}));
        QCOMPARE(m->mergeCells(), FlexModel::MergeFree);
        QList<bool> merged;
        // Only the second "Alb" merges with the row above. "alb" in model row 2 differs in case
        // and starts a cell of its own.
        for (int r = 0; r < 5; ++r)
            merged << m->data(m->index(r, 1), FlexModel::MergesAboveRole).toBool();
        QCOMPARE(merged, (QList<bool> {false, true, false, false, false}));
        // The upper cell of a merged pair knows of it too: row 0 reports a merge below where row 1
        // reports one above.
        QVERIFY(m->data(m->index(0, 1), FlexModel::MergesBelowRole).toBool());
        QVERIFY(!m->mergesWithAbove(4, 3)); // "RR" below "RR", but Art was never chosen

        // Merging stays on for each chosen column; a refresh brings back the query order.
        s.action(u"mnuSort(2)"_s)->trigger();
        s.click(u"OptAb"_s);
        QCOMPARE(s.column(3), (QStringList {"RR", "RR", "RR", "MTB", "MTB"}));
        // Strecke was sorted first and Art second, and both keep their merge flag; KM was never
        // chosen.
        QVERIFY(m->mergeCol(1) && m->mergeCol(3) && !m->mergeCol(2));
        QVERIFY(m->mergesWithAbove(1, 3));
        QTest::mouseClick(s.control<QPushButton>(u"Command3"_s), Qt::LeftButton);
        QCOMPARE(s.column(1), (QStringList {"Zell", "Alb", "Öhringen", "alb", "Alb"}));
        QVERIFY(s.control<QRadioButton>(u"OptAb"_s)->isChecked());
        QVERIFY(s.action(u"mnuSort(2)"_s)->isChecked());
        merged.clear();
        // Back in date order the kinds read RR, RR, MTB, MTB, RR. Art is still flagged, so rows 1
        // and 3 merge with the row above, while the last RR follows an MTB and does not.
        for (int r = 0; r < 5; ++r)
            merged << m->mergesWithAbove(r, 3);
        QCOMPARE(merged, (QList<bool> {false, true, false, true, false}));
        QVERIFY(!m->mergesWithAbove(4, 1)); // "Alb" below "alb": different texts
    }

    void dateBoxes()
    {
        Search s(sortRides);
        // Letters and blanks are discarded as they are typed.
        s.type(u"Text1"_s, u"0a2. 05-.x98"_s);
        // The hyphen goes as well: of the twelve keys only the digits and the two points remain.
        QCOMPARE(s.text(u"Text1"_s), u"02.05.98"_s);
        s.type(u"Text2"_s, u"3.5.98"_s);
        // Return in a date box runs the query without a click on Command3. The box takes 3.5.98
        // without leading zeros.
        QTest::keyClick(s.control<QLineEdit>(u"Text2"_s), Qt::Key_Return);
        QCOMPARE(s.column(1), (QStringList {"Alb", "Öhringen"}));
        QCOMPARE(s.statistics()[2], u"2 Fahrten"_s);

        // A date that does not read leaves list, totals and query as they were.
        const QString query = s.w->Data1()->recordSource();
        const QStringList boxes = s.statistics();
        // Every character here passes the filter, so it is the reading of the date that must
        // refuse it: February has no 31st day.
        s.type(u"Text2"_s, u"31.02.98"_s);
        // Key_Enter is the key on the number pad, which Qt reports apart from Key_Return.
        QTest::keyClick(s.control<QLineEdit>(u"Text2"_s), Qt::Key_Enter);
        QCOMPARE(s.column(1), (QStringList {"Alb", "Öhringen"}));
        QCOMPARE(s.statistics(), boxes);
        QCOMPARE(s.w->Data1()->recordSource(), query);
        QVERIFY(s.w->isVisible());
    }

    void resizing()
    {
        // Does without the Search helper because that shows the window at once, and the column
        // widths must first be read before it is shown.
        TestContext t;
        t.ctx->today = [] { return QDate(1998, 12, 14); };
        QPointer<FrmSuSort> w = new FrmSuSort(*t.ctx);
        FlexGrid *flex = w->flex();
        QList<int> widths;
        for (int c = 0; c < 7; ++c)
            widths << flex->colWidth(c);
        // colWidth counts in twips, 15 to the pixel here, while the widget sizes are in pixels;
        // twips() converts from the first to the second.
        QCOMPARE(widths, (QList<int> {700, 1700, 450, 460, 430, 700, 2000}));

        w->show();
        QWidget *client = flex->parentWidget();
        // At the designed size the grid fills the client area below the buttons.
        QCOMPARE(flex->geometry(), QRect(0, twips(1920), client->width(), client->height() - twips(1920)));
        QCOMPARE(flex->width(), twips(6636));

        // Grid width 600 px = 9000 twips, height 300 px = 4500 twips.
        w->resize(600, w->height() - client->height() + 300 + twips(1920));
        // The height given to resize includes the difference between window and client area, so
        // the client area ends up at exactly 300 px plus the 128 px above the grid.
        QCOMPARE(client->size(), QSize(600, 300 + twips(1920)));
        QCOMPARE(flex->size(), QSize(600, 300));
        widths.clear();
        for (int c = 0; c < 7; ++c)
            widths << flex->colWidth(c);
        // The columns grow with the grid: together they take 8616 of its 9000 twips, after 6440 of
        // 6636 at the designed size.
        QCOMPARE(widths, (QList<int> {936, 2273, 602, 615, 575, 936, 2679}));
        QCOMPARE(flex->horizontalHeader()->sectionSize(1), twips(2273));

        // Nothing follows the size while the window is minimized.
        w->setWindowState(Qt::WindowMinimized);
        w->resize(500, w->height());
        QCOMPARE(flex->size(), QSize(600, 300));
        QCOMPARE(flex->colWidth(0), 936);
        w->setWindowState(Qt::WindowNoState);
        // Undoes the 500 px set while minimized, so that the next step changes nothing but the
        // height.
        w->resize(600, w->height());

        // Lower than the grid's top margin: the grid keeps its last size.
        w->resize(600, w->height() - client->height() + 50);
        // 50 px are less than the 128 px the grid starts at, which would leave it a height of -78.
        QCOMPARE(client->height(), 50);
        QCOMPARE(flex->size(), QSize(600, 300));
        // The window must go before the context it refers to, which is destroyed at the end of the
        // function.
        delete w;
    }

    void closing()
    {
        {
            Search s;
            // Escape must not close this window.
            QTest::keyClick(s.w, Qt::Key_Escape);
            QVERIFY(s.w->isVisible());
            QTest::mouseClick(s.control<QPushButton>(u"Command1"_s), Qt::LeftButton);
            // The closed window is deleted by a posted event. No event loop runs between these
            // lines, so the event is delivered by hand; without that the pointer would not yet be
            // null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(s.w.isNull());
        }
        {
            Search s;
            s.action(u"mnuBeenden"_s)->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(s.w.isNull());
        }
        {
            Search s;
            QVERIFY(s.w->close()); // the window's close box
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(s.w.isNull());
        }
    }

    // The printer setup opens its dialog and nothing more: no print job starts and the totals
    // stay.
    void printerSetup()
    {
        Search s;
        const QStringList boxes = s.statistics();
        s.action(u"mnuDruckEinr"_s)->trigger();
        QCOMPARE(s.t.dialogs.calls.size(), 1);
        QCOMPARE(s.t.dialogs.calls[0].kind, ScriptedDialogs::Kind::PrinterSetup);
        QCOMPARE(s.t.printer.jobs, 0);
        QCOMPARE(s.statistics(), boxes);
    }

    // A double-click on a row of the search opens that row's ride, also after sorting: its
    // recording, or the ride browser on a ride typed by hand, which has none.
    void searchDoubleClick()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(2026, 12, 31); };
        t.exec(
            {u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN) VALUES ('2026-05-01', 'Hand', 'RR', 30, 60)"_s});
        // Must be read before the next ride is stored, as lastRide would then give that one.
        const qint64 typed = recordedride::lastRide(t);
        const qint64 recorded = recordedride::storeRide(t, recordedride::handRide());
        QList<qint64> opened;
        QList<qint64> browsed;
        // Both ways of opening a ride are replaced by functions that note the ride, so the test
        // sees which one was taken without a further window.
        t.ctx->navigate.openRecording = [&opened](qint64 ride, QWidget *) { opened << ride; };
        QList<QWidget *> askedFrom;
        t.ctx->navigate.browseRide = [&](qint64 ride, QWidget *from) {
            browsed << ride;
            askedFrom << from;
        };
        auto *w = new FrmSuSort(*t.ctx);
        w->show();
        FlexGrid *grid = w->flex();
        // The list is in date order: the typed ride of 1 May comes before the recorded one.
        QCOMPARE(grid->flexModel()->rowKey(0), typed);
        QCOMPARE(grid->flexModel()->rowKey(1), recorded);
        // The single click comes first because a Qt item view accepts a double-click only on the
        // cell that was pressed before. The cell is looked up anew each time, so the row means the
        // position shown at that moment, also after a sort.
        const auto doubleClick = [grid](int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        doubleClick(0);
        QVERIFY(opened.isEmpty());
        QCOMPARE(browsed, QList<qint64> {typed});
        QCOMPARE(askedFrom, QList<QWidget *> {w});
        doubleClick(1);
        QCOMPARE(opened, QList<qint64> {recorded});
        QCOMPARE(browsed, QList<qint64> {typed});
        grid->setCol(2); // KM: the recorded ride's 0,4 km first
        // Ascending by KM puts 0,4 before 30, so the two rides change places and the row keys must
        // move with them.
        grid->sort(1);
        QCOMPARE(grid->flexModel()->rowKey(0), recorded);
        doubleClick(0);
        QCOMPARE(opened, (QList<qint64> {recorded, recorded}));
        QVERIFY(t.dialogs.calls.isEmpty());
        w->close();
    }

    // The listed rides with a track, one GPX file each into the folder chosen; two of one day
    // do not overwrite each other; a typed ride and a trainer ride have no track to write.
    void gpxExport()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(2026, 12, 31); };
        t.exec(
            {u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN) VALUES ('2026-05-01', 'Hand', 'RR', 30, 60)"_s});
        recordedride::storeRide(t, recordedride::handRide());
        recordedride::storeRide(t, recordedride::handRide(false));
        Recording trainer = recordedride::handRide();
        // Without latitude and longitude the recording remains but has no positions, as on a
        // trainer, and the export passes over it.
        trainer.lat.clear();
        trainer.lon.clear();
        recordedride::storeRide(t, trainer);
        auto *w = new FrmSuSort(*t.ctx);
        w->show();
        QAction *gpx = w->findChild<QAction *>(u"mnuGpx"_s);
        gpx->trigger(); // cancelled: nothing written, nothing said
        QCOMPARE(t.dialogs.calls.size(), 1);
        QCOMPARE(t.dialogs.calls[0].kind, ScriptedDialogs::Kind::Folder);

        const QString folder = t.dir.filePath(u"gpx"_s);
        QVERIFY(QDir().mkpath(folder));
        // Both answers are lined up before the trigger: the folder for the folder dialog and Ok
        // for the closing message.
        t.dialogs.answerFile(folder);
        t.dialogs.answer(MsgAnswer::Ok);
        gpx->trigger();
        // All four rides are accounted for: two written, and two passed over, the typed one and
        // the trainer ride.
        QCOMPARE(t.dialogs.lastMessage().text,
            u"2 Fahrten als GPX-Dateien in %1 gespeichert.\n2 ohne Aufzeichnung mit Positionen übergangen."_s
                .arg(QDir::toNativeSeparators(folder)));
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        // Both rides are of 10 May, so the second file gets a " (2)". It is listed first because a
        // blank sorts before a point.
        QCOMPARE(files, (QStringList {u"Fahrt 2026-05-10 (2).gpx"_s, u"Fahrt 2026-05-10.gpx"_s}));
        for (const QString &file : files) {
            // Reading the files back proves that they are usable tracks holding all five points,
            // not merely that they exist.
            const FileActivities read = trackfile::readFile(QDir(folder).filePath(file));
            QVERIFY(read.has_value());
            QCOMPARE(read->first().recording.size(), 5);
        }
        w->close();
    }

    void gpxExportOfAnEmptyTable()
    {
        Search s({}, QDate(2026, 12, 31));
        s.action(u"mnuGpx"_s)->trigger();
        // The single call is the message itself: with nothing listed, no folder is asked for.
        QCOMPARE(s.t.dialogs.calls.size(), 1);
        QVERIFY(s.t.dialogs.lastMessage().text.startsWith(u"Die Tabelle zeigt keine Fahrten."_s));
    }
};

// Supplies main() with an application object, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(SuSortTest)
#include "susort_test.moc"
