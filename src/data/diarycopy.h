#pragma once
// The one way a copy of the diary is made: the backup, the copies before a schema upgrade
// and before a restore, and the restore itself. The bytes go to a temporary file in the
// target folder and are forced to disk; only then does the file take its name, replacing a
// file of that name in one step, and the folder's entry is forced to disk after. Whatever
// fails, the target folder is as it was and the kind says why (Full for a full disk).

#include "core/result.h"

#include <QString>
#include <functional>

class Database;

namespace diarycopy {

// The system call that forces a file or folder to disk (fsync); a test puts a recorder or
// a failing one in its place.
using SyncCall = int (*)(int fd);

// Runs on the complete temporary file, before it takes its name; a failure stops the copy.
using BeforeRename = std::function<Result<void>(const QString &temporary)>;

// Copies `source` into `folder` (made when missing) as `name`; returns the copy's path.
// The temporary file is `name` + ".tmp", which no look-up for "*.mdb" takes for a copy.
Result<QString> copy(const QString &source, const QString &folder, const QString &name,
    const BeforeRename &beforeRename = {}, SyncCall sync = nullptr);

// Where the copies made before a schema upgrade or a restore go.
QString safetyFolder(const Database &diary);

} // namespace diarycopy
