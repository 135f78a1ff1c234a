// spurwerk-jetread FILE TABLE...: reads the named tables of an old Jet diary and writes
// them to standard output as one stream (data/jetstream.h). Spurwerk starts it as a child
// process with a time limit, so a damaged file can neither crash nor hang the program.

#include "jetread/jetreader.h"

#include <QCoreApplication>
#include <QStringList>

#include <clocale>
#include <cstdio>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define write _write
#define close _close
#define open _open
static const char *const nullDevice = "NUL";
#else
#include <unistd.h>
static const char *const nullDevice = "/dev/null";
#endif

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // libmdb writes a decimal with the C library's printf family: keep its point a point.
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: spurwerk-jetread FILE TABLE...\n", stderr);
        return 1;
    }
    // libmdb writes its complaints to standard output too: the stream gets a handle of its
    // own, and everything else written there goes nowhere.
    std::fflush(stdout);
    const int out = dup(1);
    const int devNull = open(nullDevice, O_WRONLY);
    if (out < 0 || devNull < 0 || dup2(devNull, 1) < 0)
        return 2;
#ifdef _WIN32
    _setmode(out, _O_BINARY);
#endif
    const QByteArray stream = jetstream::encode(jetreader::read(args.at(1), args.mid(2)));
    qsizetype sent = 0;
    while (sent < stream.size()) {
        const auto n = write(out, stream.constData() + sent, unsigned(stream.size() - sent));
        if (n <= 0)
            return 2;
        sent += n;
    }
    close(out);
    return 0;
}
