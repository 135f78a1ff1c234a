#pragma once
// Two small routines that several windows share.

#include <QtGlobal>

class QWidget;

// Moves a window to the middle of the screen; its size does not change.
void CenterForm(QWidget *window);
// The free width and height halved as the designs did: rounded to even, then
// divided truncating toward zero.
int centeredOffset(double screenTwips, double windowTwips);

// Negative code: digits, ",", "." and Backspace pass; otherwise digits only.
// Returns the accepted character code or 0.
qint16 NumKeyFilter(qint16 keyAscii);
