#include "testmain.h"

#include "data/jetimport.h"
#include "platform/twips.h"

#include <QApplication>
#include <QList>
#include <QTest>

namespace {
QList<std::pair<const char *, testmain::Factory>> &registry()
{
    static QList<std::pair<const char *, testmain::Factory>> all;
    return all;
}
} // namespace

int testmain::add(const char *name, Factory factory)
{
    registry().append({name, std::move(factory)});
    return int(registry().size());
}

// Usage: test_<folder> [TestClass] [Qt Test arguments...]
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installFontSubstitutions();
    // The reader of old diaries as built, not beside the test program.
    JetImport::setReaderProgram(QStringLiteral(SPURWERK_JETREAD));
    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith(u'-')) {
        only = args.takeAt(1);
    }
    int failed = 0;
    for (const auto &[name, factory] : registry()) {
        if (!only.isEmpty() && only != QLatin1String(name))
            continue;
        std::unique_ptr<QObject> test = factory();
        failed += QTest::qExec(test.get(), args);
    }
    return failed == 0 ? 0 : 1;
}
