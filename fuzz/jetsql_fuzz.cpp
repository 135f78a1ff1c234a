// The old query dialect: record sources and query texts, with date literals.
#include "core/jetsql.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = fuzzinput::text(data, size);
    jetsql::toSqlite(source);
    jetsql::tableOf(source);
    jetsql::isTableName(source);
    jetsql::orderByOf(source);
    if (size >= 3) {
        const QDate date(1900 + data[0] * 2, data[1] % 13, data[2] % 32);
        if (date.isValid()) {
            jetsql::dateLiteral(date);
            jetsql::isoDate(date);
        }
    }
    return 0;
}
