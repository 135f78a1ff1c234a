#pragma once
// Driving the calculator windows by object name.

#include "common/testfiles.h"
#include "common/windowcontext.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace calctest {

using namespace Qt::StringLiterals;

// Today in every calculator test: 15.12.26.
inline QDate today()
{
    return QDate(2026, 12, 15);
}

template <class T = QWidget>
T *control(QWidget *window, const QString &name)
{
    return qobject_cast<T *>(findControl(window, name));
}

inline QString text(QWidget *window, const QString &name)
{
    QWidget *w = findControl(window, name);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    return u"<no control %1>"_s.arg(name);
}

// Types into a box through its key filter, replacing what it held.
inline void type(QWidget *window, const QString &name, const QString &value)
{
    auto *box = control<QLineEdit>(window, name);
    QVERIFY2(box, qPrintable(name));
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, value);
}

inline void click(QWidget *window, const QString &name)
{
    auto *button = control<QAbstractButton>(window, name);
    QVERIFY2(button && button->isVisible(), qPrintable(name));
    QPoint at = button->rect().center();
    if (auto *option = qobject_cast<QRadioButton *>(button)) { // on its circle, as a user would
        QStyleOptionButton style;
        style.initFrom(option);
        at = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// A line of a print text in the single-byte code page, ending in CR LF.
inline QByteArray line(const QByteArray &text = {})
{
    return text + "\r\n";
}

// Lets a window closed with WA_DeleteOnClose go.
inline bool deletedAfterClose(const QPointer<QWidget> &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

} // namespace calctest
