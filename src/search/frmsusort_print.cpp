// "&Drucken" of the search window: the rides of the typed range as a print
// text with the window's totals, then printed with borders 8 and 10 mm.

#include "core/jetsql.h"
#include "core/printtext.h"
#include "core/regional.h"
#include "data/database.h"
#include "data/rowreader.h"
#include "search/flexgrid.h"
#include "search/frmsusort.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"
#include "ui/printfile.h"

#include <QLineEdit>
#include <QSqlError>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The number at the start of a statistics box, "," or "." as decimal mark.
double boxNumber(const QString &text)
{
    return regional::leadingNumber(QString(text).replace(u',', u'.'));
}

// With no rides there is no figure per ride; the line keeps its label.
QString perRide(double rides, const std::function<double()> &figure)
{
    return rides == 0 ? QString() : regional::formatNumber(figure(), u"###.00"_s);
}

} // namespace

void FrmSuSort::mnuDrucken_Click()
{
    const auto range = dateRange();
    if (!range) {
        m_ctx.dialogs.message(this,
            u"Bitte Start- und Enddatum als Datum eintippen (z.B.: 05.06.78).\r\n"
            "Es wurde nichts gedruckt."_s,
            Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    RowReader rows(
        m_ctx.database.readOnlyConnection(), jetsql::toSqlite(queryText(range->first, range->second)));
    const bool read = rows.isActive();

    PrintText out;
    out.at(1, u"Datum"_s)
        .at(15, u"Strecke"_s)
        .at(53, u"Art"_s)
        .at(63, u"KM"_s)
        .at(72, u"Minuten"_s)
        .endLine()
        .endLine();
    // Date, route, kind, km and minutes as the grid shows them, cut to their columns.
    QString cell;
    const auto field = [&](int column, FieldKind kind, qsizetype width = -1) {
        cell.clear();
        appendCellText(cell, rows, column, kind);
        if (width >= 0)
            cell.truncate(width);
        return cell;
    };
    while (read && rows.next()) {
        out.at(1, field(0, FieldKind::Date, 8))
            .at(15, field(1, FieldKind::Text, 27))
            .at(53, field(3, FieldKind::Text, 3))
            .at(63, field(2, FieldKind::Number))
            .at(72, field(4, FieldKind::Number))
            .endLine();
    }
    if (!read || rows.lastError().isValid()) {
        const diary::Failure failure = diary::failureOf(rows.lastError());
        m_ctx.dialogs.message(this,
            u"Die Trainingseinheiten konnten nicht gelesen werden.\r\n"_s
                + diary::failureText(
                    failure == diary::Failure::None ? diary::Failure::Other : failure, m_ctx.database.path())
                + u"\r\nEs wurde nichts gedruckt."_s,
            Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }

    const QString km = m_form.get<QLineEdit>(u"Text5"_s)->text();
    const QString hours = m_form.get<QLineEdit>(u"Text6"_s)->text();
    const QString rides = m_form.get<QLineEdit>(u"Text7"_s)->text();
    const QString speed = m_form.get<QLineEdit>(u"Text8"_s)->text();
    const double n = boxNumber(rides);
    out.endLine();
    out.text(u"Datum:       "_s).text(regional::shortDate(m_ctx.today())).zone().endLine();
    out.text(u"Gesamt:      "_s).text(hours).zone().text(km).endLine();
    out.text(u"Statistik:   "_s).text(speed).zone().text(rides).endLine();
    out.endLine();
    out.text(perRide(n, [&] { return boxNumber(km) / n; }) + u"  KM  pro Fahrt"_s).endLine();
    out.text(perRide(n, [&] { return boxNumber(hours) / n * 60; }) + u" Min pro Fahrt"_s).endLine();

    const QString path = m_ctx.paths.resolve(u"C:\\spur\\spur.txt"_s);
    if (!savePrintText(out, path, m_ctx.dialogs, this))
        return;
    printFile(m_ctx.printer, m_ctx.dialogs, this, path, 8, 10, 60);
}
