#pragma once
// The diary side of the ride import: which rides are in the diary already, and
// storing the chosen rides in one transaction.

#include "core/importedride.h"
#include "data/failure.h"

#include <QSqlDatabase>

class Database;

namespace rideimport {

// Marks the rows whose ride the diary holds already ("schon im Tagebuch", unchecked).
// False when the diary cannot be read.
bool markInDiary(QList<ImportRow> &rows, QSqlDatabase db);

// Stores the rides with their kind ("RR", "MTB"), their recordings and original files in
// one transaction: all or none. The diary gains the newer tables first where it has not got
// them (diaryschema::extend). Emits ridesChanged after the commit. None on success.
diary::Failure store(Database &diary, const QList<ImportedRide> &rides, const QString &art);

} // namespace rideimport
