// The FIT decoder on any bytes: chained files, definitions, compressed time stamps.
#include "core/fitdecoder.h"
#include "core/importedride.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const FileActivities read = fit::decode(bytes);
    // The rides made from what was read must be well-formed too.
    rowsOf(QStringLiteral("f.fit"), read, QTimeZone::utc());
    return 0;
}
