/*
 * Draws the start picture with its texts and frame, then hands over to a callback after one timer
 * tick. The constructor already starts the timer, so showOverview has to be set before the event
 * loop delivers that tick. The callback given in main builds the overview, closes this window and
 * ends the hourglass.
 */
#include "app/logo.h"

#include "ui/centerform.h"
#include "ui/cursor.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

Logo::Logo(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(u"Logo"_s);
    setDesignSize(this, 7308, 4272);
    // Asked for after setDesignSize, since the picture is made for the window's final size.
    m_picture = pictures::splash(size());
    m_form.build(this,
        {
            {u"Label2"_s, Ctl::Label, 1392, 2472, 0, 0, u"Spurwerk"_s, {}, AlignRight},
            {u"Label4"_s, Ctl::Label, 4584, 3168, 0, 0, u"Version 98"_s, {}, AlignRight | GreyBack},
            {u"Label1"_s, Ctl::Label, 240, 3600, 0, 0, u"Spurwerk-Team · Trainingstagebuch für Radfahrer"_s,
                {}, 0},
            {u"Label3"_s, Ctl::Label, 240, 3840, 0, 0, u"Alle Rechte vorbehalten."_s, {}, 0},
        });
    auto *title = m_form.get<QLabel>(u"Label2"_s);
    title->setFont(QFont(u"Arial"_s, 36, QFont::Bold));
    // The width is used for the move below, so the label must first take the size of its new font.
    title->adjustSize();
    // Right-aligned: the label grows to the left of its designed right edge.
    title->move(twips(1392 + 4572) - title->width(), title->y());
    auto *version = m_form.get<QLabel>(u"Label4"_s);
    version->setFont(QFont(u"Arial"_s, 9, QFont::Bold)); // whole points: QFont takes an int
    version->adjustSize();
    // Right edge at 4584 + 972 = 5556 twips, whatever width the font gives the text.
    version->move(twips(4584 + 972) - version->width(), version->y());
    for (const QString &name : {u"Label1"_s, u"Label3"_s}) {
        auto *l = m_form.get<QLabel>(name);
        l->setFont(QFont(u"Arial"_s, 8));
        l->adjustSize();
    }

    m_timer.setObjectName(u"Timer1"_s);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &Logo::Timer1_Timer);
    m_timer.start();
    CenterForm(this);
}

void Logo::Timer1_Timer()
{
    cursor::setBusy(true);
    // A QTimer repeats; stopped before the callback, it cannot build a second overview.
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
    // Shifted by 15 twips, one pixel at 96 dpi, and drawn last, so white covers black where the
    // two frames cross.
    p.drawRect(twipsRect(135, 150, 7065, 4020));
}
