#pragma once
// What a window test gives a window that never opens the diary (the calculators): a
// temporary data folder, scripted dialogs and a recording printer, as Services.

#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "ui/appcontext.h"

#include <QTemporaryDir>
#include <memory>

class QWidget;

struct WindowContext
{
    // With createDataFolder, the data folder (C:\Spur) exists.
    explicit WindowContext(bool createDataFolder = true);

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    std::unique_ptr<Services> ctx;

    QString dataDir() const { return ctx->paths.dataDir(); }
};

// A named child of a window, or nullptr.
QWidget *findControl(QWidget *window, const QString &objectName);
