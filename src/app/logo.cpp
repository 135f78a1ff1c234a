#include "app/logo.h"

#include "ui/cursor.h"
#include "ui/module1.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPainter>

Logo::Logo(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Logo"));
    setDesignSize(this, 7308, 4272);
    m_picture = pictures::splash(size());
    m_form.build(this,
        {
            {QStringLiteral("Label2"), Ctl::Label, 1392, 2472, 0, 0, QStringLiteral("Spurwerk"), {},
                AlignRight},
            {QStringLiteral("Label4"), Ctl::Label, 4584, 3168, 0, 0, QStringLiteral("Version 98"), {},
                AlignRight | GreyBack},
            {QStringLiteral("Label1"), Ctl::Label, 240, 3600, 0, 0,
                QStringLiteral("Spurwerk-Team · Trainingstagebuch für Radfahrer"), {}, 0},
            {QStringLiteral("Label3"), Ctl::Label, 240, 3840, 0, 0,
                QStringLiteral("Alle Rechte vorbehalten."), {}, 0},
        });
    auto *title = m_form.get<QLabel>(QStringLiteral("Label2"));
    title->setFont(QFont(QStringLiteral("Arial"), 36, QFont::Bold));
    title->adjustSize();
    // Right-aligned: the label grows to the left of its designed right edge.
    title->move(twips(1392 + 4572) - title->width(), title->y());
    auto *version = m_form.get<QLabel>(QStringLiteral("Label4"));
    version->setFont(QFont(QStringLiteral("Arial"), 9.6, QFont::Bold));
    version->adjustSize();
    version->move(twips(4584 + 972) - version->width(), version->y());
    for (const char *name : {"Label1", "Label3"}) {
        auto *l = m_form.get<QLabel>(QLatin1String(name));
        l->setFont(QFont(QStringLiteral("Arial"), 8));
        l->adjustSize();
    }

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &Logo::Timer1_Timer);
    m_timer.start();
    CenterForm(this);
}

void Logo::Timer1_Timer()
{
    cursor::setBusy(true);
    m_timer.stop();
    if (showOverview)
        showOverview();
}

void Logo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(rect(), m_picture); // Image1, stretched
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1)); // Shape1(0)
    p.drawRect(twipsRect(120, 135, 7065, 4020));
    p.setPen(QPen(Qt::white, 1)); // Shape1(1)
    p.drawRect(twipsRect(135, 150, 7065, 4020));
}
