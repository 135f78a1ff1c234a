// What every test that drives windows needs beside Qt Test's own main() (QTEST_MAIN): the
// offscreen platform unless another is asked for, and the windows' fonts as the program
// installs them. Linked as an object library, so nothing needs to name it.

#include "ui/fonts.h"
#include "ui/keyguard.h"

#include <QApplication>

namespace {

// Before main() builds the application, which reads the platform's name.
[[maybe_unused]] const bool offscreen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

} // namespace

namespace {

// Once the application exists, as main() of the program does it: the fonts, and no key
// held with Alt or Ctrl typing into a box.
void asTheProgram()
{
    installFontSubstitutions();
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        installKeyGuard(*app);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(asTheProgram)
