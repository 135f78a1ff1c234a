/*
 * Replaces the painting of a button so that its caption can run over several lines. wrapCaption()
 * hangs an event filter on the button; the filter takes over paint events and lets all others
 * through, so clicks, keys and focus work as before. Anything that is not a QPushButton is drawn
 * as a check box.
 */
#include "ui/caption.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// Paints a button's caption word-wrapped: a push button over its bevel, a check box
// beside its indicator (on the right for a right-to-left box).
class WrappedCaption : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        QStylePainter painter(button);
        QStyleOptionButton option;
        option.initFrom(button);
        // initFrom() fills in only what holds for every widget, so the pressed look here and the
        // checked and default states below are added by hand.
        option.state |= button->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        QRect text = button->rect();
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            if (push->isDefault())
                option.features |= QStyleOptionButton::DefaultButton;
            painter.drawControl(QStyle::CE_PushButtonBevel, option);
            text = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        } else {
            option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
            const int size = button->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, button);
            const bool right = button->layoutDirection() == Qt::RightToLeft;
            // Two pixels from the edge and centred in height. With a size of 13 in a button 100 by
            // 40 the box starts at x 2, y 13 and ends at x 14; the text then gets x 19 to 99, or x
            // 0 to 80 when mirrored.
            const QRect indicator(
                right ? button->width() - size - 2 : 2, (button->height() - size) / 2, size, size);
            QStyleOptionButton box = option;
            box.rect = indicator;
            painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
            text = right
                ? QRect(0, 0, indicator.left() - 4, button->height())
                : QRect(indicator.right() + 5, 0, button->width() - indicator.right() - 5, button->height());
        }
        painter.setPen(button->palette().color(
            button->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        const Qt::Alignment align
            = qobject_cast<QPushButton *>(button) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
        // TextShowMnemonic turns the & of the caption into an underlined letter instead of
        // printing it.
        painter.drawText(text, align | Qt::TextWordWrap | Qt::TextShowMnemonic, button->text());
        if (button->hasFocus() && !qobject_cast<QPushButton *>(button)) {
            QStyleOptionFocusRect focus;
            focus.initFrom(button);
            focus.rect = text;
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
        // The event counts as handled, otherwise the button would paint its one-line caption over
        // this one.
        return true;
    }
};

} // namespace

void wrapCaption(QAbstractButton *button)
{
    button->setProperty("wrappedCaption", true); // for the check of cut texts
    // The button is the filter's parent, so the filter goes when the button does.
    button->installEventFilter(new WrappedCaption(button));
}
