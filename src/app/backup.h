#pragma once
// "&Datensicherung": a copy of the diary in C:\Spur\sik\ named after today, so
// that the folder always holds one copy, the latest.

#include <QString>

struct AppContext;
class QDate;
class QWidget;

namespace backup {

// "SW" + year + day + month of the short date: 14.12.98 gives "SW981412".
QString baseName(const QDate &today);

// The system call that forces a file or folder to disk (fsync); a test puts a recorder in
// to see that the copy reaches the disk before it takes the name.
using SyncCall = int (*)(int fd);

// Copies `source` to a temporary name in `folder`, forces it to disk and only then
// gives it the name `name`, replacing a file of that name; false when any step fails,
// and then nothing in the folder has changed.
bool safeCopy(const QString &source, const QString &folder, const QString &name, SyncCall sync = nullptr);

} // namespace backup

// The menu item; refuses while a data window, the search or a report has been opened.
void mnuSikKopie_Click(AppContext &ctx, bool dbOpened, QWidget *parent);
