#include "records/diarycheck.h"

#include "data/database.h"
#include "ui/dialogs.h"

bool ensureUsable(Database &database, Dialogs &dialogs, QWidget *parent)
{
    const QString problem = database.problemMessage();
    if (problem.isEmpty())
        return true;
    dialogs.message(parent, problem, Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}
