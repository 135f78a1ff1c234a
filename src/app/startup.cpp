#include "app/startup.h"

#include "data/database.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QDir>
#include <QFileInfo>

namespace startup {

void prepareDataFolder(AppContext &ctx)
{
    QDir().mkpath(ctx.paths.dataDir());
    ctx.database.createIfMissing();
    const QString picture = ctx.paths.resolve(QStringLiteral("c:\\spur\\übersich.bmp"));
    if (!QFileInfo::exists(picture))
        pictures::overviewBackground(QSize(twips(6480), twips(7152))).save(picture, "BMP");
}

} // namespace startup
