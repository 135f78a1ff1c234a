#pragma once
// The diary side of the ride import: which rides are in the diary already, and
// storing the chosen rides in one transaction (through RideStore).

#include "core/importedride.h"
#include "core/result.h"

class Database;

class Database;

namespace rideimport {

// Marks the rows whose ride the diary holds already ("schon im Tagebuch", unchecked).
// Fails, leaving the rows as they were, when the diary cannot be read.
Result<void> markInDiary(QList<ImportRow> &rows, Database &database);

// Stores the rides with their kind ("RR", "MTB"), their recordings and original files in
// one transaction: all or none. The diary gains the newer tables first where it has not got
// them (diaryschema::extend). Emits ridesChanged after the commit.
Result<void> store(Database &database, const QList<ImportedRide> &rides, const QString &art);
// The same with a kind per ride (`arts` holds one for each of `rides`).
Result<void> store(Database &database, const QList<ImportedRide> &rides, const QStringList &arts);

// Works out the figures of a stored ride again by the current rules: from its original file
// (the activity that starts where the stored one does, else the one at its stored place),
// else from its stored samples; samples and figures are replaced in one transaction. True
// when the ride had a recording to work on.
Result<bool> refigure(Database &database, qint64 rideId);

} // namespace rideimport
