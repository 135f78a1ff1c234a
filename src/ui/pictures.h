#pragma once
// The program's own pictures, drawn in code so they scale cleanly: the splash,
// the overview's background, the six picture buttons and the window icon.

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace pictures {

QImage splash(const QSize &size);
// The overview's background, saved once as "übersich.bmp" in the data folder.
QImage overviewBackground(const QSize &size);
// The pictures of cmdbut(0) .. cmdbut(5); `pressed` gives the second picture of the exit button.
QPixmap button(int index, int side, bool pressed = false);
QIcon appIcon();

} // namespace pictures
