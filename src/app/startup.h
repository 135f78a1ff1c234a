#pragma once
// First start: the data folder with an empty diary and the overview's picture.

#include "ui/appcontext.h"

#include <QObject>

#include <functional>

namespace startup {
// Never changes a file that is already there.
void prepareDataFolder(AppContext &ctx);
// Brings a diary of an older schema version up to ours after copying it into the backup
// folder. Returns the one line the start-up shows about it, empty when nothing was done;
// a diary of a newer Spurwerk is left untouched (its windows say why they cannot open it).
QString upgradeDiary(AppContext &ctx);
// Works out again, one ride per turn of the event loop, the figures of the recorded rides that
// older rules made (ridefigures::rulesVersion), so that no window waits for it; tells the
// open windows once done. `done` gets the number of rides worked on. Nothing in a copy that
// only reads.
// `progress` is told every few rides.
void refreshFigures(
    AppContext &ctx, QObject *owner, std::function<void(int)> done = {}, std::function<void()> progress = {});
// While it runs, "Kennzahlen und Bestleistungen: 120 von 3000 Fahrten neu berechnet"; else empty.
QString refreshText();

// Told when another copy of the program holds the diary and cannot be brought to the front.
QString alreadyOpenMessage(const QString &diaryPath);
// The start on a folder that cannot be written: the diary is read until it can be written again.
QString readOnlyFolderMessage(const QString &diaryPath);
} // namespace startup
