#pragma once
// Everything a window needs from outside: paths, the diary, dialogs, the printer
// and the clock. main() makes one; tests make their own.

#include "database.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/printer.h"

#include <QDate>
#include <functional>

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
