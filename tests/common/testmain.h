#pragma once
// Each test file registers its classes with SPURWERK_TEST and becomes one executable;
// its main() (testmain_gui.cpp or testmain_core.cpp) builds the application and runs them.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace testmain {
using Factory = std::function<std::unique_ptr<QObject>()>;
int add(const char *name, Factory factory);
// Runs the registered classes with the application's arguments:
//   test_x [TestClass] [Qt Test arguments...] [function[:tag]...]
// -functions lists every class's test functions; with more than one class, -o files hold
// all of them (JUnit suites under one <testsuites>).
int run();
// A file of the source tree, found from the test executable: no absolute path is compiled in,
// so the same objects serve every clone (and ccache finds them).
QString sourcePath(const QString &relative);
// Runs `hook` once the application exists, before the first test.
int atStart(std::function<void()> hook);
} // namespace testmain

#define SPURWERK_TEST(Class)                                                                                 \
    static const int registered_##Class = testmain::add(#Class, [] { return std::make_unique<Class>(); });
