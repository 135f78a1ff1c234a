#include "app/backup.h"

#include "core/regional.h"
#include "data/database.h"
#include "data/readlock.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"

#include <QDir>
#include <QFile>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString folderPath = u"C:\\Spur\\sik"_s;

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

backup::SyncCall systemSync()
{
#ifdef Q_OS_UNIX
    return ::fsync;
#elif defined(Q_OS_WIN)
    return ::_commit;
#else
    return [](int) { return 0; };
#endif
}

bool syncToDisk(QFile &file, backup::SyncCall sync)
{
    if (!file.flush())
        return false;
    return sync(file.handle()) == 0;
}

// A rename is only durable once the folder's entry is on disk too.
void syncFolder(const QString &folder, backup::SyncCall sync)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        sync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
    Q_UNUSED(sync);
#endif
}

bool copyContents(const QString &source, QFile &out)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return in.error() == QFileDevice::NoError;
}

} // namespace

namespace backup {

QString baseName(const QDate &today)
{
    const QString d = regional::shortDate(today);
    return u"SW"_s + d.right(2) + d.left(2) + d.mid(3, 2);
}

bool safeCopy(const QString &source, const QString &folder, const QString &name, SyncCall sync)
{
    if (!sync)
        sync = systemSync();
    // The temporary name does not match *.mdb, so no look-up ever takes it for a copy.
    const QString temp = QDir(folder).filePath(name + u".tmp"_s);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = copyContents(source, out) && syncToDisk(out, sync);
    out.close();
    std::error_code ec;
    if (written && out.error() == QFileDevice::NoError)
        std::filesystem::rename(fsPath(temp), fsPath(QDir(folder).filePath(name)), ec);
    if (!written || out.error() != QFileDevice::NoError || ec) {
        QFile::remove(temp);
        return false;
    }
    syncFolder(folder, sync);
    return true;
}

} // namespace backup

void mnuSikKopie_Click(AppContext &ctx, bool dbOpened, QWidget *parent)
{
    if (dbOpened) {
        ctx.dialogs.message(parent,
            u"Die Datenbank wurde bereits geöffnet\r\nbitte starte Spurwerk neu!\r\n"_s,
            u"Kopie der Datenbank"_s, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // No connection of ours may hold the file while it is copied (the export leaves one open).
    ctx.database.close();
    const Paths &paths = ctx.paths;
    const QString source = paths.resolve(u"C:\\Spur\\spur.mdb"_s);
    const QString name = backup::baseName(ctx.today()) + u".mdb"_s;
    const ReadLock lock(source);
    if (lock.busy()) {
        ctx.dialogs.message(parent, diary::failureText(diary::Failure::Busy, source), Dialogs::appTitle(),
            MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }

    if (!paths.folderName(folderPath)) {
        if (!QDir().mkdir(paths.resolve(u"c:\\Spur\\sik"_s)))
            return;
        if (!backup::safeCopy(source, paths.resolve(folderPath), name))
            return;
    }
    if (paths.matchingFiles(u"C:\\Spur\\sik\\*.mdb"_s).isEmpty()) {
        if (!backup::safeCopy(source, paths.resolve(folderPath), name))
            return;
    }
    if (paths.folderName(u"c:\\Spur\\sik"_s) == u"sik"_s) {
        // The older copies go only once the new one is complete under its own name.
        const QString folder = paths.resolve(u"c:\\Spur\\sik"_s);
        if (!backup::safeCopy(source, folder, name))
            return;
        for (const QString &old : paths.matchingFiles(u"c:\\Spur\\sik\\*.mdb"_s)) {
            if (old != name && !QFile::remove(QDir(folder).filePath(old)))
                return;
        }
    }
    if (paths.folderName(folderPath) != u"sik"_s)
        return;
    const QString first = paths.matchingFiles(u"C:\\spur\\sik\\*.MDB"_s).value(0);
    ctx.dialogs.message(parent,
        u"Letzte Datensicherung in "_s + paths.shown(u"C:\\Spur\\sik\\"_s + first) + u"\r\n\r\n"_s,
        u"Kopie der Datenbank..."_s, MsgButtons::Ok, MsgIcon::Information);
}
