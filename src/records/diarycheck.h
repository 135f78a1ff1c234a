#pragma once
// The check before a window opens on the diary: where the data and the dialogs meet.

class Database;
class Dialogs;
class QWidget;

// Checks the file before a window uses it; tells the user in German when it cannot.
bool ensureUsable(Database &database, Dialogs &dialogs, QWidget *parent);
