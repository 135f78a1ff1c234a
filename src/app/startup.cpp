#include "app/startup.h"

#include "data/database.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace startup {

void prepareDataFolder(AppContext &ctx)
{
    QDir().mkpath(ctx.paths.dataDir());
    ctx.database.createIfMissing();
    const QString picture = ctx.paths.resolve(u"c:\\spur\\übersich.bmp"_s);
    if (!QFileInfo::exists(picture))
        pictures::overviewBackground(QSize(twips(6480), twips(7152))).save(picture, "BMP");
}

QString alreadyOpenMessage(const QString &diaryPath)
{
    return u"Spurwerk ist mit der Datenbank %1 schon geöffnet.\r\n"
           "Dieses Fenster zeigt sie nur zum Lesen an: Änderungen bitte im schon geöffneten Spurwerk eingeben."_s
               .arg(QDir::toNativeSeparators(diaryPath));
}

} // namespace startup
