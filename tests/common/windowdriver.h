#pragma once
// Driving the record windows as a user does: into a box, then typing. A name the window does
// not have stops the run naming window and control (RecordWindow::control, Form::get).

#include "records/recordwindow.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace windowdriver {

// QTest::keyClicks knows ASCII only; other characters arrive as typed text.
inline void keyIn(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline QLineEdit *box(RecordWindow &w, const QString &name)
{
    QLineEdit *e = w.control<QLineEdit>(name);
    if (!e)
        qFatal("no box %s", qPrintable(name));
    return e;
}

inline void type(RecordWindow &w, const QString &name, const QString &text)
{
    QLineEdit *e = box(w, name);
    QTest::mouseClick(e, Qt::LeftButton); // as the user does: into the box, then type
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    keyIn(e, text);
}

inline QString captionOf(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return {};
}

inline void click(RecordWindow &w, const char *name)
{
    QTest::mouseClick(w.control<QPushButton>(QLatin1String(name)), Qt::LeftButton);
}

inline void barClick(RecordWindow &w, const char *button)
{
    auto *b = w.dataControl().findChild<QToolButton *>(QLatin1String(button));
    if (!b)
        qFatal("%s: the navigation bar has no button %s", qPrintable(w.objectName()), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace windowdriver
