#pragma once
// A print text: lines with values at fixed columns and print zones of 14,
// written with CR LF in Windows-1252 (a character the code page lacks becomes "?").

#include <QByteArray>
#include <QString>

class PrintText
{
public:
    // Blanks up to column c (counted from 1), then the text; a line that already
    // reaches past c continues on a new line.
    PrintText &at(int column, const QString &text);
    // Blanks up to the next zone start (1, 15, 29, ...) strictly after the current column.
    PrintText &zone();
    // Texts as they stand; a line break inside starts a new line.
    PrintText &text(const QString &text);
    PrintText &endLine();

    int currentColumn() const { return m_column; }
    QString toString() const { return m_text; }
    QByteArray bytes() const;
    // Creates or overwrites the file; false when it cannot be written completely.
    bool save(const QString &path) const;

    static QByteArray toWindows1252(const QString &text);

private:
    QString m_text;
    int m_column = 1;
};
