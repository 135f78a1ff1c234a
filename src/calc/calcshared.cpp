/*
 * Turns text into fixed-width record bytes and back, and supplies the fonts and self-sizing labels
 * of the calculator windows.
 */
#include "calc/calcshared.h"

#include "core/printtext.h"
#include "ui/twips.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace calc {

QFont designFont(double pointSize, bool bold)
{
    QFont font(u"MS Sans Serif"_s);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QByteArray fixedField(const QString &text, int width)
{
    // Cut before encoding, so that one character per byte keeps the result within the width.
    QByteArray bytes = PrintText::toWindows1252(text.left(width));
    if (bytes.size() < width)
        bytes.append(width - bytes.size(), ' ');
    return bytes;
}

QString fieldText(const QByteArray &bytes)
{
    // Qt may come without this decoder; Latin-1 then stands in, which has the same umlauts and
    // differs only in the bytes 0x80 to 0x9F.
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

void setAutoSizedText(QLabel *label, const QString &text, int designHeightTwips)
{
    label->setText(text);
    // An empty text has no lines to measure, so the label returns to its design height.
    const int height = text.isEmpty() ? twips(designHeightTwips) : label->heightForWidth(label->width());
    if (height > 0)
        label->resize(label->width(), height);
}

} // namespace calc
