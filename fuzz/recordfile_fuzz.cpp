// Files of fixed-length records: the body-mass file (.bmi, 101 bytes) and the
// biorhythm file (.bio, 8 bytes), of any length and content.
#include "fuzzinput.h"
#include "platform/recordfile.h"

#include <QFile>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/spurwerk-fuzz-%1.rec").arg(getpid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    for (const int length : {101, 8}) {
        const auto record = recordfile::readFirst(path, length);
        if (record && record->size() != length)
            __builtin_trap();
        if (!record && int(size) >= length)
            __builtin_trap();
    }
    return 0;
}
