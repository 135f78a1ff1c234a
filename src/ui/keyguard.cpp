/*
 * Filters key presses for the whole application before their target sees them. A press with Alt,
 * Ctrl or Meta that carries a text and goes to a text box is swallowed and sent again without the
 * text, so the box can act on the key but has nothing to insert.
 */
#include "ui/keyguard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool typesText(const QObject *target)
{
    return qobject_cast<const QLineEdit *>(target) || qobject_cast<const QPlainTextEdit *>(target)
        || qobject_cast<const QTextEdit *>(target) || qobject_cast<const QAbstractSpinBox *>(target)
        || qobject_cast<const QComboBox *>(target);
}

class KeyGuard : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_resending)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift is left out of the mask, so Shift+A counts as plain typing.
        const Qt::KeyboardModifiers held
            = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        // Ctrl+Alt together is AltGr on Windows: "@", "€" and "\" are typed with it.
        if (held == Qt::NoModifier || held == (Qt::AltModifier | Qt::ControlModifier) || key->text().isEmpty()
            || !typesText(target))
            return false;
        // The same key without its letter: the box still selects, copies and pastes by it.
        QKeyEvent bare(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
            key->nativeVirtualKey(), key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count());
        // sendEvent() runs through this filter again before it returns; the flag lets the bare key
        // pass.
        m_resending = true;
        QCoreApplication::sendEvent(target, &bare);
        m_resending = false;
        // The original never reaches the box, so it takes over whether the bare key was used.
        event->setAccepted(bare.isAccepted());
        return true;
    }

private:
    bool m_resending = false;
};

} // namespace

void installKeyGuard(QApplication &app)
{
    // The application owns the filter as its parent.
    app.installEventFilter(new KeyGuard(&app));
}
