// The GPX and TCX readers on any text.
#include "core/importedride.h"
#include "core/trackfile.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const FileActivities read = trackfile::readXml(bytes);
    rowsOf(QStringLiteral("f.gpx"), read, QTimeZone::utc());
    return 0;
}
