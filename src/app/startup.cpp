/*
 * Sets up the data folder, brings an older diary up to the current schema, recalculates outdated
 * ride figures in the background and words the messages for a diary opened only for reading.
 * Upgrade and recalculation both stop early unless the database is open without trouble and
 * writable. The recalculation is a chain of zero-delay timers on the event loop, and its progress
 * sits in a variable shared with refreshText.
 */
#include "app/startup.h"

#include "data/database.h"
#include "data/diaryevents.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"
#include "data/rideimport.h"
#include "ui/failuretext.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace startup {

// Can run at each start: the picture is drawn only where none exists, so one the user has replaced
// stays.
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
    // Other problems give no text here, and the upgrade is not tried on such a diary.
    if (problem != diary::Failure::None)
        return {};
    const Result<QString> copy = diaryschema::upgradeOnOpen(ctx.database);
    // The failure text may span several lines; its breaks become spaces because the caller shows a
    // single line.
    if (!copy)
        return u"Die Datenbank konnte nicht auf den neuen Stand gebracht werden: %1"_s.arg(
            diary::failureText(copy.error(), ctx.database.path()).replace(u"\r\n"_s, u" "_s));
    // An empty path means that no upgrade was needed; otherwise it names the copy of the previous
    // diary.
    if (copy->isEmpty())
        return {};
    return u"Die Datenbank wurde auf Version %1 gebracht; die vorige liegt in %2."_s.arg(
        QString::number(diaryschema::currentVersion), QDir::toNativeSeparators(*copy));
}

namespace {
struct Refresh
{
    qsizetype done = 0;
    qsizetype total = 0;
};
Refresh refresh; // the one refresh of the running program
} // namespace

// Empty before the first refresh, and again once done reaches total.
QString refreshText()
{
    if (refresh.total == 0 || refresh.done >= refresh.total)
        return {};
    return u"Kennzahlen und Bestleistungen: %1 von %2 Fahrten neu berechnet"_s.arg(
        QString::number(refresh.done), QString::number(refresh.total));
}

// Returns at once; the work follows in later turns of the event loop, so `ctx` must outlive them.
// Where there is nothing to do, neither callback is called.
void refreshFigures(
    AppContext &ctx, QObject *owner, std::function<void(int)> done, std::function<void()> progress)
{
    if (ctx.database.state() != Database::State::Ok || ctx.database.isReadOnly()
        || ctx.database.problem() != diary::Failure::None)
        return;
    const Result<QList<qint64>> stale = RecordingStore(ctx.database).staleFigures();
    if (!stale || stale->isEmpty())
        return;
    struct Job
    {
        QList<qint64> rides;
        qsizetype next = 0;
        int worked = 0;
    };
    // The timer gets a copy of the step function each turn, so position and count must live in
    // this shared job and not in the function itself.
    auto job = std::make_shared<Job>(Job {*stale});
    auto step = std::make_shared<std::function<void()>>();
    refresh = Refresh {0, job->rides.size()};
    *step = [&ctx, owner, job, step, done = std::move(done), progress = std::move(progress)] {
        refresh.done = job->next;
        // With 60 rides this reports at 0, 25 and 50, and the last turn reports once more.
        if (progress && job->next % 25 == 0)
            progress();
        // The position moves on even when a ride fails, so a bad ride is not retried and the chain
        // ends.
        if (job->next < job->rides.size()) {
            // A ride that cannot be worked on now keeps its figures until the next start.
            if (const Result<bool> worked = rideimport::refigure(ctx.database, job->rides[job->next++]);
                worked && *worked)
                ++job->worked;
            // With `owner` as context, Qt drops the pending turn if the owner is destroyed.
            QTimer::singleShot(0, owner, *step);
            return;
        }
        if (progress)
            progress();
        if (job->worked > 0)
            Q_EMIT ctx.database.events().ridesChanged({});
        if (done)
            done(job->worked);
        *step = nullptr; // the job no longer holds itself
    };
    QTimer::singleShot(0, owner, *step);
}

QString alreadyOpenMessage(const QString &diaryPath)
{
    return u"Spurwerk ist mit der Datenbank %1 schon geöffnet.\r\n"
           "Dieses Fenster zeigt sie nur zum Lesen an: Änderungen bitte im schon geöffneten Spurwerk eingeben."_s
               .arg(QDir::toNativeSeparators(diaryPath));
}

QString readOnlyFolderMessage(const QString &diaryPath)
{
    return u"Der Ordner %1 ist schreibgeschützt.\r\n"
           "Spurwerk zeigt die Datenbank nur zum Lesen an. Sobald der Ordner wieder beschreibbar ist, "
           "wird wieder gespeichert, ohne Neustart."_s.arg(
               QDir::toNativeSeparators(QFileInfo(diaryPath).absolutePath()));
}

} // namespace startup
