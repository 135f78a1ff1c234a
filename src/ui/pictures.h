#pragma once
// The program's own pictures, drawn in code so they scale cleanly: the splash,
// the overview's background, the six picture buttons, the window icon and the symbols
// of the message boxes.

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace pictures {

QImage splash(const QSize &size);
// The overview's background, saved once as "übersich.bmp" in the data folder.
QImage overviewBackground(const QSize &size);
// The pictures of cmdbut(0) .. cmdbut(5); `pressed` gives the second picture of the exit button.
// `ratio`: device pixels per pixel, so a scaled screen gets a picture of its own sharpness.
QPixmap button(int index, int side, bool pressed = false, qreal ratio = 1);
// The same picture for screens of single, double and triple density.
QIcon buttonIcon(int index, int side, bool pressed = false);
QIcon appIcon();

// The symbols of the message boxes, drawn for screens of up to `ratio` device pixels per
// pixel (at least twice the size), so they stay sharp on a scaled screen.
enum class Symbol { Information, Question, Warning, Critical };
QPixmap symbol(Symbol kind, int side, qreal ratio);

} // namespace pictures
