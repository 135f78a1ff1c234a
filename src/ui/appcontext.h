#pragma once
// Everything a window needs from outside, made once by main() (tests make their own);
// each window takes only the part it uses.

#include "core/paths.h"
#include "ui/dialogs.h"
#include "ui/printer.h"

#include <QDate>
#include <functional>

// Known here by name only: the widgets below the diary never open it themselves.
class Database;
class QWidget;

// What a window that never opens the diary gets (the calculators): paths, dialogs,
// the printer and the clock.
struct Services
{
    Paths paths;
    Dialogs &dialogs;
    Printer &printer;
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};

// The services with the diary, for the windows that read or write it.
struct AppContext : Services
{
    AppContext(Paths paths, Database &database, Dialogs &dialogs, Printer &printer)
        : Services {std::move(paths), dialogs, printer}
        , database(database)
    { }

    Database &database;

    // The ways to a ride that lie in another room than the window asking: main() fills them,
    // tests put recorders in their place. Rides are named by the rowid of "Rad Training";
    // `from` is the asking window. A way that opens a modal window returns once it is closed.
    struct Navigation
    {
        // The window of a ride's recording (from the browser and the search).
        std::function<void(qint64 rideId, QWidget *from)> openRecording = [](qint64, QWidget *) {};
        // The ride browser on that ride (from the calendar).
        std::function<void(qint64 rideId, QWidget *from)> browseRide = [](qint64, QWidget *) {};
        // The window for a new ride with `day` in its date box (from the calendar).
        std::function<void(const QDate &day, QWidget *from)> enterRide = [](const QDate &, QWidget *) {};
        // The window of a ride's recording with the stretch from second `first` to second
        // `last` of the recording chosen (from the best efforts).
        std::function<void(qint64 rideId, double first, double last, QWidget *from)> openStretch
            = [](qint64, double, double, QWidget *) {};
    };
    Navigation navigate;

    // The diary file, C:\Spur\Spur.mdb on this machine.
    static QString diaryWindowsPath()
    {
        using namespace Qt::StringLiterals;
        return u"C:\\Spur\\Spur.mdb"_s;
    }
};
