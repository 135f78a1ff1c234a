// The Jet reader on damaged files. The reading itself runs in the child process
// spurwerk-jetread with a time limit; what is fuzzed here is that the parent always
// comes back with tables or a German message, never a crash or a hang.
#include "data/jetimport.h"

#include <QFile>
#include <unistd.h>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = u"/tmp/spurwerk-fuzz-%1.mdb"_s.arg(getpid());
    static const bool reader = (JetImport::setReaderProgram(QString::fromUtf8(SPURWERK_JETREAD)), true);
    (void)reader;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    const JetFile read = JetImport::read(path, {u"Table1"_s, u"Table3"_s, u"Table4"_s}, 5000);
    if (!read && read.error().path.isEmpty()) // every failure names the file
        __builtin_trap();
    return 0;
}
