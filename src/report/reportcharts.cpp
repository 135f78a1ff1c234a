// The charts of a chart section: the rows read into bars, one value axis for all of them.

#include "report/reportengine.h"

#include "core/regional.h"

#include <QMap>
#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Appends the section's charts and leaves their axis to shareAxis. The field indexes are used
// unchecked, because resolveFields has already refused a section that lacks the category or a
// series field.
void addCharts(Document &d, int s)
{
    const Chart &chart = *d.tpl.sections[s].chart;
    const Table &table = d.tables[s];
    const int category = table.indexOf(chart.category);
    QList<int> series;
    for (const Series &x : chart.series)
        series << table.indexOf(x.field);
    // A value that does not read as a number counts as 0, so each series keeps one value per
    // category.
    auto value = [&](const QVariantList &row, int i) { return numberOf(row[series[i]]).value_or(0); };

    if (chart.byYear) {
        // One chart per year, its twelve months in order, months without rides at 0.
        QMap<int, ChartData> years;
        for (const QVariantList &row : table.rows) {
            const QDate date = dateOf(row[category]);
            if (!date.isValid())
                continue;
            ChartData &data = years[date.year()];
            // An empty category list marks a year met for the first time; its twelve slots must
            // exist before the sums below index them.
            if (data.categories.isEmpty()) {
                for (int month = 1; month <= 12; ++month)
                    data.categories << regional::monthName(month).left(3);
                data.values = QList<QList<double>>(series.size(), QList<double>(12, 0.0));
                data.title = QString(chart.title).replace(u"{group}"_s, QString::number(date.year()));
                data.section = s;
            }
            for (int i = 0; i < series.size(); ++i)
                data.values[i][date.month() - 1] += value(row, i);
        }
        for (const ChartData &data : std::as_const(years))
            d.charts << data;
        return;
    }
    ChartData data;
    data.title = chart.title;
    data.section = s;
    data.values = QList<QList<double>>(series.size());
    // With `last` at 12 and 30 rows the chart starts at row 18; with 8 rows it starts at 0.
    const qsizetype first = chart.last > 0 ? std::max<qsizetype>(0, table.rows.size() - chart.last) : 0;
    for (qsizetype r = first; r < table.rows.size(); ++r) {
        const QVariantList &row = table.rows[r];
        data.categories << formatValue(row[category], chart.categoryFormat);
        for (int i = 0; i < series.size(); ++i)
            data.values[i] << value(row, i);
    }
    // Without rows nothing is appended, which is how layoutChart knows to print the empty text.
    if (!data.categories.isEmpty())
        d.charts << data;
}

// 1, 2, 2.5 or 5 times a power of ten, at least `rough`.
double niceStep(double rough)
{
    // A rough step of 26 has the power 10; 10, 20 and 25 fall short, so 50 is returned. The
    // logarithm needs `rough` above 0.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (f * power >= rough - 1e-12)
            return f * power;
    return 10 * power;
}

// One value axis for all charts of a section: its top over the tallest bar of any of them.
void shareAxis(QList<ChartData> &charts, qsizetype from, bool stacked)
{
    double top = 0;
    for (qsizetype c = from; c < charts.size(); ++c) {
        const ChartData &data = charts[c];
        for (qsizetype j = 0; j < data.categories.size(); ++j) {
            double stack = 0;
            for (const QList<double> &series : data.values) {
                top = std::max(top, series.value(j));
                stack += std::max(0.0, series.value(j));
            }
            if (stacked)
                top = std::max(top, stack);
        }
    }
    // Aims at about five steps: a top of 130 gives a step of 50, three ticks and an axis up to
    // 150. Without a positive value the axis is one step of 0.2, never of zero height.
    const double step = niceStep(top > 0 ? top / 5 : 0.2);
    // The tiny subtraction keeps rounding noise in the division from adding a tick.
    const int ticks = std::max(1, int(std::ceil(top / step - 1e-9)));
    for (qsizetype c = from; c < charts.size(); ++c) {
        charts[c].axisStep = step;
        charts[c].axisTop = ticks * step;
    }
}

} // namespace

void buildCharts(Document &doc, int section)
{
    // Charts of earlier sections lie before this index and keep their own axis.
    const qsizetype before = doc.charts.size();
    addCharts(doc, section);
    shareAxis(doc.charts, before, doc.tpl.sections[section].chart->stacked);
}

} // namespace report
