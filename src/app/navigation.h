#pragma once
// The program's ways to a ride (AppContext::navigate): a recording opens in a window of its
// own, kept with the window that asked; browsing and entering rides go through the overview,
// which keeps the record windows.

#include "ui/appcontext.h"

class FrmUebersicht;

namespace navigation {

// The ways through `overview`, which must outlive every window that takes them.
AppContext::Navigation through(AppContext &ctx, FrmUebersicht &overview);

} // namespace navigation
