#pragma once
// A decoder of the binary FIT format of bike computers and watches, after the
// public protocol: file header with CRC, definition and data messages in either
// byte order, compressed timestamp headers, developer fields (skipped) and files
// chained back to back. It keeps only what a ride needs: the sessions, or the
// records summed where a file has no session.

#include "core/activity.h"

#include <QByteArray>

namespace fit {

FileActivities decode(const QByteArray &bytes);

// CRC-16 of the protocol over the bytes, continuing from crc.
quint16 crc16(const char *data, qsizetype size, quint16 crc = 0);

// The protocol's sport numbers as the names used in Activity::sport.
QString sportName(int sport);

} // namespace fit
