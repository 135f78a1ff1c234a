#pragma once
// The decorative pictures of the two training windows, drawn in code so they
// stay sharp at any screen scale.

#include <QPixmap>

namespace ridePictures {

// A road winding up into the hills, for the tall picture of the entry window.
QPixmap roadIntoHills(const QSize &size, qreal pixelRatio);
// A racing bicycle on a strip of road, for the browser.
QPixmap bicycle(const QSize &size, qreal pixelRatio);

} // namespace ridePictures
