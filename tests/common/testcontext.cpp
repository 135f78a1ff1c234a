#include "testcontext.h"

#include "common/testmain.h"
#include "data/jetimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// The reader of old diaries as built, not beside the test program; set before any test runs.
[[maybe_unused]] const int jetReaderSet = testmain::atStart([] {
    JetImport::setReaderProgram(QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QString::fromUtf8(SPURWERK_JETREAD_FROM_TESTS)));
});
} // namespace

TestContext::TestContext(bool createDiary)
{
    const QString data = dir.filePath(u"Spur"_s);
    const QString program = dir.filePath(u"programm"_s);
    QDir().mkpath(program);
    if (createDiary)
        QDir().mkpath(data);
    Paths paths(data, program);
    database = std::make_unique<Database>(paths.resolve(AppContext::diaryWindowsPath()));
    if (createDiary)
        database->createIfMissing();
    ctx = std::make_unique<AppContext>(AppContext {paths, *database, dialogs, printer});
}

void TestContext::exec(const QStringList &statements)
{
    QSqlDatabase db = database->connection();
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            QFAIL(qPrintable(sql + u": "_s + q.lastError().text()));
    }
}

QStringList TestContext::rows(const QString &sql)
{
    QStringList out;
    QSqlQuery q(database->connection());
    if (!q.exec(sql))
        return {u"ERROR: "_s + q.lastError().text()};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? u"NULL"_s : q.value(i).toString());
        out << cells.join(u'|');
    }
    return out;
}

QString jetFixtures()
{
    return testmain::sourcePath(u"tests/fixtures/jet"_s);
}

QWidget *findControl(QWidget *window, const QString &objectName)
{
    if (window->objectName() == objectName)
        return window;
    return window->findChild<QWidget *>(objectName);
}
