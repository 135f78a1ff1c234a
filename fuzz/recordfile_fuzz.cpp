// Files of fixed-length records, of any length and content: the body-mass file (.bmi,
// 101 bytes: date 0/10, weight 30/3, height 33/3, rating 36/35, result 71/30) and the
// biorhythm file (.bio, 8 bytes: the birth date). Read as the calculators read them:
// the first record, its fields decoded from Windows-1252, then the numbers and dates
// the windows take from the boxes. (The windows themselves are driven by the monkey test.)
#include "core/recordfile.h"
#include "core/regional.h"
#include "fuzzinput.h"

#include <QFile>
#include <QStringDecoder>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString field(const QByteArray &record, int offset, int width)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(record.mid(offset, width));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = u"/tmp/spurwerk-fuzz-%1.rec"_s.arg(getpid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    const QDate today(1999, 9, 8);
    for (const int length : {101, 8}) {
        const auto record = recordfile::readFirst(path, length);
        if (record && record->size() != length)
            __builtin_trap();
        if (!record && int(size) >= length)
            __builtin_trap();
        if (!record)
            continue;
        if (length == 8) {
            regional::readDate(field(*record, 0, 8), today);
            continue;
        }
        regional::readDate(field(*record, 0, 10), today);
        const double weight = regional::leadingNumber(field(*record, 30, 3));
        const double height = regional::leadingNumber(field(*record, 33, 3));
        if (height != 0)
            regional::formatNumber(weight / (height / 100 * height / 100), u"##.0"_s);
        field(*record, 36, 35);
        field(*record, 71, 30);
    }
    return 0;
}
