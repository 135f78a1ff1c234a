// main() of a test of logic without widgets, as QTEST_GUILESS_MAIN builds it: a QCoreApplication.
#include "testmain.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return testmain::run();
}
