// What every test that drives windows needs beside Qt Test's own main() (QTEST_MAIN): the
// offscreen platform unless another is asked for, and the windows' fonts as the program
// installs them. Linked as an object library, so nothing needs to name it.

#include "ui/fonts.h"

#include <QCoreApplication>

namespace {

// Before main() builds the application, which reads the platform's name.
[[maybe_unused]] const bool offscreen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

} // namespace

// Once the application exists, as main() of the program does it.
Q_COREAPP_STARTUP_FUNCTION(installFontSubstitutions)
