#pragma once
// A temporary data folder with a diary in it, for the tests of core and data: no widgets,
// no dialogs. The window tests build TestContext (testcontext.h) on top of it.

#include "core/paths.h"
#include "data/database.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

struct TestDiary
{
    // With createDiary, the data folder holds a new, empty diary.
    explicit TestDiary(bool createDiary = true);

    QTemporaryDir dir;
    Paths paths;
    std::unique_ptr<Database> database;

    QString dataDir() const { return paths.dataDir(); }
    QString diaryPath() const { return database->path(); }
    // Runs statements on the diary, failing the test on an error.
    void exec(const QStringList &statements);
    // Rows of a query as texts joined by "|".
    QStringList rows(const QString &sql);
};

// "ok" when SQLite finds the database sound, else its first complaint or the error.
QString integrity(QSqlDatabase db);
// The same for the file at `path`, read on a read-only connection of its own.
QString integrity(const QString &path);

// tests/fixtures/jet, the legacy sample diaries; a test that needs one fails when it is missing.
QString jetFixtures();
