#pragma once
// Reading the files of bike computers, watches and phones: FIT (binary), GPX 1.0/1.1
// and TCX (XML). The kind is told by the file's extension, without regard to case.

#include "core/activity.h"

#include <QByteArray>
#include <QString>

namespace trackfile {

// Larger files are not read: no ride is recorded in that much.
constexpr qint64 maxFileSize = 64 * 1024 * 1024;

FileActivities readFile(const QString &path);
// The bytes of a file of the given kind ("FIT", "GPX", "TCX", without regard to case).
FileActivities readBytes(const QByteArray &bytes, QStringView format);
// A GPX or TCX document, told apart by its root element.
FileActivities readXml(const QByteArray &xml, QStringView kind = u"GPX");

// Great-circle distance in metres on a sphere of the earth's mean radius.
double haversine(double lat1, double lon1, double lat2, double lon2);

} // namespace trackfile
