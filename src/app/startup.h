#pragma once
// First start: the data folder with an empty diary and the overview's picture.

#include "ui/appcontext.h"

namespace startup {
// Never changes a file that is already there.
void prepareDataFolder(AppContext &ctx);
// Told when another copy of the program holds the diary and cannot be brought to the front.
QString alreadyOpenMessage(const QString &diaryPath);
} // namespace startup
