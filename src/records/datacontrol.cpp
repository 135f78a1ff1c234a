#include "records/datacontrol.h"

#include "data/recordsource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

DataControl::DataControl(RecordSource &source, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_caption(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto button = [this](const char *name, QStyle::StandardPixmap icon, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        return b;
    };
    QToolButton *first = button("cmdFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("Erster Datensatz"));
    QToolButton *previous
        = button("cmdPrevious", QStyle::SP_MediaSeekBackward, QStringLiteral("Vorheriger Datensatz"));
    QToolButton *next = button("cmdNext", QStyle::SP_MediaSeekForward, QStringLiteral("Nächster Datensatz"));
    QToolButton *last = button("cmdLast", QStyle::SP_MediaSkipForward, QStringLiteral("Letzter Datensatz"));
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(first);
    layout->addWidget(previous);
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
    if (!m_source.movePrevious() && m_source.bof())
        m_source.moveFirst();
}

void DataControl::cmdNext_Click()
{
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
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
