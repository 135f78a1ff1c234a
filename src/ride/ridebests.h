#pragma once
// The ride window's part of the best efforts: whether the ride counts for them.

#include <QDate>
#include <QtGlobal>

struct AppContext;
struct Recording;
class FrmFahrt;
class QLabel;
class QWidget;

namespace ridebests {

// The box "Nicht für Bestleistungen" of the ride, telling in its tip how many samples its
// bests left out as faults of the sensor; null when the ride has no bests.
QWidget *leftOutBox(AppContext &ctx, qint64 rideId, QWidget *parent);

// Chooses the stretch of a best in the ride's window: the samples from second `first` of the
// recording up to before second `last`.
void selectSeconds(FrmFahrt &window, double first, double last);

// The time in the power zones and the load from power, against the threshold of the ride's
// day (BestEffortStore::thresholdOn), as a label put below `after` in its layout; nothing for
// a ride without power. Returns the label's text.
QString addPowerZones(AppContext &ctx, const QDate &day, const Recording &recording, QLabel *after);

} // namespace ridebests
