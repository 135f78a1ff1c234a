// The GPX and TCX readers on any text, the samples of the points and their stored form.
#include "core/importedride.h"
#include "core/trackfile.h"
#include "recordingcheck.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const FileActivities read = trackfile::readXml(bytes);
    fuzzcheck::storedFormHolds(rowsOf(u"f.gpx"_s, read, QTimeZone::utc()));
    return 0;
}
