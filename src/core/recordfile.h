#pragma once
// Files of fixed-length records, of which the program uses record 1 only.

#include <QByteArray>
#include <QString>
#include <optional>

namespace recordfile {

// The first `length` bytes; nullopt when the file cannot be read or is shorter.
std::optional<QByteArray> readFirst(const QString &path, int length);

// Writes the record over bytes 0..length-1 of an existing file, leaving the rest,
// or creates a file of exactly one record.
bool writeFirst(const QString &path, const QByteArray &record);

} // namespace recordfile
