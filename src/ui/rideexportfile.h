#pragma once
// Writing a recorded ride for other programs (core/rideexport.h) into a file the user named:
// the name proposed, the formats offered, and the German text of what failed.

#include "core/rideexport.h"

#include <QDate>
#include <QString>

namespace rideexportfile {

// "Fahrt vom 15.07.2020", with the diary's km and minutes (NaN where the field is empty).
rideexport::Summary summary(const QDate &datum, double km, double minutes);
// "Fahrt 2020-07-15.gpx"
QString proposedName(const QDate &datum, rideexport::Format format);
// The file dialog's filter of the three formats.
QString filter();
// Why a ride gives no file of this kind.
QString faultText(rideexport::Fault fault);
// Writes the ride as the format asks, in one step (nothing half-written is left); empty when
// done, else the German text of what failed, naming the file.
QString write(const QString &path, rideexport::Format format, const Recording &recording,
    const rideexport::Summary &summary);
// The path in `folder` of `name`, with " (2)", " (3)" ... before the extension where one is there.
QString freeName(const QString &folder, const QString &name);

} // namespace rideexportfile
