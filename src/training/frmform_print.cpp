// The printed page of the window "Form": one landscape sheet with today's values, the
// state, the chart of the window's span and the definitions.

#include "core/regional.h"
#include "training/formchart.h"
#include "training/frmform.h"
#include "ui/appcontext.h"
#include "ui/formtexts.h"

#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace trainingload;

// Paints one sheet and returns what endDoc reports. The span comes from the window's chart, but
// the values are those of today, even if the span lies in the past.
bool printForm(AppContext &ctx, const FrmForm &window)
{
    Printer &printer = ctx.printer;
    const QDate today = ctx.today();
    const DayValues now = window.curve().at(today);
    const FormChart &chart = *window.chart();
    printer.beginJob(ctx.paths.resolve(u"C:\\Spur\\form.txt"_s));
    printer.setLandscape(true);
    printer.paintSheet([&](QPainter &p, double unit) {
        // One point is `unit` long on the device. Margins of 36 leave 770 by 523 points.
        const QSizeF sheet(842 * unit, 595 * unit); // A4 across, in points
        const double margin = 36 * unit;
        const QRectF page(margin, margin, sheet.width() - 2 * margin, sheet.height() - 2 * margin);
        QFont font(u"Arial"_s);
        const auto setSize = [&](double points, bool bold) {
            // Rounded to whole pixels and kept at 1 or more, as setPixelSize needs a positive
            // size: 7.5 points at a unit of 4 give 30.
            font.setPixelSize(std::max(1, int(std::lround(points * unit))));
            font.setBold(bold);
            p.setFont(font);
        };
        p.setPen(Qt::black);
        setSize(16, true);
        double y = page.top();
        // Each call moves y down, so the order of calls is the order on the page. The ascent is
        // added because drawText takes the baseline.
        const auto line = [&](const QString &text) {
            const QFontMetricsF fm(p.font(), p.device());
            p.drawText(QPointF(page.left(), y + fm.ascent()), text);
            y += fm.height() * 1.25;
        };
        line(u"Form am %1"_s.arg(regional::longDate(today)));
        setSize(12, true);
        line(u"%1     %2     %3"_s.arg(
            formtexts::fitness(now.fitness), formtexts::fatigue(now.fatigue), formtexts::form(now.form)));
        setSize(10, false);
        line(formtexts::stateLine(now.form, now.fitness));
        line(u"Zeitraum %1 bis %2"_s.arg(regional::shortDate(chart.from()), regional::shortDate(chart.to())));
        const QString definitions = formtexts::definitions();
        setSize(7.5, false);
        const QRectF help = p.boundingRect(
            QRectF(page.left(), 0, page.width(), page.height()), Qt::TextWordWrap, definitions);
        const QRectF helpRect(page.left(), page.bottom() - help.height(), page.width(), help.height());
        p.drawText(helpRect, Qt::TextWordWrap, definitions);
        // The definitions were measured first and stand on the bottom margin; the chart fills the
        // rest, from 6 points below the text to 8 above them.
        const QRectF chartRect(page.left(), y + 6 * unit, page.width(), helpRect.top() - y - 14 * unit);
        chart.paint(p, chartRect, unit * 0.75);
    });
    return printer.endDoc();
}
