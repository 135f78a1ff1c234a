/*
 * A bar with four buttons around a caption that steps through a RecordSource. The bar keeps no
 * position itself: each click is passed to the source, and the caption changes only when
 * setCaption() is called from outside. Stepping beyond either end is turned into a move to the
 * nearest record.
 */
#include "records/datacontrol.h"

#include "data/recordsource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

DataControl::DataControl(RecordSource &source, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_caption(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    // One pixel is left free on each side for the frame drawn in paintEvent(), which the child
    // widgets would otherwise cover.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto button = [this](const QString &name, QStyle::StandardPixmap icon, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(false);
        // A click leaves the keyboard focus where it was, for instance in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        return b;
    };
    QToolButton *first = button(u"cmdFirst"_s, QStyle::SP_MediaSkipBackward, u"Erster Datensatz"_s);
    QToolButton *previous = button(u"cmdPrevious"_s, QStyle::SP_MediaSeekBackward, u"Vorheriger Datensatz"_s);
    QToolButton *next = button(u"cmdNext"_s, QStyle::SP_MediaSeekForward, u"Nächster Datensatz"_s);
    QToolButton *last = button(u"cmdLast"_s, QStyle::SP_MediaSkipForward, u"Letzter Datensatz"_s);
    m_caption->setObjectName(u"lblCaption"_s);
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(first);
    layout->addWidget(previous);
    // The caption alone stretches, so the buttons keep their width at the ends when the bar is
    // resized.
    layout->addWidget(m_caption, 1);
    layout->addWidget(next);
    layout->addWidget(last);
    connect(first, &QToolButton::clicked, this, &DataControl::cmdFirst_Click);
    connect(previous, &QToolButton::clicked, this, &DataControl::cmdPrevious_Click);
    connect(next, &QToolButton::clicked, this, &DataControl::cmdNext_Click);
    connect(last, &QToolButton::clicked, this, &DataControl::cmdLast_Click);
}

void DataControl::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString DataControl::caption() const
{
    return m_caption->text();
}

void DataControl::cmdFirst_Click()
{
    m_source.moveFirst();
}

// Past either end the bar comes back to the first or last record.
void DataControl::cmdPrevious_Click()
{
    // Both conditions count: a move that fails without reaching the start leaves the source where
    // it is.
    if (!m_source.movePrevious() && m_source.bof())
        m_source.moveFirst();
}

void DataControl::cmdNext_Click()
{
    // The mirror image at the end: only a failed move that has run past the last record is brought
    // back.
    if (!m_source.moveNext() && m_source.eof())
        m_source.moveLast();
}

void DataControl::cmdLast_Click()
{
    m_source.moveLast();
}

void DataControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().dark().color());
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so a bar 100 wide is
    // drawn with 99; otherwise the right and lower edges would be clipped.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
