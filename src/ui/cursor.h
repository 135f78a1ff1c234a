#pragma once
// The application-wide pointer: one state, normal or hourglass.

namespace cursor {
void setBusy(bool busy);
bool isBusy();
} // namespace cursor
