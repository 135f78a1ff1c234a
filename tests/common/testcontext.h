#pragma once
// A fresh data folder, scripted dialogs and a recording printer for each test.

#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "data/database.h"
#include "ui/appcontext.h"

#include <QTemporaryDir>
#include <memory>

class QWidget;

struct TestContext
{
    // With createDiary, the data folder holds a new, empty diary.
    explicit TestContext(bool createDiary = true);

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    std::unique_ptr<Database> database;
    std::unique_ptr<AppContext> ctx;

    QString dataDir() const { return ctx->paths.dataDir(); }
    QString diaryPath() const { return database->path(); }
    // Runs statements on the diary, failing the test on an error.
    void exec(const QStringList &statements);
    // Rows of a query as texts joined by "|".
    QStringList rows(const QString &sql);
};

// tests/fixtures/jet, the legacy sample diaries; a test that needs one fails when it is missing.
QString jetFixtures();

// A named child of a window, or nullptr.
QWidget *findControl(QWidget *window, const QString &objectName);
