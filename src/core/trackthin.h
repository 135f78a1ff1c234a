#pragma once
// A ride's track kept thin for the map of every ride: the positions of its recording with
// every point left out that lies within a few metres of the line through those kept
// (Douglas–Peucker), in a small stored form. Pure functions, no database.

#include <QByteArray>
#include <QList>
#include <QPointF>

namespace trackthin {

// Points left out lie within this many metres of the thinned line.
constexpr double toleranceMetres = 10.0;

// The positions (x: latitude, y: longitude) of a recording, thinned; samples without a
// position are left out.
QList<QPointF> thin(const QList<double> &lat, const QList<double> &lon, double metres = toleranceMetres);

// The stored form: latitude and longitude as 32-bit floats, little-endian, pair by pair
// (a metre's accuracy is all a map of every ride needs).
QByteArray pack(const QList<QPointF> &points);
// Empty for bytes that are no stored track.
QList<QPointF> unpack(const QByteArray &bytes);

} // namespace trackthin
