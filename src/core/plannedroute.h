#pragma once
// The way of a planned route: the positions of a GPX file's route or track points without
// times, as a route planner writes them (the import calls such a file "geplante Route").

#include <QByteArray>
#include <QList>
#include <QPointF>

namespace plannedroute {

// The positions (x: latitude, y: longitude) of the file's track points, else of its route
// points, in the order written; empty for a file that is no GPX or has none.
QList<QPointF> pointsOf(const QByteArray &gpx);

} // namespace plannedroute
