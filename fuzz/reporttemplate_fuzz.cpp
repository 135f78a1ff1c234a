// Report templates (*.rpt, JSON) as they may lie beside the program, edited by hand:
// parsed, and their queries and number formats put through the readers they reach.
#include "app/reporttemplate.h"
#include "data/jetsql.h"
#include "platform/regional.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto parsed
        = report::parseTemplate(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    if (!parsed) {
        if (error.isEmpty())
            __builtin_trap(); // a refused template must say why
        return 0;
    }
    for (const report::Parameter &p : parsed->parameters)
        jetsql::toSqlite(p.query);
    for (const report::Section &s : parsed->sections) {
        if (!s.query.isEmpty())
            jetsql::toSqlite(s.query);
        for (const report::Column &c : s.columns)
            for (const double value : {0.0, -0.5, 72.25, 1e15})
                regional::formatNumber(value, c.format);
    }
    return 0;
}
