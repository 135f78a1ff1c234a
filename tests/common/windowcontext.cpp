/*
 * Lays out data and program folders in a temporary directory for Services, and looks up controls
 * by name.
 */
#include "windowcontext.h"

#include <QDir>
#include <QWidget>

using namespace Qt::StringLiterals;

WindowContext::WindowContext(bool createDataFolder)
{
    const QString data = dir.filePath(u"Spur"_s);
    const QString program = dir.filePath(u"programm"_s);
    if (createDataFolder)
        QDir().mkpath(data);
    QDir().mkpath(program);
    ctx = std::make_unique<Services>(Services {Paths(data, program), dialogs, printer});
}

QWidget *findControl(QWidget *window, const QString &objectName)
{
    // findChild() searches descendants only, so the window itself is compared first.
    if (window->objectName() == objectName)
        return window;
    return window->findChild<QWidget *>(objectName);
}
