/*
 * Helpers that give Qt input boxes extra behaviour from outside: handlers for typed characters and
 * focus, a multi-line box with a length limit, and reading, writing and fitting text without
 * knowing the kind of box. The handlers all rest on EventHook, an event filter that calls a stored
 * function and lives as long as its box. Text set by the program may exceed a length limit; the
 * limits hold back typing and pasting.
 */
#include "ui/controls.h"

#include "ui/numkeyfilter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Passes each event of its target to m_filter, whose true stops the event there. The target is
// also the parent, so callers create a hook with new and need not keep it.
class EventHook : public QObject
{
public:
    using Filter = std::function<bool(QEvent *)>;
    EventHook(QObject *target, Filter filter)
        : QObject(target)
        , m_filter(std::move(filter))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_filter(event); }

private:
    Filter m_filter;
};

bool isActivationChange(QFocusEvent *event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

} // namespace

// An editable combo box keeps the focus itself (its line edit's focus proxy) and hands
// keys and focus on to the line edit directly, past any event filter there: the hooks
// belong on the box itself.
void onKeyPress(QWidget *box, KeyPressHandler handler)
{
    // The handler gets the character code, 8 for Backspace, and answers with the code to use: the
    // same one lets the key through, 0 swallows it, another one replaces it.
    QWidget *target = box;
    new EventHook(target, [target, handler = std::move(handler)](QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        int code = 0;
        if (key->key() == Qt::Key_Backspace)
            code = 8;
        else if (key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            code = key->text().at(0).unicode();
        else
            return false; // keys without a character pass untouched
        // Control characters such as Tab (9), Return (13) and Escape (27) go on to the box without
        // asking the handler.
        if (code >= 32 || code == 8) {
            const int kept = handler(code);
            if (kept == 0)
                return true;
            if (kept != code) {
                QKeyEvent replaced(QEvent::KeyPress, kept == 8 ? Qt::Key_Backspace : 0, key->modifiers(),
                    kept == 8 ? QString() : QString(QChar(kept)));
                // The replacement passes through this hook again, so the handler must return its
                // own replacements unchanged. One that turns '.' (46) into ',' (44) is asked a
                // second time with 44 and has to answer 44, or the events would never end.
                QCoreApplication::sendEvent(target, &replaced);
                return true;
            }
        }
        return false;
    });
}

void installNumKeyFilter(QWidget *box)
{
    onKeyPress(box, [](int code) { return int(NumKeyFilter(qint16(-code))); });
}

void onGotFocus(QWidget *box, std::function<void()> handler)
{
    new EventHook(box, [handler = std::move(handler)](QEvent *event) {
        // Coming back from another window or a popup menu does not count as entering the box. The
        // handler runs before the box itself deals with the event.
        if (event->type() == QEvent::FocusIn && !isActivationChange(static_cast<QFocusEvent *>(event)))
            handler();
        return false;
    });
}

void onLostFocus(QWidget *box, std::function<void()> handler)
{
    new EventHook(box, [handler = std::move(handler)](QEvent *event) {
        if (event->type() == QEvent::FocusOut && !isActivationChange(static_cast<QFocusEvent *>(event)))
            handler();
        return false;
    });
}

MultiLineBox::MultiLineBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineBox::showLength);
}

int MultiLineBox::room() const
{
    if (m_maxLength <= 0)
        return INT_MAX;
    const int selected = int(textCursor().selectedText().size());
    // Selected text is about to be replaced, so its length is free again. With a limit of 100, 98
    // characters and 5 selected leave 7. At 120 characters the sum is negative, yet the 5 selected
    // may still be exchanged for 5 others; with no selection the room is 0.
    return std::max(m_maxLength - int(toPlainText().size()) + selected, selected);
}

void MultiLineBox::showLength()
{
    // A tooltip that differs from the one last set here came from outside and becomes the new base
    // text. Without this check the length warning would be taken for part of it and pile up with
    // each change.
    if (toolTip() != m_shownToolTip)
        m_ownToolTip = toolTip();
    const int length = int(toPlainText().size());
    QString tip = m_ownToolTip;
    if (m_maxLength > 0 && length > m_maxLength)
        tip += (tip.isEmpty() ? QString() : u"\n"_s)
            + u"Der Text ist %1 Zeichen lang, erlaubt sind %2: nur Löschen und Kürzen möglich."_s.arg(
                QString::number(length), QString::number(m_maxLength));
    m_shownToolTip = tip;
    setToolTip(tip);
}

void MultiLineBox::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are tested by key because their text is a control character, not a
    // printable one, though they add a line break. Backspace, Delete and the arrows still work in
    // a full box.
    const bool typesText = (!event->text().isEmpty() && event->text().at(0).isPrint())
        || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (typesText && room() <= 0 && !(event->modifiers() & Qt::ControlModifier))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineBox::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    // Text that is too long is cut to what fits rather than refused.
    insertPlainText(source->text().left(std::max(0, room())));
}

QString boxText(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    if (auto *multi = qobject_cast<const QPlainTextEdit *>(box))
        return multi->toPlainText();
    if (auto *label = qobject_cast<const QLabel *>(box))
        return label->text();
    return {};
}

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        // A stored text longer than the box's limit is shown whole; the limit is for typing.
        QVariant limit = line->property("spurwerkMaxLength");
        // The first call notes the design limit, because maxLength() is changed below. With a
        // limit of 20, a text of 30 raises it to 30, and a later text of 5 brings it back to 20.
        if (!limit.isValid()) {
            limit = line->maxLength();
            line->setProperty("spurwerkMaxLength", limit);
        }
        line->setMaxLength(std::max(limit.toInt(), int(text.size())));
        line->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(box)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    } else if (auto *multi = qobject_cast<QPlainTextEdit *>(box)) {
        multi->setPlainText(text);
    } else if (auto *label = qobject_cast<QLabel *>(box)) {
        label->setText(text);
    }
}

QFont fontToFit(QFont font, const QString &text, int width, int margins)
{
    // Goes down in half points and stops at the first size of 6.5 or less even if the text is
    // still too wide: 8.25 can end at 6.25. A font set in pixels has a point size of -1 and stays
    // as it is.
    while (QFontMetrics(font).horizontalAdvance(text) + margins > width && font.pointSizeF() > 6.5)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

void showWhole(QWidget *box, const QString &text, int right)
{
    // The width before the first call is kept, so that a box widened for a long text can shrink
    // again for a short one.
    QVariant design = box->property("designWidth");
    if (!design.isValid()) {
        design = box->width();
        box->setProperty("designWidth", design);
    }
    // right is an x position in the parent. A box 100 wide at x 200 with right at 350 may grow to
    // 150: a text needing 130 gets 130, one needing 60 keeps 100, one needing 180 stops at 150.
    const int widest = std::max(design.toInt(), right - box->x());
    // Frame and inner margins of a box; a label needs none.
    const int margins = qobject_cast<QLineEdit *>(box) ? 12 : 2;
    // A box with no room to grow takes a slightly smaller type rather than lose its last letters.
    const QFont font = fontToFit(box->parentWidget()->font(), text, widest, margins);
    box->setFont(font);
    setBoxText(box, text);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setCursorPosition(0); // the beginning, should it still not fit
    const int needed = QFontMetrics(font).horizontalAdvance(text) + margins;
    box->resize(std::clamp(needed, design.toInt(), widest), box->height());
}
