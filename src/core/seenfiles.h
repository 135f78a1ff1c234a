#pragma once
// The device files offered once: each remembered by a hash of its bytes, so that a file is not
// offered again whatever its name, and looked at by name, size and time first, so that a full
// device is scanned without reading what it held before.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace seenfiles {

enum class State {
    Left = 0, // offered, neither taken nor refused
    Imported = 1, // a ride of it went into the diary
    Refused = 2, // "Nicht mehr anbieten"
};

struct Seen
{
    QString hash; // hashOf the bytes
    State state = State::Left;
    QString path; // where it was seen last
    qint64 size = 0;
    qint64 modified = 0; // ms since the epoch, UTC
};

// SHA-256 of the bytes, in hex.
QString hashOf(const QByteArray &bytes);
// The same of a file's bytes; nullopt when it cannot be read whole.
std::optional<QString> hashOfFile(const QString &path);
// What a file is once offered again: taken or refused stays so; left becomes whatever is new.
State merged(State before, State now);

} // namespace seenfiles
