#pragma once
// The ride window's part of the best efforts: whether the ride counts for them.

#include <QtGlobal>

struct AppContext;
class QWidget;

namespace ridebests {

// The box "Nicht für Bestleistungen" of the ride, telling in its tip how many samples its
// bests left out as faults of the sensor; null when the ride has no bests.
QWidget *leftOutBox(AppContext &ctx, qint64 rideId, QWidget *parent);

} // namespace ridebests
