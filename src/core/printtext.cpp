#include "core/printtext.h"

#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>

using namespace Qt::StringLiterals;

PrintText &PrintText::at(int column, const QString &text)
{
    // Column 0 means column 1; a line already past the column goes on in a new line.
    column = std::max(column, 1);
    if (m_column > column)
        endLine();
    m_text.resize(m_text.size() + (column - m_column), u' ');
    m_column = column;
    return this->text(text);
}

PrintText &PrintText::zone()
{
    const int next = ((m_column - 1) / 14 + 1) * 14 + 1;
    m_text.resize(m_text.size() + (next - m_column), u' ');
    m_column = next;
    return *this;
}

PrintText &PrintText::text(const QString &text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r')) {
        m_text += text;
        m_column += int(text.size());
        return *this;
    }
    for (QChar c : text) {
        if (c == u'\n') {
            endLine();
        } else if (c != u'\r') {
            m_text += c;
            ++m_column;
        }
    }
    return *this;
}

PrintText &PrintText::endLine()
{
    m_text += u"\r\n"_s;
    m_column = 1;
    return *this;
}

QByteArray PrintText::toWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const char *const codec = "windows-1252";
    QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
    QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        // A character outside the basic plane is two UTF-16 units but one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += '?';
            ++i;
            continue;
        }
        const QByteArray one
            = encoder.isValid() ? QByteArray(encoder.encode(QStringView(&c, 1))) : QByteArray();
        // The converter may put a substitute (0x1A) without flagging it, and keeps an error flag
        // through resetState(): only a byte that reads back as the character counts.
        const bool mapped = one.size() == 1 && !encoder.hasError()
            && QString(decoder.decode(one)) == QString(c) && !decoder.hasError();
        out += mapped ? one : QByteArray("?");
        if (mapped) {
            encoder.resetState();
            decoder.resetState();
        } else {
            encoder = QStringEncoder(codec, QStringConverter::Flag::Stateless);
            decoder = QStringDecoder(codec, QStringConverter::Flag::Stateless);
        }
    }
    return out;
}

QByteArray PrintText::bytes() const
{
    return toWindows1252(m_text);
}

bool PrintText::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() alone misses a write that failed for want of space: flush first, or an
    // empty file would replace the old one and count as written.
    const QByteArray data = bytes();
    if (file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
