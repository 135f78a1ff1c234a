#include "data/diarycopy.h"

#include "data/database.h"
#include "data/failure.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <filesystem>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Plain file descriptors rather than QFile: a failed step leaves its errno, which tells a
// full disk from a refused write.
int openFile(const QString &path, bool forWriting)
{
#ifdef Q_OS_WIN
    const int flags = forWriting ? _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY : _O_RDONLY | _O_BINARY;
    return ::_wopen(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), flags,
        _S_IREAD | _S_IWRITE);
#else
    const int flags = forWriting ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC : O_RDONLY | O_CLOEXEC;
    return ::open(QFile::encodeName(path).constData(), flags, 0666);
#endif
}

qint64 readSome(int fd, char *data, qint64 size)
{
#ifdef Q_OS_WIN
    return ::_read(fd, data, unsigned(size));
#else
    return ::read(fd, data, size_t(size));
#endif
}

qint64 writeSome(int fd, const char *data, qint64 size)
{
#ifdef Q_OS_WIN
    return ::_write(fd, data, unsigned(size));
#else
    return ::write(fd, data, size_t(size));
#endif
}

int closeFile(int fd)
{
#ifdef Q_OS_WIN
    return ::_close(fd);
#else
    return ::close(fd);
#endif
}

diarycopy::SyncCall systemSync()
{
#ifdef Q_OS_WIN
    return ::_commit;
#else
    return ::fsync;
#endif
}

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

diary::Failure kindOf(const std::error_code &error)
{
    return diary::failureOfErrno(error.default_error_condition().value());
}

// The last failure's kind; errno is cleared before each step, so a step that fails without
// setting it counts as Other.
diary::Failure lastFailure()
{
    return diary::failureOfErrno(errno);
}

Result<void> copyBytes(int in, int out)
{
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        errno = 0;
        const qint64 got = readSome(in, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(lastFailure());
        if (got == 0)
            return {};
        for (qint64 done = 0; done < got;) {
            errno = 0;
            const qint64 put = writeSome(out, chunk.constData() + done, got - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return fail(lastFailure());
            done += put;
        }
    }
}

// The copy under its temporary name, on the disk when this returns without a failure.
Result<void> writeSynced(const QString &source, const QString &temp, diarycopy::SyncCall sync)
{
    errno = 0;
    const int in = openFile(source, false);
    if (in < 0)
        return fail(lastFailure());
    errno = 0;
    const int out = openFile(temp, true);
    if (out < 0) {
        const diary::Failure kind = lastFailure();
        closeFile(in);
        return fail(kind);
    }
    Result<void> done = copyBytes(in, out);
    if (done) {
        errno = 0;
        if (sync(out) != 0)
            done = fail(lastFailure());
    }
    closeFile(in);
    errno = 0;
    if (closeFile(out) != 0 && done)
        done = fail(lastFailure());
    return done;
}

// A rename is durable only once the folder's entry is on disk too. It has happened by then
// and cannot be taken back, so a failure here is not reported.
void syncFolder(const QString &folder, diarycopy::SyncCall sync)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        sync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
    Q_UNUSED(sync);
#endif
}

} // namespace

namespace diarycopy {

Result<QString> copy(const QString &source, const QString &folder, const QString &name,
    const BeforeRename &beforeRename, SyncCall sync)
{
    if (!sync)
        sync = systemSync();
    std::error_code error;
    std::filesystem::create_directories(fsPath(folder), error);
    if (error)
        return fail(kindOf(error));
    const QString target = QDir(folder).filePath(name);
    const QString temp = target + u".tmp"_s;
    Result<void> ready = writeSynced(source, temp, sync);
    if (ready && beforeRename)
        ready = beforeRename(temp);
    if (ready) {
        std::filesystem::rename(fsPath(temp), fsPath(target), error);
        if (error)
            ready = fail(kindOf(error));
    }
    if (!ready) {
        std::filesystem::remove(fsPath(temp), error);
        return fail(ready.error());
    }
    syncFolder(folder, sync);
    return target;
}

QString safetyFolder(const Database &diary)
{
    return diary.safetyFolder();
}

} // namespace diarycopy
