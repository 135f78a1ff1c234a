#pragma once
// Everything a window needs from outside: paths, the diary, dialogs, the printer
// and the clock. main() makes one; tests make their own.

#include "core/paths.h"
#include "ui/dialogs.h"
#include "ui/printer.h"

#include <QDate>
#include <functional>

// Known here by name only: the widgets below the diary never open it themselves.
class Database;

struct AppContext
{
    Paths paths;
    Database &database;
    Dialogs &dialogs;
    Printer &printer;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The diary file, C:\Spur\Spur.mdb on this machine.
    static QString diaryWindowsPath() { return QStringLiteral("C:\\Spur\\Spur.mdb"); }
};
