#include "ui/twips.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

void installFontSubstitutions()
{
    // Qt consults a list only when the named family is not installed, and takes the first family
    // in it that is, so the order is one of preference.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
        QStringList {
            QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
        QStringList {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
        QStringList {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
        QStringList {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    // Menus, message boxes and Qt's dialogs in the windows' type, not the desktop's.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}
