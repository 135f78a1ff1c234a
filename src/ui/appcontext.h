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

    // Opens the window of a ride's recording (the rowid of "Rad Training"); the browser and
    // the search call it, the program's start-up supplies it, as they may not know the window.
    std::function<void(qint64 rideId, QWidget *from)> showRide = [](qint64, QWidget *) {};

    // The diary file, C:\Spur\Spur.mdb on this machine.
    static QString diaryWindowsPath()
    {
        using namespace Qt::StringLiterals;
        return u"C:\\Spur\\Spur.mdb"_s;
    }
};
