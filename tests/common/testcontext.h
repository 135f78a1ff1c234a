#pragma once
// The window tests' context: a temporary diary (testdiary.h) with scripted dialogs and a
// recording printer, handed to a window as its AppContext.

#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "common/testdiary.h"
#include "common/windowcontext.h"
#include "ui/appcontext.h"

#include <memory>

struct TestContext : TestDiary
{
    // With createDiary, the data folder holds a new, empty diary.
    explicit TestContext(bool createDiary = true);

    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    std::unique_ptr<AppContext> ctx;
};
