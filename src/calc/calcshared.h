#pragma once
// Pieces the three calculators share: the fonts of their designs, fixed-width
// record fields.

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>

class QWidget;

namespace calc {

// "MS Sans Serif" at the point size of the design; the font substitution maps it.
QFont designFont(double pointSize, bool bold = false);

// The text left-aligned in `width` characters: filled up with blanks, cut when longer,
// in the single-byte code page.
QByteArray fixedField(const QString &text, int width);
// Bytes of a record field back to text, every byte one character.
QString fieldText(const QByteArray &bytes);

// A text cut to its first `count` characters.
inline QString cut(const QString &text, int count)
{
    return text.left(count);
}

} // namespace calc

class QLabel;

namespace calc {

// A label that grows or shrinks in height to its word-wrapped text; keeps its width.
void setAutoSizedText(QLabel *label, const QString &text, int designHeightTwips);

} // namespace calc
