#pragma once
// The diary side of the ride import: which rides are in the diary already, and
// storing the chosen rides in one transaction.

#include "core/importedride.h"
#include "data/failure.h"

#include <QSqlDatabase>

namespace rideimport {

// Marks the rows whose ride the diary holds already ("schon im Tagebuch", unchecked).
// False when the diary cannot be read.
bool markInDiary(QList<ImportRow> &rows, QSqlDatabase db);

// Stores the rides with their kind ("RR", "MTB") in one transaction: all or none.
// Empty on success, else why not (German).
diary::Failure store(QSqlDatabase db, const QList<ImportedRide> &rides, const QString &art);

} // namespace rideimport
