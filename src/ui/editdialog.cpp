/*
 * Puts together what small edit windows repeat: a date as box text, a wired button row, and a
 * warning that leads back to the faulty box.
 */
#include "ui/editdialog.h"

#include "core/regional.h"
#include "ui/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace editdialog {

QString dayText(const QDate &day)
{
    return day.isNull() ? QString() : regional::shortDate(day);
}

Buttons buttonRow(QDialog *dialog, const QString &acceptText, const QString &acceptName,
    const std::function<void()> &onAccept, const QString &cancelText)
{
    auto *box = new QDialogButtonBox(dialog);
    QPushButton *accept = box->addButton(acceptText, QDialogButtonBox::AcceptRole);
    accept->setObjectName(acceptName);
    accept->setDefault(true);
    QPushButton *cancel = box->addButton(cancelText, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"cmdAbbrechen"_s);
    // Only the handler runs here: the button box's accepted signal is not connected, so a click
    // closes nothing unless onAccept does it.
    QObject::connect(accept, &QPushButton::clicked, dialog, onAccept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {box, accept, cancel};
}

void tell(Dialogs &dialogs, QWidget *owner, const QString &text, QWidget *box, const QString &title)
{
    dialogs.message(
        owner, text, title.isEmpty() ? Dialogs::appTitle() : title, MsgButtons::Ok, MsgIcon::Exclamation);
    // The focus moves only after the message call has returned, so the closing message cannot take
    // it back.
    if (box)
        box->setFocus();
}

} // namespace editdialog
