/*
 * Joins the program's folder, a compiled-in path and the given one, tidied without consulting the
 * disk.
 */
#include "sourcepath.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

QString sourcePath(const QString &relative)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
        + QString::fromUtf8(SPURWERK_SOURCE_FROM_TESTS) + u'/' + relative);
}
