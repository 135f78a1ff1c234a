#pragma once
// Every window fits its screen at every scale: the room a window has there, a size within
// it, and a scroll area for what does not fit that room.

#include <QSize>

class QScrollArea;
class QWidget;

namespace screenfit {

// What a window manager's title bar and borders take, before a window shows its own.
QSize frameAllowance();
// The free area of the window's screen (without panels) less the frame the window system
// draws around a window: what a window's own area may take.
QSize room(const QWidget *window);
// `wanted` within the window's room.
QSize within(const QWidget *window, QSize wanted);
// A frameless scroll area holding `content`: it shows it whole where the window has the room
// and scrolls where not. `resizable` lets the content take the area's width and height (a
// laid-out content); otherwise the content keeps its own size (placed controls).
QScrollArea *scroller(QWidget *content, QWidget *parent, bool resizable);

} // namespace screenfit
