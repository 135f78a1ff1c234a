/*
 * Gates a window on the diary: an empty failure text means the file is usable, any other text is
 * shown before false is returned.
 */
#include "records/diarycheck.h"

#include "data/database.h"
#include "ui/dialogs.h"
#include "ui/failuretext.h"

bool ensureUsable(Database &database, Dialogs &dialogs, QWidget *parent)
{
    const QString problem = diary::failureText(database.problem(), database.path());
    if (problem.isEmpty())
        return true;
    dialogs.message(parent, problem, Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}
