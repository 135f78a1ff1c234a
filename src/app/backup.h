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

} // namespace backup

// The menu item; refuses while a data window, the search or a report has been opened.
void mnuSikKopie_Click(AppContext &ctx, bool dbOpened, QWidget *parent);
