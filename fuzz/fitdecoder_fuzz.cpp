// The FIT decoder on any bytes: chained files, definitions, compressed time stamps, the
// samples of the records and their stored form.
// Most mutations break a CRC; a second round mends header and CRCs first, so that
// the messages behind them are reached too.
#include "core/fitdecoder.h"
#include "core/importedride.h"
#include "recordingcheck.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace {

void decode(const QByteArray &bytes)
{
    const FileActivities read = fit::decode(bytes);
    // The rides made from what was read must be well-formed too.
    fuzzcheck::storedFormHolds(rowsOf(u"f.fit"_s, read, QTimeZone::utc()));
}

QByteArray mended(const QByteArray &in)
{
    const int headerSize = in.size() > 0 && in[0] == 14 ? 14 : 12;
    if (in.size() < headerSize)
        return {};
    QByteArray out = in;
    out[0] = char(headerSize);
    const quint32 dataSize = quint32(in.size() - headerSize);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = char(dataSize >> (8 * i));
    out.replace(8, 4, ".FIT", 4);
    if (headerSize == 14) {
        const quint16 crc = fit::crc16(out.constData(), 12);
        out[12] = char(crc & 0xFF);
        out[13] = char(crc >> 8);
    }
    const quint16 crc = fit::crc16(out.constData(), out.size());
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    decode(bytes);
    decode(mended(bytes));
    return 0;
}
