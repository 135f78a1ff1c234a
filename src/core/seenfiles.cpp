/*
 * Hashes file contents with SHA-256 and settles which state a file seen again keeps.
 */
#include "core/seenfiles.h"

#include <QCryptographicHash>
#include <QFile>

namespace seenfiles {

QString hashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

std::optional<QString> hashOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the file in pieces; stopping short of its end counts as failure, not as a shorter
    // file.
    if (!hash.addData(&file) || !file.atEnd())
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

State merged(State before, State now)
{
    // Left alone gives way: Refused then Left stays Refused.
    return now == State::Left ? before : now;
}

} // namespace seenfiles
