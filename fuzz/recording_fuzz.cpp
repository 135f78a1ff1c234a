// The stored form of a recording and of its figures on any bytes: a damaged blob in the
// diary is refused as Damaged, never read past its end.
#include "core/recording.h"
#include "core/ridefigures.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const Result<Recording> r = recording::decode(bytes))
        ridefigures::of(*r);
    // The same bytes behind the header, so that the fuzzer reaches the body through zlib.
    recording::decode(QByteArray("SPW1") + qCompress(bytes));
    ridefigures::fromJson(bytes);
    return 0;
}
