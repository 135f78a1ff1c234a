/*
 * Gives Qt an ordered list of families to try when a Windows font is not installed, then sets the
 * application's font at 8 points; a process without a QApplication gets the substitutions alone.
 */
#include "ui/fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

using namespace Qt::StringLiterals;

void installFontSubstitutions()
{
    QFont::insertSubstitutions(
        u"MS Sans Serif"_s, QStringList {u"Liberation Sans"_s, u"DejaVu Sans"_s, u"Sans Serif"_s});
    QFont::insertSubstitutions(u"Arial"_s, QStringList {u"Liberation Sans"_s, u"DejaVu Sans"_s});
    QFont::insertSubstitutions(u"Times New Roman"_s, QStringList {u"Liberation Serif"_s, u"DejaVu Serif"_s});
    QFont::insertSubstitutions(u"Courier New"_s, QStringList {u"Liberation Mono"_s, u"DejaVu Sans Mono"_s});
    // Menus, message boxes and Qt's dialogs in the windows' type, not the desktop's.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setFont(QFont(u"MS Sans Serif"_s, 8));
}
