#include "app/startup.h"

#include "data/database.h"
#include "data/diaryschema.h"
#include "ui/failuretext.h"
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

QString upgradeDiary(AppContext &ctx)
{
    // A copy of the program that only reads leaves the upgrade to the one that writes.
    if (ctx.database.state() != Database::State::Ok || ctx.database.isReadOnly())
        return {};
    const diary::Failure problem = ctx.database.problem();
    if (problem == diary::Failure::Newer)
        return u"Die Datenbank stammt von einer neueren Spurwerk-Version und bleibt unverändert."_s;
    if (problem != diary::Failure::None)
        return {};
    const Result<QString> copy = diaryschema::upgradeOnOpen(ctx.database);
    if (!copy)
        return u"Die Datenbank konnte nicht auf den neuen Stand gebracht werden: %1"_s.arg(
            diary::failureText(copy.error(), ctx.database.path()).replace(u"\r\n"_s, u" "_s));
    if (copy->isEmpty())
        return {};
    return u"Die Datenbank wurde auf Version %1 gebracht; die vorige liegt in %2."_s.arg(
        QString::number(diaryschema::currentVersion), QDir::toNativeSeparators(*copy));
}

QString alreadyOpenMessage(const QString &diaryPath)
{
    return u"Spurwerk ist mit der Datenbank %1 schon geöffnet.\r\n"
           "Dieses Fenster zeigt sie nur zum Lesen an: Änderungen bitte im schon geöffneten Spurwerk eingeben."_s
               .arg(QDir::toNativeSeparators(diaryPath));
}

} // namespace startup
