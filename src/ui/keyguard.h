#pragma once
// A key held with Alt or Ctrl never types into a box: Alt+letter is a mnemonic (of an enabled
// control, or nothing at all when its control is disabled), Ctrl+letter a command. Qt hands
// such a key with its letter to the focused box when no shortcut takes it.

class QApplication;

// Installed once on the application, before any window opens.
void installKeyGuard(QApplication &app);
