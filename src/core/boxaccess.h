#pragma once
// How a record source reads and fills a bound box without knowing its kind of widget;
// ui/widgetboxes.h gives the one for the program's widgets.

#include <QString>

class QObject;

class BoxAccess
{
public:
    virtual ~BoxAccess() = default;
    virtual QString text(const QObject *box) const = 0;
    virtual void setText(QObject *box, const QString &text) const = 0;
    virtual bool isLocked(const QObject *box) const = 0;
    virtual void setLocked(QObject *box, bool locked) const = 0;
};
