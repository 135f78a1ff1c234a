// The report engine's laid-out pages: every value whole, groups kept with their
// lines, one value axis per chart section, charts drawn once per size.

#include "reportfixture.h"

#include <QPageSize>
#include <QPainter>
#include <QTest>
#include <type_traits>

using namespace Qt::StringLiterals;

using namespace report;
using namespace reportfixture;

namespace {

static_assert(!std::is_copy_constructible_v<Document> && !std::is_move_constructible_v<Document>,
    "charts and items refer to the document's template by index");

// `count` rides from 1990 on, a few with the widest values a diary holds.
void addRides(TestContext &t, int count)
{
    t.exec({u"INSERT INTO [Rad Training] WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            u"WHERE i < "
            "%1) "
            "SELECT date('1990-01-01', '+' || (i * 21900 / %1) || ' days'), "
            "CASE i % 3 WHEN 0 THEN 'Rund um den Kirchberg' WHEN 1 THEN 'Hausrunde' ELSE 'Feldberg' END, "
            "CASE WHEN i % 4 = 0 THEN 'MTB' ELSE 'RR' END, "
            "CASE WHEN i % 997 = 0 THEN 999.9 ELSE 15 + (i * 7919 % 1500) / 10.0 END, "
            "CASE WHEN i % 991 = 0 THEN 1439 ELSE 30 + i % 300 END, 140 + i % 60, "
            "CASE WHEN i % 10 = 0 THEN 'Gegenwind' END FROM n"_s.arg(count)});
}

// Months of 1, 2, 3 ... rides in turn: group ends fall on every line of a page.
void addGrowingMonths(TestContext &t, int months)
{
    QStringList rows;
    for (int m = 0; m < months; ++m)
        for (int r = 0; r <= m; ++r)
            rows << u"('%1', 'Runde', 'RR', 20, 40, 150, NULL)"_s.arg(
                QDate(2000, 1, 1).addMonths(m).addDays(r % 28).toString(Qt::ISODate));
    t.exec({u"INSERT INTO [Rad Training] VALUES "_s + rows.join(u',')});
}

bool fitsIn(const QString &text, double points, bool bold, double width)
{
    return text.isEmpty() || textWidth(text, points, bold) + 2 * Metrics().cellPadding <= width + 0.01;
}

// Every header, cell, sum and label of a document's tables with the widths they were given;
// `printed` gets every text that is not empty.
QStringList cutTexts(const Document &doc, QStringList *printed = nullptr)
{
    QStringList cut;
    for (const Page &page : doc.pages)
        for (const Item &item : page.items) {
            const int s = item.section;
            const auto &spans = doc.columnSpans(s);
            const QList<Column> &columns = doc.tpl.sections[s].columns;
            auto check = [&](const QString &text, Type type, double width) {
                if (!fitsIn(text, doc.points(s, type), type.bold, width))
                    cut << text;
                if (printed && !text.isEmpty())
                    *printed << text;
            };
            switch (item.kind) {
            case ItemKind::ColumnHeader:
                for (int c = 0; c < columns.size(); ++c)
                    check(columns[c].header, headerType, spans[c].second);
                break;
            case ItemKind::Row:
                for (int c = 0; c < columns.size(); ++c)
                    check(doc.cellText(s, c, item.index), cellType, spans[c].second);
                break;
            case ItemKind::GroupFooter:
            case ItemKind::Totals: {
                const Type type = item.kind == ItemKind::Totals ? totalsType : footerType;
                int first = -1;
                for (int c = 0; c < item.cells.size(); ++c) {
                    check(item.cells[c], type, spans[c].second);
                    if (first < 0 && !item.cells[c].isEmpty())
                        first = c;
                }
                if (first > 0)
                    check(item.text, type, spans[first].first - spans[0].first);
                break;
            }
            default:
                break;
            }
        }
    return cut;
}

bool isHeading(ItemKind kind)
{
    return kind == ItemKind::Heading || kind == ItemKind::ColumnHeader || kind == ItemKind::GroupHeader;
}

} // namespace

class ReportLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noValueIsCut_data()
    {
        QTest::addColumn<int>("rides");
        QTest::addRow("10 rides") << 10;
        QTest::addRow("1 000 rides") << 1000;
        QTest::addRow("100 000 rides") << 100000;
    }
    void noValueIsCut()
    {
        QFETCH(int, rides);
        TestContext t;
        fill(t);
        addRides(t, rides);
        for (const QString &name : templateNames()) {
            QString error;
            const auto doc = render(t, name, &error);
            QVERIFY2(doc, qPrintable(name + u' ' + error));
            const QStringList cut = cutTexts(*doc);
            QVERIFY2(cut.isEmpty(), qPrintable(name + u": "_s + cut.mid(0, 5).join(u'|')));
            for (const auto &spans : doc->spans)
                if (!spans.isEmpty())
                    QVERIFY(spans.last().first + spans.last().second
                        <= doc->pageSize.width() - doc->metrics.margin + 0.01);
        }
    }

    void diaryTotalsInTensOfThousandsOfHours()
    {
        TestContext t;
        addRides(t, 100000);
        QString error;
        const auto doc = render(t, u"Tagebu.rpt"_s, &error);
        QVERIFY2(doc, qPrintable(error));
        const QString minutes = items(*doc, ItemKind::Totals).value(0).cells.value(5);
        QVERIFY2(minutes.size() >= 11, qPrintable(minutes)); // "275000:00 h" and more
        // The minutes column grew from its share of the line to hold it.
        const auto &spans = doc->columnSpans(0);
        double shares = 0;
        for (const Column &c : doc->tpl.sections[0].columns)
            shares += c.width;
        QVERIFY(spans[5].second > 9 / shares * (doc->pageSize.width() - 2 * doc->metrics.margin));
        QVERIFY(cutTexts(*doc).isEmpty());
    }

    // Templates of our own whose widths are tight: eight columns of long numbers cannot
    // share a portrait line at full size; a narrow number column beside a wide text
    // column is measured at both ends of its values, the negative one the widest, and at a
    // text that stands among its numbers; minutes and general numbers stay whole where a
    // note too long for the line is shortened; a group's sums and the totals are measured
    // with the values; a shorter text of letters wider than "W" can be the widest.
    void ownTemplatesFit_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("smallerType");
        QTest::addColumn<QStringList>("whole"); // printed, and not cut
        QTest::addColumn<QStringList>("shortened"); // free texts cut to their share of the line
        QByteArray eight
            = R"({"title": "x", "sections": [{"query": "SELECT 123456789012.5 AS a", "columns": [)";
        for (int i = 0; i < 8; ++i)
            eight += QByteArray(i ? "," : "") + R"({"field": "a", "header": "Spalte", "format": "0.0"})";
        eight += "]}]}";
        QTest::addRow("eight long numbers")
            << eight << true << QStringList {u"123456789012,5"_s} << QStringList();
        QTest::addRow("a narrow number beside a wide text")
            << QByteArray(R"({"title": "x", "sections": [{"query": "SELECT 5 AS n, 'Hausrunde' AS t )"
                          R"(UNION ALL SELECT 12.5, 'Feldberg' UNION ALL SELECT -12345.5, 'Wald'", )"
                          R"("columns": [{"field": "n", "header": "n", "format": "general", "width": 1}, )"
                          R"({"field": "t", "header": "Strecke", "width": 40}]}]})")
            << false << QStringList {u"-12345,5"_s} << QStringList();
        QTest::addRow("a text among the numbers, beside empty cells")
            << QByteArray(R"({"title": "x", "sections": [{"data": {"fields": ["p", "t"], "rows": [)"
                          R"([3, "Hausrunde"], [null, "Feldberg"], ["aufgegeben", "Wald"], [null, "Tal"]]}, )"
                          R"("columns": [{"field": "p", "header": "Pl.", "format": "0", "width": 1}, )"
                          R"({"field": "t", "header": "Rennen", "width": 40}]}]})")
            << false << QStringList {u"aufgegeben"_s} << QStringList();
        // The lowest and the highest value are found wherever they stand: in the first row,
        // after other values of their sign, or after other rows.
        QTest::addRow("the extremes in the first row and among others")
            << QByteArray(
                   R"({"title": "x", "sections": [{"data": {"fields": ["a", "b", "c", "d", "t"], "rows": [)"
                   R"([-12345.5, -1.5, 123456.5, 5, "Hausrunde"], [5, -12345.5, 5, 123456.5, "Feldberg"], )"
                   R"([12.5, 5, 12.5, 12.5, "Wald"]]}, "columns": [)"
                   R"({"field": "a", "header": "a", "format": "0.0", "width": 1}, )"
                   R"({"field": "b", "header": "b", "format": "0.0", "width": 1}, )"
                   R"({"field": "c", "header": "c", "format": "0.0", "width": 1}, )"
                   R"({"field": "d", "header": "d", "format": "0.0", "width": 1}, )"
                   R"({"field": "t", "header": "Strecke", "width": 40}]}]})")
            << false << QStringList {u"-12345,5"_s, u"123456,5"_s} << QStringList();
        // Each text is measured, not only the first: a narrower one before the widest.
        QTest::addRow("texts among the numbers, the widest last")
            << QByteArray(
                   R"({"title": "x", "sections": [{"data": {"fields": ["p", "t"], "rows": [)"
                   R"([null, "Hausrunde"], ["DNF", "Feldberg"], [3, "Wald"], ["disqualifiziert", "Tal"]]}, )"
                   R"("columns": [{"field": "p", "header": "Pl.", "format": "0", "width": 1}, )"
                   R"({"field": "t", "header": "Rennen", "width": 40}]}]})")
            << false << QStringList {u"disqualifiziert"_s} << QStringList();
        // A number in a column without format prints as the reports write numbers ("1000000"),
        // not in the short form a QVariant gives it ("1e+06").
        QTest::addRow("a whole million in a column without format")
            << QByteArray(
                   R"({"title": "x", "sections": [{"query": "SELECT 1000000.0 AS n, 'Hausrunde' AS t", )"
                   R"("columns": [{"field": "n", "header": "n", "width": 1}, )"
                   R"({"field": "t", "header": "Strecke", "width": 40}]}]})")
            << false << QStringList {u"1000000"_s} << QStringList();
        const QString note = u"Gegenwind, "_s.repeated(20).trimmed();
        QTest::addRow("minutes and a general number beside a note too long for the line")
            << uR"({"title": "x", "sections": [{"data": {"fields": ["d", "m", "g", "n"], "rows": [)"
               uR"(["2024-05-01", 123456789, -1234567.5, "%1"]]}, "columns": [)"
               uR"({"field": "d", "header": "Datum", "format": "date", "width": 20}, )"
               uR"({"field": "m", "header": "Std.", "format": "h:mm", "width": 1}, )"
               uR"({"field": "g", "header": "km", "format": "general", "width": 1}, )"
               uR"({"field": "n", "header": "Notizen", "width": 40}]}]})"_s.arg(note)
                   .toUtf8()
            << false << QStringList {u"2057613:09"_s, u"-1234567,5"_s} << QStringList {note};
        // A free text a little too long for the line keeps all its words in a smaller type.
        const double line = QPageSize(QPageSize::A4).size(QPageSize::Point).width() - 2 * Metrics().margin;
        QString words = u"Rad"_s;
        while (textWidth(words, cellType.points, cellType.bold) <= line)
            words += u" Rad"_s;
        QTest::addRow("a text a little too long for the line")
            << uR"({"title": "x", "sections": [{"data": {"fields": ["n"], "rows": [["%1"]]}, )"
               uR"("columns": [{"field": "n", "header": "Notizen", "width": 1}]}]})"_s.arg(words)
                   .toUtf8()
            << true << QStringList {words} << QStringList();
        // A number format of '#' is a number's as much as one of '0'.
        QTest::addRow("a number formatted with # beside a note too long for the line")
            << uR"({"title": "x", "sections": [{"data": {"fields": ["d", "n", "t"], "rows": [)"
               uR"(["2024-05-01", -1234567.5, "%1"]]}, "columns": [)"
               uR"({"field": "d", "header": "Datum", "format": "date", "width": 20}, )"
               uR"({"field": "n", "header": "km", "format": "##.0", "width": 1}, )"
               uR"({"field": "t", "header": "Notizen", "width": 40}]}]})"_s.arg(note)
                   .toUtf8()
            << false << QStringList {u"-1234567,5"_s} << QStringList {note};
        // The totals' label is wider than the narrow column before its value: that column
        // grows until the label fits.
        QTest::addRow("a label wider than the columns before its value")
            << QByteArray(R"({"title": "x", "sections": [{"data": {"fields": ["s", "km", "t"], "rows": [)"
                          R"(["A", 80, "Hausrunde"], ["B", 12.5, "Wald"]]}, "columns": [)"
                          R"({"field": "s", "header": "S", "width": 1}, )"
                          R"({"field": "km", "header": "km", "format": "0.0", "width": 1}, )"
                          R"({"field": "t", "header": "Strecke", "width": 40}], )"
                          R"("totals": {"label": "Gesamt über alle Strecken", "cells": [)"
                          R"({"column": "km", "aggregate": "sum", "format": "0.0"}]}}]})")
            << false << QStringList {u"Gesamt über alle Strecken"_s, u"92,5"_s} << QStringList();
        QTest::addRow("a group's sums and the totals wider than the values")
            << QByteArray(R"({"title": "x", "sections": [{"data": {"fields": ["s", "km", "min"], "rows": [)"
                          R"(["Feldberg", 80, 200], ["Hausrunde", 12.5, 40], ["Hausrunde", 20, 55]]}, )"
                          R"("columns": [{"field": "s", "header": "Strecke", "width": 40}, )"
                          R"({"field": "km", "header": "km", "format": "0.0", "width": 1}, )"
                          R"({"field": "min", "header": "Min.", "format": "0", "width": 1}], )"
                          R"("group": {"field": "s", "footer": {"label": "Summe {group}", "cells": [)"
                          R"({"column": "km", "aggregate": "sum", "format": "0.0", "prefix": "zusammen ", )"
                          R"("suffix": " km"}]}}, "totals": {"label": "Gesamt", "cells": [{"column": "min", )"
                          R"("aggregate": "sum", "format": "h:mm", "suffix": " Stunden"}]}}]})")
            << false << QStringList {u"zusammen 32,5 km"_s, u"4:55 Stunden"_s} << QStringList();
        // Twenty '@' are wider than twenty 'W' and an 'i', though shorter: a bound of one 'W' per
        // character would leave them unmeasured.
        const QString wide = QString(20, u'@');
        QTest::addRow("a shorter text of letters wider than W")
            << uR"({"title": "x", "sections": [{"data": {"fields": ["t", "n"], "rows": [["%1", "x"], )"
               uR"(["%2", "y"]]}, "columns": [{"field": "t", "header": "t", "width": 1}, )"
               uR"({"field": "n", "header": "n", "width": 40}]}]})"_s.arg(QString(20, u'W') + u'i', wide)
                   .toUtf8()
            << false << QStringList {wide} << QStringList();
    }
    void ownTemplatesFit()
    {
        QFETCH(QByteArray, json);
        const auto tpl = parseTemplate(json);
        QVERIFY2(tpl, qPrintable(tpl ? QString() : templateFaultText(tpl.error(), u"x.rpt"_s)));
        TestContext t;
        const auto built = build(*tpl, t.database->readOnlyConnection(), QDate(2026, 12, 15));
        QVERIFY2(built, qPrintable(built ? QString() : buildFaultText(built.error(), u"x.rpt"_s)));
        const std::unique_ptr<Document> &doc = *built;
        QTEST(doc->typeScale[0] < 1, "smallerType");
        QStringList printed;
        QTEST(cutTexts(*doc, &printed), "shortened");
        QFETCH(QStringList, whole);
        for (const QString &text : whole)
            QVERIFY2(printed.contains(text), qPrintable(text + u" is not printed"_s));
    }

    void groupsKeepTheirLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("months");
        QTest::addColumn<bool>("continues"); // some group goes on over a page break
        QTest::addRow("diary, months of 1 to 70 rides") << "Tagebu.rpt" << 70 << true;
        QTest::addRow("km per year, kept together") << "KMg.rpt" << 400 << false;
        QTest::addRow("hours per year, kept together") << "Ming.rpt" << 400 << false;
    }
    void groupsKeepTheirLines()
    {
        QFETCH(QString, name);
        QFETCH(int, months);
        TestContext t;
        if (name == u"Tagebu.rpt"_s)
            addGrowingMonths(t, months);
        else
            addRides(t, months * 10);
        QString error;
        const auto doc = render(t, name, &error);
        QVERIFY2(doc, qPrintable(error));
        QVERIFY(doc->pageCount() > 5);
        QString group; // the heading of the group the lines belong to
        int continued = 0;
        for (int p = 0; p < doc->pageCount(); ++p) {
            const QList<Item> &page = doc->pages[p].items;
            const QString where = u"page %1"_s.arg(p + 1);
            QVERIFY2(!isHeading(page.last().kind), qPrintable(where + u" ends with a heading"_s));
            int i = 0;
            while (i < page.size() && isHeading(page[i].kind)) {
                if (page[i].kind == ItemKind::GroupHeader) {
                    if (page[i].text.endsWith(u" (Fortsetzung)"_s)) {
                        QCOMPARE(page[i].text, group + u" (Fortsetzung)"_s);
                        ++continued;
                    } else {
                        group = page[i].text;
                    }
                }
                ++i;
            }
            QVERIFY2(i < page.size(), qPrintable(where));
            QVERIFY2(page[i].kind != ItemKind::GroupFooter && page[i].kind != ItemKind::Totals,
                qPrintable(where + u" starts with "_s + page[i].text));
            // A page that goes on with a group names it first.
            if (p > 0 && page[i].kind == ItemKind::Row && page[i].section == 0)
                QVERIFY2(page[i - 1].kind == ItemKind::GroupHeader, qPrintable(where));
            for (; i < page.size(); ++i)
                if (page[i].kind == ItemKind::GroupHeader)
                    group = page[i].text;
        }
        QTEST(continued > 0, "continues");
    }

    void oneValueAxisForAllYears_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("rides"); // beside the small years of the fixture
        QTest::addColumn<double>("tallest");
        const QStringList bigYear {u"('2023-07-01', 'Alpen', 'RR', 950, 2400, NULL, NULL)"_s};
        QTest::addRow("km") << "KMg.rpt"
                            << "km" << bigYear << 950.0;
        QTest::addRow("hours") << "Ming.rpt"
                               << "Stunden" << bigYear << 40.0;
        // The bars of a month stand on each other: the axis reaches their sum.
        QTest::addRow("km, two kinds in one month")
            << "KMg.rpt"
            << "km"
            << QStringList {u"('2023-07-01', 'Alpen', 'RR', 600, 1200, NULL, NULL)"_s,
                   u"('2023-07-08', 'Wald', 'MTB', 500, 1500, NULL, NULL)"_s}
            << 1100.0;
    }
    void oneValueAxisForAllYears()
    {
        QFETCH(QString, name);
        QFETCH(QString, unit);
        TestContext t;
        fill(t);
        QFETCH(QStringList, rides);
        for (const QString &ride : rides)
            t.exec({u"INSERT INTO [Rad Training] VALUES "_s + ride});
        QString error;
        const auto doc = render(t, name, &error);
        QVERIFY2(doc, qPrintable(error));
        QCOMPARE(doc->charts.size(), 3);
        double tallest = 0;
        for (const ChartData &chart : doc->charts) {
            QCOMPARE(chart.axisTop, doc->charts[0].axisTop);
            QCOMPARE(chart.axisStep, doc->charts[0].axisStep);
            QCOMPARE(doc->chartOf(int(&chart - doc->charts.data())).axisTitle, unit);
            for (int month = 0; month < 12; ++month)
                tallest = std::max(tallest, chart.values[0][month] + chart.values[1][month]);
        }
        QTEST(tallest, "tallest");
        QVERIFY(doc->charts[0].axisTop >= tallest);
        QVERIFY(doc->charts[0].axisTop < tallest * 1.5);
    }

    void chartsAreDrawnOncePerSizeWithoutEvents()
    {
        TestContext t;
        fill(t);
        QString error;
        const auto doc = render(t, u"KMg.rpt"_s, &error);
        QVERIFY2(doc, qPrintable(error));
        const int page = doc->pageCount() - 1;
        QCOMPARE(items(*doc, ItemKind::Chart).size(), 2);

        // Painting must not deliver what waits in the application's queue.
        struct Receiver : QObject
        {
            int events = 0;
            bool event(QEvent *) override
            {
                ++events;
                return true;
            }
        } receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::LayoutRequest));
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        auto paint = [&](double scale) {
            QImage image((doc->pageSize * scale).toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            paintPage(painter, *doc, page, scale);
            return image;
        };
        const QImage first = paint(1.5);
        QCOMPARE(doc->chartRenders(), 2);
        QCOMPARE(paint(1.5), first);
        QCOMPARE(doc->chartRenders(), 2);
        paint(2);
        QCOMPARE(doc->chartRenders(), 4);
        QCOMPARE(receiver.events, 0);
        QCoreApplication::sendPostedEvents(&receiver);
        QCOMPARE(receiver.events, 2);
    }
};

QTEST_MAIN(ReportLayoutTest)
#include "reportlayout_test.moc"
