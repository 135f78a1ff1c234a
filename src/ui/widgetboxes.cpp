/*
 * Lets code that knows only BoxAccess read, fill and lock the program's input widgets, by casting
 * each QObject to the widget class it really is.
 */
#include "ui/widgetboxes.h"

#include "ui/controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class WidgetBoxes : public BoxAccess
{
public:
    QString text(const QObject *box) const override { return boxText(qobject_cast<const QWidget *>(box)); }
    void setText(QObject *box, const QString &text) const override
    {
        setBoxText(qobject_cast<QWidget *>(box), text);
    }
    bool isLocked(const QObject *box) const override
    {
        if (auto *line = qobject_cast<const QLineEdit *>(box))
            return line->isReadOnly();
        if (auto *multi = qobject_cast<const QPlainTextEdit *>(box))
            return multi->isReadOnly();
        return false;
    }
    void setLocked(QObject *box, bool locked) const override
    {
        // Locking a combo box stops typing only, its list can still be used; one that is not
        // editable has no line edit and is left alone.
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->setReadOnly(locked);
        else if (auto *multi = qobject_cast<QPlainTextEdit *>(box))
            multi->setReadOnly(locked);
        else if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
            combo->lineEdit()->setReadOnly(locked);
    }
};

} // namespace

const BoxAccess &widgetBoxes()
{
    // Built at the first call and kept until the program ends; it has no state, so all callers can
    // share it.
    static const WidgetBoxes boxes;
    return boxes;
}
