#include "testdiary.h"

#include "common/testmain.h"
#include "data/jetimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The reader of old diaries as built, not beside the test program; set before any test runs.
[[maybe_unused]] const int jetReaderSet = testmain::atStart([] {
    JetImport::setReaderProgram(QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QString::fromUtf8(SPURWERK_JETREAD_FROM_TESTS)));
});

// The folders below the temporary one: the data folder (made when a diary is wanted)
// and the program's folder.
Paths testPaths(const QTemporaryDir &dir, bool createDiary)
{
    const QString data = dir.filePath(u"Spur"_s);
    const QString program = dir.filePath(u"programm"_s);
    QDir().mkpath(program);
    if (createDiary)
        QDir().mkpath(data);
    return Paths(data, program);
}
} // namespace

TestDiary::TestDiary(bool createDiary)
    : paths(testPaths(dir, createDiary))
    // The diary's name as the program gives it (AppContext::diaryWindowsPath).
    , database(std::make_unique<Database>(paths.resolve(u"C:\\Spur\\Spur.mdb"_s)))
{
    if (createDiary)
        database->createIfMissing();
}

void TestDiary::exec(const QStringList &statements)
{
    QSqlDatabase db = database->connection();
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            QFAIL(qPrintable(sql + u": "_s + q.lastError().text()));
    }
}

QStringList TestDiary::rows(const QString &sql)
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
