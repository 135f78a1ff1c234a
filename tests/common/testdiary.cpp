#include "testdiary.h"

#include "common/sourcepath.h"
#include "data/jetimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The reader of old diaries as built, not beside the test program; set once the application
// exists, before any test runs. A program of its own (a benchmark, a tool) built elsewhere keeps
// the reader beside it.
void useBuiltJetReader()
{
    const QString built = QDir(QCoreApplication::applicationDirPath())
                              .filePath(QString::fromUtf8(SPURWERK_JETREAD_FROM_TESTS));
    if (QFileInfo::exists(built))
        JetImport::setReaderProgram(built);
}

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

QString integrity(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(u"PRAGMA integrity_check"_s) && q.next() ? q.value(0).toString() : q.lastError().text();
}

QString integrity(const QString &path)
{
    const QString name = u"integrity-check"_s;
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        result = db.open() ? integrity(db) : db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QString jetFixtures()
{
    return sourcePath(u"tests/fixtures/jet"_s);
}

Q_COREAPP_STARTUP_FUNCTION(useBuiltJetReader)
