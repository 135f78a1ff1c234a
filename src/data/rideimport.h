#pragma once
// The diary side of the ride import: which rides are in the diary already, and
// storing the chosen rides in one transaction (through RideStore).

#include "core/importedride.h"
#include "core/result.h"

class Database;

namespace rideimport {

// Marks the rows whose ride the diary holds already ("schon im Tagebuch", unchecked).
// Fails, leaving the rows as they were, when the diary cannot be read.
Result<> markInDiary(QList<ImportRow> &rows, Database &database);

// Stores the rides with their kind ("RR", "MTB") in one transaction: all or none.
Result<> store(Database &database, const QList<ImportedRide> &rides, const QString &art);

} // namespace rideimport
