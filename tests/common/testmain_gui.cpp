// main() of a test that drives windows: a QApplication on the offscreen platform.
#include "testmain.h"

#include "ui/fonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installFontSubstitutions();
    return testmain::run();
}
