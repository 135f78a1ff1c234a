// The report engine: templates, queries, grouping, totals and pages.

#include "reportfixture.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace report;
using namespace reportfixture;

// The tests reach the engine in two ways. Tests of the templates call render() by name, mostly
// after fill() has put the shared sample data into the diary; tests of single rules build a
// Template by hand and pass it to build(). Results are read from the finished document, either as
// items on its pages or as cell texts.
class ReportEngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatValue_data()
    {
        // Each row gives a value as a query might return it, dates as ISO text and minutes as a
        // number, together with a format name or number pattern.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::addRow("date") << QVariant(u"2024-03-02"_s) << "date"
                              << "02.03.24";
        // The time of day is dropped, so a date stored with a time prints like a plain one.
        QTest::addRow("date with time") << QVariant(u"2024-03-02 14:30:00"_s) << "date"
                                        << "02.03.24";
        QTest::addRow("weekday") << QVariant(u"2024-03-02"_s) << "weekday"
                                 << "Sa";
        // A month without a day is accepted too, as a query that groups by month returns it.
        QTest::addRow("month of YYYY-MM") << QVariant(u"2024-03"_s) << "month"
                                          << "März";
        QTest::addRow("month and year") << QVariant(u"2024-12-24"_s) << "monthYear"
                                        << "Dezember 2024";
        // 275 minutes are 4 times 60 plus 35, hence "4:35". The hours carry no leading zero, the
        // minutes always take two digits.
        QTest::addRow("minutes as hours") << QVariant(275.0) << "h:mm"
                                          << "4:35";
        QTest::addRow("minutes under an hour") << QVariant(5.4) << "h:mm"
                                               << "0:05";
        // Minutes beyond any clock (twenty nines typed into MIN) are shown as the number.
        QTest::addRow("minutes too many for h:mm") << QVariant(1e20) << "h:mm"
                                                   << "1E+20";
        // 25.25 is stored exactly in binary and lies midway between 25.2 and 25.3, so this row
        // fixes that a half is rounded up here and not to the even digit. The decimal sign is a
        // comma.
        QTest::addRow("pattern") << QVariant(25.25) << "##.0"
                                 << "25,3";
        // "#" prints no digit for a zero, so nothing stands before the comma; the "0" pattern in
        // the next row does print one.
        QTest::addRow("below one") << QVariant(0.5) << "##.0"
                                   << ",5";
        QTest::addRow("zero with 0") << QVariant(0.0) << "0"
                                     << "0";
        QTest::addRow("general") << QVariant(42.5) << ""
                                 << "42,5";
        QTest::addRow("null") << QVariant() << "date"
                              << "";
        // An empty text under a number format stays empty; printing "0" would make a missing value
        // look like a measured one.
        QTest::addRow("empty number") << QVariant(QString()) << "0"
                                      << "";
        QTest::addRow("text") << QVariant(u"Köln"_s) << "text"
                              << "Köln";
    }
    void formatValue()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(report::formatValue(value, format), expected);
    }

    void everyTemplateRenders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("filled");
        // Each template runs twice, on an empty diary and on a filled one, because a report
        // without rows takes a different path through the layout.
        for (const QString &name : templateNames()) {
            QTest::addRow("%s empty", qPrintable(name)) << name << false;
            QTest::addRow("%s filled", qPrintable(name)) << name << true;
        }
    }
    void everyTemplateRenders()
    {
        QFETCH(QString, name);
        QFETCH(bool, filled);
        TestContext t;
        if (filled)
            fill(t);
        QString error;
        const auto doc = render(t, name, &error);
        QVERIFY2(doc, qPrintable(error));
        // Even a report without data has to give at least one page.
        QVERIFY(doc->pageCount() >= 1);
        QVERIFY(!doc->tpl.title.isEmpty());
        // Every page paints without fault.
        QImage image(int(doc->pageSize.width()), int(doc->pageSize.height()), QImage::Format_RGB32);
        // The image has the size of the page and the scale is 1.0, so the whole page is painted.
        // Nothing is compared here; the loop only shows that painting gets through.
        for (int page = 0; page < doc->pageCount(); ++page) {
            image.fill(Qt::white);
            QPainter p(&image);
            paintPage(p, *doc, page, 1.0);
        }
        // A section with dataRows brings its rows in the template and is filled even when the
        // diary is empty. Only a first section without them has to show the notice for an empty
        // report.
        if (!filled && doc->tpl.sections.first().dataRows.isEmpty())
            QVERIFY(!items(*doc, ItemKind::Empty).isEmpty());
        // A plan's week stays on one page.
        if (!doc->tpl.sections.first().dataRows.isEmpty())
            for (const Item &group : items(*doc, ItemKind::GroupHeader))
                QVERIFY2(!group.text.contains(u"Fortsetzung"_s), qPrintable(group.text));
    }

    void diaryMonthsAndTotals()
    {
        TestContext t;
        fill(t);
        QString error;
        const auto doc = render(t, u"Tagebu.rpt"_s, &error);
        QVERIFY2(doc, qPrintable(error));
        // The sample rides fall into three months over two years, so the groups must follow the
        // date and not the month's name, which would put April first.
        const QList<Item> groups = items(*doc, ItemKind::GroupHeader);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].text, u"März 2024"_s);
        QCOMPARE(groups[1].text, u"April 2024"_s);
        QCOMPARE(groups[2].text, u"Januar 2025"_s);
        // Columns: Datum, Tag, Strecke, Art, km, Min., km/h, Puls max, Notizen.
        const QList<Item> footers = items(*doc, ItemKind::GroupFooter);
        // mid(2, 6) below skips the date and weekday columns and compares the six from route to
        // maximum pulse.
        QCOMPARE(footers.size(), 3);
        // March: 42.5 + 28 + 45 km in 90 + 100 + 85 min; 115.5 km / 275 min = 25.2 km/h.
        QCOMPARE(
            footers[0].cells.mid(2, 6), QStringList({"3 Fahrten", "", "115,5", "4:35 h", "25,2", "172"}));
        // April: the ride without minutes counts for km, not for the speed: 80 km / 160 min.
        QCOMPARE(
            footers[1].cells.mid(2, 6), QStringList({"2 Fahrten", "", "111,5", "2:40 h", "30,0", "170"}));
        // A single ride is counted in the singular, "1 Fahrt". Its 40 km in 80 minutes give 30,0
        // km/h.
        QCOMPARE(footers[2].cells.mid(2, 6), QStringList({"1 Fahrt", "", "40,0", "1:20 h", "30,0", "158"}));
        // All: 267 km, 515 min; speed over rides with minutes: 235.5 km / 515 min = 27.44 km/h.
        const QList<Item> totals = items(*doc, ItemKind::Totals);
        QCOMPARE(totals.size(), 1);
        QCOMPARE(totals[0].text, u"Gesamt"_s);
        // The kilometres are the sum of the months, 115.5 + 111.5 + 40 = 267, but the speed is
        // worked out anew from the rides and not averaged from the footers. The pulse is the
        // highest of 172, 170 and 158.
        QCOMPARE(totals[0].cells.mid(2, 6), QStringList({"6 Fahrten", "", "267,0", "8:35 h", "27,4", "172"}));
        // A row as printed: date, weekday, speed.
        QCOMPARE(doc->cellText(0, 0, 0), u"02.03.24"_s);
        // The arguments are section, column and row, each counted from 0, so this is the weekday
        // of the first ride.
        QCOMPARE(doc->cellText(0, 1, 0), u"Sa"_s);
        QCOMPARE(doc->cellText(0, 6, 0), u"28,3"_s); // 42.5 km in 90 min
        // Row 4 is the second April ride, after three in March and one in April. Its speed cell is
        // empty, not zero.
        QCOMPARE(doc->cellText(0, 6, 4), QString()); // no minutes, no speed
    }

    void diaryRideOfNoMinutesLeavesTheSpeed()
    {
        // 0 minutes, unlike no minutes at all, is a number: its km must still stay out of the speed.
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] VALUES ('2024-03-02', 'Hausrunde', 'RR', 40, 80, 150, NULL)"_s,
            u"INSERT INTO [Rad Training] VALUES ('2024-03-09', 'Waldrunde', 'MTB', 20, 0, NULL, NULL)"_s});
        QString error;
        const auto doc = render(t, u"Tagebu.rpt"_s, &error);
        QVERIFY2(doc, qPrintable(error));
        const QList<Item> footers = items(*doc, ItemKind::GroupFooter);
        QCOMPARE(footers.size(), 1);
        // All 60 km are counted, but the speed uses only 40 km in 80 minutes, which is 30,0. With
        // the 20 km of the second ride it would come to 45,0.
        QCOMPARE(footers[0].cells.mid(2, 6), QStringList({"2 Fahrten", "", "60,0", "1:20 h", "30,0", "150"}));
        const QList<Item> totals = items(*doc, ItemKind::Totals);
        QCOMPARE(totals.size(), 1);
        QCOMPARE(totals[0].cells.mid(2, 6), QStringList({"2 Fahrten", "", "60,0", "1:20 h", "30,0", "150"}));
        // Dividing by 0 minutes must leave the cell empty.
        QCOMPARE(doc->cellText(0, 6, 1), QString());
    }

    void kilometresAndHoursPerMonthAndYear_data()
    {
        // The same rides are expected once in kilometres and once in hours. In each row the three
        // kinds add up to the last column, as 87,5 + 28,0 + 0,0 = 115,5 or 2:55 + 1:40 + 0:00 =
        // 4:35.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("march");
        QTest::addColumn<QStringList>("year2024");
        QTest::addColumn<QStringList>("total");
        // Columns: Monat, Fahrten, RR, MTB, andere, Gesamt.
        QTest::addRow("km") << "KMg.rpt" << QStringList {"März", "3", "87,5", "28,0", "0,0", "115,5"}
                            << QStringList {"5", "167,5", "59,5", "0,0", "227,0"}
                            << QStringList {"6", "207,5", "59,5", "0,0", "267,0"};
        QTest::addRow("hours") << "Ming.rpt" << QStringList {"März", "3", "2:55", "1:40", "0:00", "4:35"}
                               << QStringList {"5", "5:35", "1:40", "0:00", "7:15"}
                               << QStringList {"6", "6:55", "1:40", "0:00", "8:35"};
    }
    void kilometresAndHoursPerMonthAndYear()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, march);
        QFETCH(QStringList, year2024);
        QFETCH(QStringList, total);
        TestContext t;
        fill(t);
        QString error;
        const auto doc = render(t, name, &error);
        QVERIFY2(doc, qPrintable(error));
        QStringList first;
        for (int c = 0; c < 6; ++c)
            first << doc->cellText(0, c, 0);
        QCOMPARE(first, march);
        const QList<Item> footers = items(*doc, ItemKind::GroupFooter);
        // One footer for each year with rides, 2024 and 2025.
        QCOMPARE(footers.size(), 2);
        QCOMPARE(footers[0].text, u"Summe 2024"_s);
        // The first cell is left out because it belongs to the month column; the count of rides
        // and the four sums remain.
        QCOMPARE(footers[0].cells.mid(1, 5), year2024);
        QCOMPARE(items(*doc, ItemKind::Totals).value(0).cells.mid(1, 5), total);
        // One chart per year with the twelve months, rides of all kinds stacked.
        QCOMPARE(doc->charts.size(), 2);
        // The year has rides only in March and April, yet the chart keeps a place for each of the
        // twelve months.
        QCOMPARE(doc->charts[0].categories.size(), 12);
        QCOMPARE(doc->charts[0].values.size(), 3);
        QVERIFY(doc->chartOf(0).stacked);
        // Values are addressed by series and then by month, so index 2 is March. RR and MTB
        // together give 87.5 + 28 = 115.5 km, or 175 + 100 = 275 minutes. The chart holds hours as
        // a decimal number, hence the division by 60, while the table prints h:mm.
        QCOMPARE(doc->charts[0].values[0][2] + doc->charts[0].values[1][2],
            name == "KMg.rpt" ? 115.5 : 275.0 / 60);
        // A month without rides is 0.0, which keeps the values in step with the categories.
        QCOMPARE(doc->charts[0].values[0][0], 0.0);
    }

    // A taken-over diary with kinds of its own ("GA1", "KB", none): they go to "andere", so
    // the columns add up to the total, and the chart shows them.
    void otherKindsAddUpToTheTotal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("row"); // Monat, Fahrten, RR, MTB, andere, Gesamt
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<double>("otherInChart");
        // "andere" collects 30 km of GA1, 25 km of KB and 10 km without a kind, 65 together. With
        // 40 and 10 for the two named kinds the total is 115. In minutes the same rides give 60,
        // 30 and 180, or 4:30 in all.
        QTest::addRow("km") << "KMg.rpt" << QStringList {"Mai", "5", "40,0", "10,0", "65,0", "115,0"}
                            << QStringList {"RR km", "MTB km", "andere km", "Gesamt km"} << 65.0;
        QTest::addRow("hours") << "Ming.rpt" << QStringList {"Mai", "5", "1:00", "0:30", "3:00", "4:30"}
                               << QStringList {"RR Std.", "MTB Std.", "andere Std.", "Gesamt Std."} << 3.0;
    }
    void otherKindsAddUpToTheTotal()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, row);
        QFETCH(QStringList, header);
        QFETCH(double, otherInChart);
        TestContext t;
        // ' rr' has a leading space and small letters and still has to count as RR; otherwise its
        // 40 km would move to "andere".
        t.exec({u"INSERT INTO [Rad Training] VALUES ('2024-05-02', 'A', ' rr', 40, 60, NULL, NULL)"_s,
            u"INSERT INTO [Rad Training] VALUES ('2024-05-03', 'B', 'MTB', 10, 30, NULL, NULL)"_s,
            u"INSERT INTO [Rad Training] VALUES ('2024-05-04', 'C', 'GA1', 30, 60, NULL, NULL)"_s,
            u"INSERT INTO [Rad Training] VALUES ('2024-05-05', 'D', 'KB', 25, 60, NULL, NULL)"_s,
            u"INSERT INTO [Rad Training] VALUES ('2024-05-06', 'E', NULL, 10, 60, NULL, NULL)"_s});
        QString error;
        const auto doc = render(t, name, &error);
        QVERIFY2(doc, qPrintable(error));
        QStringList first, headers;
        for (int c = 0; c < 6; ++c)
            first << doc->cellText(0, c, 0);
        QCOMPARE(first, row);
        // Columns 0 and 1 hold the month and the number of rides, so the headers of the sums start
        // at 2.
        for (int c = 2; c < 6; ++c)
            headers << doc->tpl.sections[0].columns[c].header;
        QCOMPARE(headers, header);
        // With a single month in the diary the grand total must equal that month's row, apart from
        // the name in the first cell.
        QCOMPARE(items(*doc, ItemKind::Totals).value(0).cells.mid(1, 5), row.mid(1));
        QCOMPARE(doc->charts.size(), 1);
        QCOMPARE(doc->charts[0].values.size(), 3);
        // Series 2 is "andere" and month 4 is May, counted from 0. The label below ties the series
        // to the table column of the same name.
        QCOMPARE(doc->charts[0].values[2][4], otherInChart);
        QCOMPARE(doc->tpl.sections[1].chart->series[2].label, u"andere"_s);
    }

    void routesWithRidesAndLastRide()
    {
        TestContext t;
        fill(t);
        QString error;
        const auto doc = render(t, u"strecken.rpt"_s, &error);
        QVERIFY2(doc, qPrintable(error));
        QStringList lines;
        // Each row is joined into one string, so a failed comparison shows the whole route and
        // also reveals a wrong order.
        for (int r = 0; r < doc->tables[0].rows.size(); ++r) {
            QStringList cells;
            for (int c = 0; c < doc->tpl.sections[0].columns.size(); ++c)
                cells << doc->cellText(0, c, r);
            lines << cells.join(u'|');
        }
        // Route, kind, km, HM, rides, last ridden; "hausrunde" counts for "Hausrunde".
        QCOMPARE(lines,
            QStringList({"Feldberg|RR|95,0|1400|0|", "Hausrunde|RR|42,0|350|3|05.01.25",
                "Talsperre|RR|80,0|900|1|06.04.24", "Waldrunde|MTB|29,0|600|2|20.04.24"}));
        // The rides add up as 0 + 3 + 1 + 2 = 6. Feldberg has none and is still listed, with 0 and
        // an empty date, so a route must not drop out for lack of rides.
        QCOMPARE(items(*doc, ItemKind::Totals).value(0).cells.mid(0, 5),
            QStringList({"Gesamt: 4 Strecken", "", "", "", "6"}));
    }

    void racesWithBestPlacingAndAverageGap()
    {
        TestContext t;
        fill(t);
        QString error;
        const auto doc = render(t, u"renn.rpt"_s, &error);
        QVERIFY2(doc, qPrintable(error));
        QCOMPARE(doc->tables[0].rows.size(), 3);
        // value(0) gives an empty item when the report has no totals, so the checks below fail
        // with a message instead of reading past the end of the list.
        const Item totals = items(*doc, ItemKind::Totals).value(0);
        // 3 races, best placing 3, gaps 7, 3, 11 % average 7 %.
        QVERIFY2(totals.cells.join(u'|').contains(u"3 Rennen"_s), qPrintable(totals.cells.join(u'|')));
        // contains() on the list looks for a whole cell, wherever it stands, so the order of the
        // columns is not fixed here.
        QVERIFY(totals.cells.contains(u"bester 3."_s));
        QVERIFY(totals.cells.contains(u"Ø 7,0 %"_s));
    }

    void ergometerChartOfWattPerKilo()
    {
        TestContext t;
        fill(t);
        QString error;
        const auto doc = render(t, u"ergo.rpt"_s, &error);
        QVERIFY2(doc, qPrintable(error));
        QCOMPARE(doc->charts.size(), 1);
        // The two tests appear in order of date, and the values below must be in the same order,
        // since a value belongs to a category only by its position.
        QCOMPARE(doc->charts[0].categories, QStringList({"01.02.24", "01.09.24"}));
        QCOMPARE(doc->charts[0].values[0], QList<double>({4.27, 4.59}));
    }

    void plansUseTheLastTestsMaximumPulse()
    {
        TestContext t;
        QString error;
        // The diary has no ergometer test yet, so HFmax takes the default of 190.
        auto doc = render(t, u"TPlan2.rpt"_s, &error);
        QVERIFY2(doc, qPrintable(error));
        QCOMPARE(doc->parameters.value(u"HFmax"_s), 190.0);
        fill(t);
        // The same context is used again after filling, so the parameter has to be read from the
        // diary for each rendering; a value kept from the first one would still be 190.
        doc = render(t, u"TPlan2.rpt"_s, &error);
        QCOMPARE(doc->parameters.value(u"HFmax"_s), 186.0);
        QVERIFY(doc->subtitle().contains(u"186"_s));
    }

    void headersRepeatOnEveryPage()
    {
        TestContext t;
        QStringList rows;
        // 150 rides in January and February 2024: more than two pages.
        for (int i = 0; i < 150; ++i)
            rows << u"INSERT INTO [Rad Training] VALUES ('%1', 'Runde %2', 'RR', 10, 30, NULL, NULL)"_s
                        .arg(QDate(2024, 1, 1).addDays(i * 59 / 150).toString(Qt::ISODate))
                        .arg(i);
        t.exec(rows);
        QString error;
        const auto doc = render(t, u"Tagebu.rpt"_s, &error);
        QVERIFY2(doc, qPrintable(error));
        QVERIFY(doc->pageCount() >= 3);
        int rowsSeen = 0;
        for (const Page &page : doc->pages) {
            QCOMPARE(page.items.first().kind, ItemKind::ColumnHeader);
            for (const Item &item : page.items) {
                // The lower edge of an item may not reach into the margin and the footer. The 0.01
                // allows for rounding in the sums of heights.
                QVERIFY(item.y + item.height
                    <= doc->pageSize.height() - doc->metrics.margin - doc->metrics.footer + 0.01);
                // Adds 1 for a data row and 0 for other items. The sum over the pages must be 150,
                // so no row is lost or printed twice at a page break.
                rowsSeen += item.kind == ItemKind::Row;
            }
        }
        QCOMPARE(rowsSeen, 150);
        // A month that runs onto the next page is named again there.
        QVERIFY(doc->pages[1].items.value(1).text.endsWith(u"(Fortsetzung)"_s));
        // 150 rides of 10 km give 1500,0. The total covers the whole report, not only the rides on
        // its last page.
        QCOMPARE(items(*doc, ItemKind::Totals).value(0).cells.mid(2, 3),
            QStringList({"150 Fahrten", "", "1500,0"}));
    }

    void templateFaults_data()
    {
        // The message is a fragment of the expected text. Each template has one fault and is
        // otherwise complete enough, so the fragment shows which rule refused it.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::addRow("not json") << QByteArray("{ title: ") << "kein gültiges JSON";
        QTest::addRow("no title") << QByteArray(
            R"({"sections": [{"query": "SELECT 1 AS a", "columns": [{"field": "a"}]}]})")
                                  << "keinen Titel";
        QTest::addRow("no sections") << QByteArray(R"({"title": "x"})") << "keinen Abschnitt";
        QTest::addRow("unknown format") << QByteArray(
            R"({"title": "x", "sections": [{"query": "SELECT 1 AS a", "columns": [{"field": "a", "format": "xyz"}]}]})")
                                        << "Unbekanntes Format";
        // A sum names its column by the field; "b" is no column of this section, so there would be
        // no place to print it.
        QTest::addRow("sum under no column") << QByteArray(
            R"({"title": "x", "sections": [{"query": "SELECT 1 AS a", "columns": [{"field": "a"}],
                 "totals": {"cells": [{"column": "b", "aggregate": "sum"}]}}]})")
                                             << "unbekannten Spalte";
        // A misspelt key would quietly fall back to a default: refused, the key named.
        QTest::addRow("unknown key at the top") << QByteArray(
            R"({"title": "x", "subtitel": "y", "sections": [{"query": "SELECT 1 AS a", "columns": [{"field": "a"}]}]})")
                                                << "Unbekannter Schlüssel \"subtitel\" in der Vorlage";
        QTest::addRow("unknown key in a column") << QByteArray(
            R"({"title": "x", "sections": [{"query": "SELECT 1 AS a", "columns": [{"field": "a", "widht": 3}]}]})")
                                                 << "Unbekannter Schlüssel \"widht\" in einer Spalte";
        QTest::addRow("unknown key in a sum") << QByteArray(
            R"({"title": "x", "sections": [{"query": "SELECT 1 AS a", "columns": [{"field": "a"}],
                 "totals": {"cells": [{"column": "a", "aggregate": "sum", "fromat": "0.0"}]}}]})")
                                              << "Unbekannter Schlüssel \"fromat\" in einem Summenwert";
        QTest::addRow("unknown key in a chart") << QByteArray(
            R"({"title": "x", "sections": [{"query": "SELECT 1 AS a", "chart": {"category": "a",
                 "series": [{"field": "a"}], "stapled": true}}]})")
                                                << "Unbekannter Schlüssel \"stapled\" in einem Diagramm";
    }
    void templateFaults()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const auto parsed = parseTemplate(json);
        // error() may only be read when parsing failed, so this check has to come before the next
        // line.
        QVERIFY(!parsed);
        const QString error = templateFaultText(parsed.error(), u"x.rpt"_s);
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void queryFaults_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("message");
        // Both rows that try to write expect the message about changing data, not the general one
        // for a query that cannot run.
        QTest::addRow("writes") << "DELETE FROM [Rad Training]"
                                << "verändern";
        // The statement starts with WITH, as a reading query may, so looking at the first word
        // alone would not notice the DELETE behind it.
        QTest::addRow("writes after WITH") << "WITH x AS (SELECT 1) DELETE FROM [Rad Training]"
                                           << "verändern";
        // The first statement is valid and returns the wanted field KM, so only the second one can
        // be the reason for the refusal.
        QTest::addRow("second statement") << "SELECT 1 AS KM; DELETE FROM [Rad Training]"
                                          << "Eine Abfrage der Vorlage lässt sich nicht ausführen.";
        QTest::addRow("unknown table") << "SELECT KM FROM [Rad Trainig]"
                                       << "Eine Abfrage der Vorlage lässt sich nicht ausführen.";
        // MIN is a real column and the query runs; the fault appears only when the template's
        // column looks for KM in the result.
        QTest::addRow("field missing") << "SELECT MIN FROM [Rad Training]"
                                       << "Das Feld \"KM\" fehlt";
    }
    void queryFaults()
    {
        QFETCH(QString, query);
        QFETCH(QString, message);
        TestContext t;
        fill(t);
        // The connection is closed before the bytes are read, so the file is compared in the state
        // it has with no connection open. The same is done again after the build.
        t.database->close();
        const QByteArray before = [&] {
            QFile f(t.diaryPath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        Template tpl;
        tpl.title = u"x"_s;
        Section s;
        s.query = query;
        Column km;
        km.field = u"KM"_s;
        s.columns << km;
        tpl.sections << s;
        // The template is built by hand and so passes by parseTemplate; the refusal has to come
        // from build() itself. The fixed date keeps the result independent of the day of the test.
        const auto built = build(tpl, t.database->readOnlyConnection(), QDate(2026, 1, 1));
        QVERIFY(!built);
        const QString error = buildFaultText(built.error(), u"x.rpt"_s);
        QVERIFY2(error.contains(message), qPrintable(error));
        t.database->close();
        QFile f(t.diaryPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // This reads through the database again after it was closed. The six sample rides must
        // still be there, which the equal bytes already suggest, but here the count is checked as
        // well.
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList({"6"}));
    }

    // A range cell shows "from–to"; with only its first value that value alone, without it nothing.
    void rangeCells_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("cell");
        // With HFmax at 200 the shares become 200 * 0.75 = 150 and 200 * 0.85 = 170. The suffix is
        // printed once, after the second value.
        QTest::addRow("both") << "SELECT 0.75 AS Von, 0.85 AS Bis" << u"150\u2013170 /min"_s;
        QTest::addRow("only the first") << "SELECT 0.75 AS Von, NULL AS Bis"
                                        << "150 /min";
        QTest::addRow("only the second") << "SELECT NULL AS Von, 0.85 AS Bis"
                                         << "";
        QTest::addRow("neither") << "SELECT NULL AS Von, NULL AS Bis"
                                 << "";
    }
    void rangeCells()
    {
        QFETCH(QString, query);
        QFETCH(QString, cell);
        TestContext t;
        Template tpl;
        tpl.title = u"x"_s;
        // The parameter's query returns 200 and the default is 190. If the default were used by
        // mistake, the first value would be 142.5 and not 150.
        tpl.parameters << Parameter {u"HFmax"_s, u"SELECT 200"_s, 190};
        Section s;
        s.query = query;
        Column puls;
        // The range names the two fields of the query, and scale names the parameter by which both
        // are multiplied before the format is applied.
        puls.range = {u"Von"_s, u"Bis"_s};
        puls.scale = u"HFmax"_s;
        puls.format = u"0"_s;
        puls.suffix = u" /min"_s;
        s.columns << puls;
        tpl.sections << s;
        const auto built = build(tpl, t.database->readOnlyConnection(), QDate(2026, 1, 1));
        // The fault text is made only when building failed, because error() must not be read on a
        // success; the macro's message argument therefore needs the condition.
        QVERIFY2(built, qPrintable(built ? QString() : buildFaultText(built.error(), u"x.rpt"_s)));
        QCOMPARE((*built)->cellText(0, 0, 0), cell);
    }

    // A group kept together that is longer than a page is split where it must: every row is
    // printed once, in order, and each page after the first goes on with the group.
    void longGroupKeptTogether()
    {
        TestContext t;
        // The query makes 300 rides, one a day from 1 January 2024, with i from 0 to 299 as the
        // kilometres. Sorted by date, the rows therefore also run from 0 to 299.
        t.exec(
            {u"INSERT INTO [Rad Training] (Datum, KM) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
             "SELECT i + 1 FROM n WHERE i < 299) SELECT date('2024-01-01', '+' || i || ' days'), i FROM n"_s});
        Template tpl;
        tpl.title = u"x"_s;
        Section s;
        // The constant 'Gruppe' puts all rows into one group, which keepTogether then asks to hold
        // on one page although it cannot fit.
        s.query = u"SELECT 'Gruppe' AS g, KM AS a FROM [Rad Training] ORDER BY Datum"_s;
        Column a;
        a.field = u"a"_s;
        s.columns << a;
        Group g;
        g.field = u"g"_s;
        g.keepTogether = true;
        s.group = g;
        tpl.sections << s;
        const auto built = build(tpl, t.database->readOnlyConnection(), QDate(2026, 1, 1));
        QVERIFY2(built, qPrintable(built ? QString() : buildFaultText(built.error(), u"x.rpt"_s)));
        // A reference to the pointer held inside built, so built has to outlive each use of doc.
        const std::unique_ptr<Document> &doc = *built;
        QVERIFY(doc->pageCount() > 2);
        QList<int> printed, expected;
        for (const Page &page : doc->pages)
            for (const Item &item : page.items)
                if (item.kind == ItemKind::Row)
                    printed << item.index;
        for (int i = 0; i < 300; ++i)
            expected << i;
        // Comparing the two lists in order finds a row that is missing, printed twice or out of
        // place; a mere count would miss the last case, or a loss hidden by a repeat.
        QCOMPARE(printed, expected);
    }

    void renderingNeverWritesTheDiary()
    {
        TestContext t;
        fill(t);
        // Closed before the first hash, as before the second, so that both are taken from the file
        // with no connection open to it.
        t.database->close();
        // Opens the file afresh on each call, so the second hash comes from what is on disk by
        // then.
        auto hash = [&] {
            QFile f(t.diaryPath());
            f.open(QIODevice::ReadOnly);
            return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        };
        const QByteArray before = hash();
        // One comparison covers the templates together: a changed hash shows that something was
        // written, but not by which template. Each rendering must also succeed, since a report
        // that stopped early would prove nothing.
        for (const QString &name : templateNames()) {
            QString error;
            QVERIFY2(render(t, name, &error), qPrintable(error));
        }
        t.database->close();
        QCOMPARE(hash(), before);
    }
};

QTEST_MAIN(ReportEngineTest)
#include "report_test.moc"
