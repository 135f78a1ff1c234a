#pragma once
// What a record window asks when the diary refused to store its record as the window is
// left: the refusal, what was typed (so nothing is lost unseen), and whether to leave.

#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

inline QString leaveUnstoredText(const QString &refusal, const QStringList &typed)
{
    QString text = refusal;
    if (!typed.isEmpty())
        text += u"\r\n\r\nEingegeben:\r\n"_s + typed.join(u"\r\n"_s);
    return text
        + u"\r\n\r\nOhne Speichern schließen? Mit \"Nein\" bleibt das Fenster offen, um es später noch "
          u"einmal "
          "zu versuchen."_s;
}
