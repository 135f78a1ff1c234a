#pragma once
// The start-up question for an old diary: when the file at the diary path is
// still a Jet database, offer to take it over into a new diary.

#include "data/jetimport.h"
#include "ui/appcontext.h"

class QWidget;

namespace takeover {

// Asks when the diary is in the old format and converts on "Ja"; true when a new
// diary is in place. On "Nein" nothing changes: every window that needs the
// diary then says that it is still in the old format.
bool offerTakeOver(AppContext &ctx, QWidget *parent, int timeoutMs = JetImport::defaultTimeoutMs);

// The closing message after a take-over ("Übernommen wurden 3 Fahrten, ...").
QString summary(const JetImport::TakenOver &result);

// Why an old diary could not be read or taken over, in German.
QString failureText(const JetFailure &failure);
// The message of a take-over that failed: the reason, and that the old file is unchanged.
QString failureMessage(const JetFailure &failure);

} // namespace takeover
