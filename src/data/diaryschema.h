#pragma once
// The schema version of the diary (PRAGMA user_version) and the tables beyond the four of
// the old program: recordings of imported rides, settings, bikes and their parts.
//
// Version 1 is a diary of the four tables alone (user_version 0 or 1): it stays so until a
// capability first writes one of the newer tables, then extend() adds them all. A diary of
// a version between 2 and ours is upgraded when it is opened; a diary of a newer version
// is refused and never changed. Every upgrade runs in one transaction after a copy of the
// diary into the backup folder.

#include "core/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class Database;

namespace diaryschema {

constexpr int partsVersion = 1; // the four tables of the old program
// 2: recordings, settings, material; 3: thinned tracks; 4: laps and climbs; 5: best efforts;
// 6: tracks of routes and stretches; 7: the load from power;
// 8: files seen on devices
constexpr int currentVersion = 8;

// The diary's version; 0 (never set) counts as 1.
Result<int> version(const QSqlDatabase &db);

// Whether the tables beyond the four exist (version 2 or later).
Result<bool> isExtended(const QSqlDatabase &db);

// On opening: Newer for a diary of a higher version; a diary between 2 and ours is copied
// into the diary's backup folder and upgraded. Returns the copy's path, empty when nothing
// was done (a version-1 diary and one of ours).
Result<QString> upgradeOnOpen(Database &diary);

// Before the first write to a newer table: a diary of version 1 is copied into the backup
// folder and gains every newer table in one transaction. Nothing to do on a diary of our
// version; Newer for a newer one. Must not run inside an open transaction.
Result<void> extend(Database &diary);

// The statements that make a version-1 diary one of ours, for tests and the bench.
QStringList extensionStatements();

} // namespace diaryschema
