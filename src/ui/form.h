#pragma once
// Windows declare their controls in one table (name, kind, twips geometry, texts,
// tool tip) and build them in one loop.

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

enum class Ctl { Label, TextBox, MultiLine, Combo, Button, Picture, Frame, Option, Check };

enum CtlFlag : unsigned {
    Hidden = 1u << 0,
    Locked = 1u << 1, // read-only box
    Bordered = 1u << 2, // single border around a label
    DefaultButton = 1u << 3, // Enter clicks it from any one-line box
    GreyBack = 1u << 4, // light grey background (&H00C0C0C0&)
    WhiteBack = 1u << 5,
    Borderless = 1u << 6,
    AlignRight = 1u << 7,
    AlignCenter = 1u << 8,
    Editable = 1u << 9, // combo box with a typed text
    Sorted = 1u << 10, // combo list kept in alphabetical order
    CancelButton = 1u << 11, // Esc clicks it
};

struct ControlDef
{
    QString name;
    Ctl kind;
    int left, top, width, height; // twips; width or height 0: sized to its text
    QString text = {}; // caption or title; a picture's resource path
    QString toolTip = {};
    unsigned flags = 0;
    int maxLength = 0;
    QStringList items = {}; // list of a combo box
    QString container = {}; // name of the frame that holds the control
};

// A member of a control array, named as the old designs name it: "txtFields(3)".
inline QString arrayName(const QString &name, int index)
{
    return name + u'(' + QString::number(index) + u')';
}

// The light grey of the old designs.
inline QColor designGrey()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

class Form
{
public:
    // Builds the controls as children of `window` (or of their frames).
    void build(QWidget *window, const QList<ControlDef> &defs);

    QWidget *operator[](const QString &name) const { return m_controls.value(name); }
    // A control the window's table declares: a wrong name or kind is a fault in the
    // program, so it stops there, naming window and control.
    template <class T>
    T *get(const QString &name) const
    {
        T *control = qobject_cast<T *>(m_controls.value(name));
        if (!control)
            missing(name, T::staticMetaObject.className());
        return control;
    }
    // A control the window may or may not have; nullptr when it has none.
    template <class T>
    T *find(const QString &name) const
    {
        return qobject_cast<T *>(m_controls.value(name));
    }
    const QHash<QString, QWidget *> &all() const { return m_controls; }

private:
    [[noreturn]] void missing(const QString &name, const char *kind) const;

    QWidget *m_window = nullptr;
    QHash<QString, QWidget *> m_controls;
};

// Client size of a window in twips, as designed.
void setDesignSize(QWidget *window, int widthTwips, int heightTwips, bool fixed = true);
void setBackground(QWidget *widget, const QColor &color);
