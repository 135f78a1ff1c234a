/*
 * Supplies what an export needs around the ride's data: title and totals, a file name, the
 * dialog's filter, the error texts and the writing itself. The content comes from
 * rideexport::write; an empty string returned by write here means success.
 */
#include "ui/rideexportfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace rideexportfile {

rideexport::Summary summary(const QDate &datum, double km, double minutes)
{
    rideexport::Summary s;
    s.name = u"Fahrt vom "_s + datum.toString(u"dd.MM.yyyy"_s);
    // 42.5 km become 42500 metres, and below 90 minutes become 5400 seconds.
    s.metres = std::isnan(km) ? qQNaN() : km * 1000;
    s.seconds = std::isnan(minutes) ? qQNaN() : minutes * 60;
    return s;
}

QString proposedName(const QDate &datum, rideexport::Format format)
{
    return u"Fahrt %1.%2"_s.arg(datum.toString(u"yyyy-MM-dd"_s), rideexport::suffixOf(format));
}

QString filter()
{
    return u"GPX-Dateien (*.gpx)|*.gpx|TCX-Dateien (*.tcx)|*.tcx|CSV-Tabellen (*.csv)|*.csv"_s;
}

QString faultText(rideexport::Fault fault)
{
    switch (fault) {
    case rideexport::Fault::NoSamples:
        return u"Die Aufzeichnung dieser Fahrt hat keine Messpunkte."_s;
    // Leaves the switch for the text below it, so every path returns one.
    case rideexport::Fault::NoPositions:
        break;
    }
    return u"Die Aufzeichnung dieser Fahrt hat keine Positionen (eine Fahrt auf der Rolle); eine GPX-Datei "
           "braucht sie. TCX oder CSV nehmen die Fahrt auf."_s;
}

QString write(const QString &path, rideexport::Format format, const Recording &recording,
    const rideexport::Summary &summary)
{
    const Expected<QByteArray, rideexport::Fault> bytes = rideexport::write(format, recording, summary);
    if (!bytes)
        return faultText(bytes.error());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that commit() puts in place of the target. If any of
    // the three steps fails, the temporary file is dropped and an older file of that name stays as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return u"Die Datei %1 konnte nicht gespeichert werden."_s.arg(QDir::toNativeSeparators(path));
    return {};
}

QString freeName(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const QFileInfo info(name);
    // Counts up from 2 until a name is free: "Fahrt.gpx", "Fahrt (2).gpx", "Fahrt (3).gpx".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(u"%1 (%2).%3"_s.arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    return path;
}

} // namespace rideexportfile
