#include "app/backup.h"

#include "core/regional.h"
#include "data/database.h"
#include "data/diarycopy.h"
#include "data/readlock.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString folderPath = u"C:\\Spur\\sik"_s;

} // namespace

namespace backup {

QString baseName(const QDate &today)
{
    const QString d = regional::shortDate(today);
    return u"SW"_s + d.right(2) + d.left(2) + d.mid(3, 2);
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
        if (!diarycopy::copy(source, paths.resolve(folderPath), name))
            return;
    }
    if (paths.matchingFiles(u"C:\\Spur\\sik\\*.mdb"_s).isEmpty()) {
        if (!diarycopy::copy(source, paths.resolve(folderPath), name))
            return;
    }
    if (paths.folderName(u"c:\\Spur\\sik"_s) == u"sik"_s) {
        // The older copies go only once the new one is complete under its own name; only the
        // backup's own copies go: another file there is not ours to delete.
        const QString folder = paths.resolve(u"c:\\Spur\\sik"_s);
        if (!diarycopy::copy(source, folder, name))
            return;
        for (const QString &old : paths.matchingFiles(u"c:\\Spur\\sik\\SW*.mdb"_s)) {
            if (old != name && !QFile::remove(QDir(folder).filePath(old)))
                return;
        }
    }
    if (paths.folderName(folderPath) != u"sik"_s)
        return;
    const QString first = paths.matchingFiles(u"C:\\spur\\sik\\SW*.MDB"_s).value(0);
    ctx.dialogs.message(parent,
        u"Letzte Datensicherung in "_s + paths.shown(u"C:\\Spur\\sik\\"_s + first) + u"\r\n\r\n"_s,
        u"Kopie der Datenbank..."_s, MsgButtons::Ok, MsgIcon::Information);
}
