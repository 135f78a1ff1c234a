#pragma once
// A fresh data folder, scripted dialogs and a recording printer for each test.

#include "data/appcontext.h"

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

// The folder with the sample diaries of the old Jet format (tests/fixtures/jet).
QString jetFixtures();

// A named child of a window, or nullptr.
QWidget *findControl(QWidget *window, const QString &objectName);
