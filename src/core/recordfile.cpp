/*
 * Reads and overwrites the leading record of a file as raw bytes, treating a partial read or write
 * as failure.
 */
#include "core/recordfile.h"

#include <QFile>

namespace recordfile {

std::optional<QByteArray> readFirst(const QString &path, int length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.read(length);
    if (data.size() != length)
        return std::nullopt;
    return data;
}

bool writeFirst(const QString &path, const QByteArray &record)
{
    QFile file(path);
    // WriteOnly alone would truncate an existing file and lose what follows the record.
    const QIODevice::OpenMode mode = file.exists() ? QIODevice::ReadWrite : QIODevice::WriteOnly;
    if (!file.open(mode))
        return false;
    if (file.write(record) != record.size())
        return false;
    return file.flush();
}

} // namespace recordfile
