#include "app/backup.h"
#include "app/devicewatch.h"
#include "app/frmsikzurueck.h"
#include "app/frmuebersicht.h"
#include "app/logo.h"
#include "app/navigation.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/takeover.h"
#include "data/database.h"
#include "ui/pictures.h"

#include "ui/cursor.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/keyguard.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Spurwerk"_s);
    QApplication::setWindowIcon(pictures::appIcon());
    QGuiApplication::setDesktopFileName(u"de.spurwerk.Spurwerk"_s);
    installFontSubstitutions();
    installKeyGuard(app);
    installQtGerman();

    Paths paths(Paths::defaultDataDir(), Paths::runningProgramDir());
    Database database(paths.resolve(AppContext::diaryWindowsPath()));
    database.setBackupFolder(paths.resolve(u"C:\\Spur\\sik"_s));
    QtDialogs dialogs;
    QtPrinter printer;
    AppContext ctx {paths, database, dialogs, printer};
    // A second start on the same diary brings the running copy to the front; where that copy
    // does not answer, this one only reads, so two writers never work unaware of each other.
    SingleInstance instance(QFileInfo(database.path()).absolutePath());
    switch (instance.claim()) {
    case SingleInstance::Outcome::Sole:
        break;
    case SingleInstance::Outcome::RaisedOther:
        return 0;
    case SingleInstance::Outcome::AlreadyOpen:
        dialogs.message(nullptr, startup::alreadyOpenMessage(database.path()), Dialogs::appTitle(),
            MsgButtons::Ok, MsgIcon::Exclamation);
        database.setReadOnly(true);
        break;
    case SingleInstance::Outcome::FolderReadOnly:
        // SQLite opens the diary read-only by itself and for writing again once it may; the
        // lock is taken as soon as the folder takes it.
        dialogs.message(nullptr, startup::readOnlyFolderMessage(database.path()), Dialogs::appTitle(),
            MsgButtons::Ok, MsgIcon::Exclamation);
        break;
    }
    QTimer lockAgain;
    if (!instance.holdsLock() && !database.isReadOnly()) {
        QObject::connect(&lockAgain, &QTimer::timeout, [&] {
            if (instance.claimAgain())
                lockAgain.stop();
        });
        lockAgain.start(5000);
    }
    startup::prepareDataFolder(ctx);
    if (const QString line = startup::upgradeDiary(ctx); !line.isEmpty())
        qInfo().noquote() << line;
    // A diary of the old program at the diary path is offered for take-over first.
    takeover::offerTakeOver(ctx, nullptr);

    std::unique_ptr<FrmUebersicht> overview;
    auto *logo = new Logo;
    logo->setAttribute(Qt::WA_DeleteOnClose);
    logo->showOverview = [&] {
        overview = std::make_unique<FrmUebersicht>(ctx);
        ctx.navigate = navigation::through(ctx, *overview);
        overview->startBackup = [&](bool dbOpened) { mnuSikKopie_Click(ctx, dbOpened, overview.get()); };
        overview->startRestore = [&](bool dbOpened) { mnuSikZurueck_Click(ctx, dbOpened, overview.get()); };
        overview->show();
        // Figures of rides stored by older rules are worked out again behind the overview.
        startup::refreshFigures(
            ctx, overview.get(),
            [](int rides) {
                qInfo().noquote() << u"Kennzahlen von %1 Fahrten nach den neuen Regeln berechnet."_s.arg(
                    rides);
            },
            [&] { overview->updateStatus(); });
        // New rides on a device plugged in or in a watched folder come up by themselves, from
        // the start on; a copy that only reads the diary leaves them to the one that writes.
        if (!database.isReadOnly()) {
            auto *watch = new DeviceWatch(database, DeviceWatch::defaultMountRoots(), overview.get());
            QTimer::singleShot(0, overview.get(), [&, watch] { overview->watchDevices(watch); });
        }
        instance.raise = [&] {
            overview->showNormal();
            overview->raise();
            overview->activateWindow();
        };
        logo->close();
        cursor::setBusy(false);
    };
    logo->show();
    const int result = app.exec();
    overview.reset();
    return result;
}
