#pragma once
// The one caption wrapper: narrow buttons of the designs show their caption on several lines.

class QAbstractButton;

// Paints the button's caption word-wrapped (a push button over its bevel, a check box beside
// its indicator) and marks it for the check of cut texts.
void wrapCaption(QAbstractButton *button);
