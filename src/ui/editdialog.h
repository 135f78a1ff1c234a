#pragma once
// What the small windows that edit one thing share (a bike, a part, the goals, the heart-rate
// values, a backup to put back): boxes with their object names, a day in a box, the row of buttons under the
// form, and telling a wrong entry.

#include <QDate>
#include <QString>
#include <functional>

class Dialogs;
class QDialog;
class QDialogButtonBox;
class QPushButton;
class QWidget;

namespace editdialog {

// The widget with its object name and tool tip, as the constructors' member lists create them.
template <typename T>
T *named(T *widget, const QString &name, const QString &toolTip = {})
{
    widget->setObjectName(name);
    widget->setToolTip(toolTip);
    return widget;
}

// A day as a box shows it ("01.03.26"); empty for no day.
QString dayText(const QDate &day);

struct Buttons
{
    QDialogButtonBox *box;
    QPushButton *accept; // the default button
    QPushButton *cancel; // rejects the dialog
};
// The row under the form: the accepting button, which runs `onAccept` (the dialog closes
// when it says so), and the cancelling one, which rejects the dialog.
Buttons buttonRow(QDialog *dialog, const QString &acceptText, const QString &acceptName,
    const std::function<void()> &onAccept, const QString &cancelText);

// A wrong entry or a failed step: the message under `title` (the program's title when empty),
// then the cursor in `box` (if any). The one way these windows tell the user something went wrong.
void tell(
    Dialogs &dialogs, QWidget *owner, const QString &text, QWidget *box = nullptr, const QString &title = {});

} // namespace editdialog
