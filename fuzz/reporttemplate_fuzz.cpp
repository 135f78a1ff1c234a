// Report templates (*.rpt, JSON) as they may lie beside the program, edited by hand:
// parsed, and their queries and number formats put through the readers they reach.
#include "core/jetsql.h"
#include "core/regional.h"
#include "core/reportformat.h"
#include "core/reporttemplate.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto parsed = report::parseTemplate(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!parsed)
        return 0;
    for (const report::Parameter &p : parsed->parameters)
        jetsql::toSqlite(p.query);
    for (const report::Section &s : parsed->sections) {
        if (!s.query.isEmpty())
            jetsql::toSqlite(s.query);
        // Each column's format on the kinds of values a diary holds.
        static const QVariantList values = {QVariant(), 0.0, -0.5, 72.25, 1e15, 1e308, u"1999-09-08"_s,
            u"1999-09"_s, u"1999-09-08 12:30:00"_s, u"72,5"_s, u"Ötztal"_s, QString()};
        for (const report::Column &c : s.columns) {
            for (const QVariant &v : values) {
                report::formatValue(v, c.format);
                report::numberOf(v);
                report::dateOf(v);
            }
        }
        if (s.totals)
            for (const report::SummaryCell &cell : s.totals->cells)
                report::formatValue(1234.5, cell.format);
    }
    return 0;
}
