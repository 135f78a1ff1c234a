/*
 * Creates a window's widgets from a table of ControlDef records and keeps them by name.
 * Form::build walks the table once: create makes the widget for the record's kind, then build sets
 * name, place, tool tip, colours and visibility and enters it into m_controls. Later records find
 * their container in that same map, so the table's order matters. Positions and sizes are given in
 * twips and converted on the way.
 */
#include "ui/form.h"

#include "ui/controls.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    // A box's colour is that of its writing area; a window's or label's colour stays out of
    // the boxes on it, which keep the system's white with their frame.
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
        || qobject_cast<QComboBox *>(widget)) {
        pal.setColor(QPalette::Base, color);
        widget->setPalette(pal);
        return;
    }
    pal.setColor(QPalette::Window, color);
    widget->setPalette(pal);
    // A label does not fill its background on its own, so the colour would stay invisible without
    // this.
    widget->setAutoFillBackground(true);
}

void setDesignSize(QWidget *window, int widthTwips, int heightTwips, bool fixed)
{
    const QSize size(twips(widthTwips), twips(heightTwips));
    if (fixed)
        window->setFixedSize(size);
    else
        window->resize(size);
}

namespace {

// Right wins when both flags are set; neither flag means left.
Qt::Alignment alignment(unsigned flags)
{
    if (flags & AlignRight)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (flags & AlignCenter)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget *create(const ControlDef &d, QWidget *parent)
{
    switch (d.kind) {
    case Ctl::Label: {
        auto *l = new QLabel(d.text, parent);
        l->setAlignment(alignment(d.flags));
        if (d.flags & Bordered)
            l->setFrameStyle(QFrame::Box | QFrame::Plain);
        return l;
    }
    case Ctl::TextBox: {
        auto *e = new QLineEdit(d.text, parent);
        e->setReadOnly(d.flags & Locked);
        if (d.maxLength > 0)
            e->setMaxLength(d.maxLength);
        e->setAlignment(alignment(d.flags));
        if (d.flags & Borderless)
            e->setFrame(false);
        return e;
    }
    case Ctl::MultiLine: {
        auto *m = new MultiLineBox(parent);
        // The text goes in before the limit, since setMaxLength also updates the length shown for
        // the text in the box.
        m->setPlainText(d.text);
        m->setReadOnly(d.flags & Locked);
        m->setMaxLength(d.maxLength);
        return m;
    }
    case Ctl::Combo: {
        auto *c = new QComboBox(parent);
        c->setEditable(d.flags & Editable);
        c->addItems(d.items);
        if (d.flags & Sorted)
            c->model()->sort(0);
        c->setInsertPolicy(QComboBox::NoInsert);
        // No inline completion: it would swallow Enter, which belongs to the default button.
        c->setCompleter(nullptr);
        if (c->isEditable())
            c->setEditText(d.text);
        return c;
    }
    case Ctl::Button: {
        auto *b = new QPushButton(d.text, parent);
        // Buttons in a QDialog are auto-default otherwise and would take Enter when focused; here
        // only the DefaultButton flag grants that.
        b->setAutoDefault(false);
        b->setDefault(d.flags & DefaultButton);
        return b;
    }
    case Ctl::Picture: {
        auto *p = new QLabel(parent);
        p->setScaledContents(true);
        if (!d.text.isEmpty())
            p->setPixmap(QPixmap(d.text));
        return p;
    }
    case Ctl::Frame:
        return new QGroupBox(d.text, parent);
    case Ctl::Option:
        return new QRadioButton(d.text, parent);
    case Ctl::Check:
        return new QCheckBox(d.text, parent);
    }
    return nullptr;
}

} // namespace

void Form::missing(const QString &name, const char *kind) const
{
    // A name found in the map means the control exists but has another type, and only then is kind
    // printed. qFatal ends the program.
    const QWidget *known = m_controls.value(name);
    qFatal("Form %s: no control %s%s%s", m_window ? qPrintable(m_window->objectName()) : "(not built)",
        qPrintable(name), known ? " of kind " : "", known ? kind : "");
}

void Form::build(QWidget *window, const QList<ControlDef> &defs)
{
    m_window = window;
    for (const ControlDef &d : defs) {
        // A container must come earlier in the table: an unknown name falls back to the window,
        // and left and top then count from there.
        QWidget *parent = d.container.isEmpty() ? window : m_controls.value(d.container, window);
        QWidget *w = create(d, parent);
        w->setObjectName(d.name);
        // One measure of 0 is enough to size the widget by its content.
        if (d.width > 0 && d.height > 0) {
            w->setGeometry(twipsRect(d.left, d.top, d.width, d.height));
        } else {
            w->adjustSize();
            w->move(twips(d.left), twips(d.top));
        }
        if (!d.toolTip.isEmpty())
            w->setToolTip(d.toolTip);
        if (d.flags & GreyBack)
            setBackground(w, designGrey());
        // Applied second, so white wins when both flags are set.
        if (d.flags & WhiteBack)
            setBackground(w, Qt::white);
        w->setVisible(!(d.flags & Hidden));
        // A repeated name replaces the earlier entry, so lookups find the later widget.
        m_controls.insert(d.name, w);
    }
}
