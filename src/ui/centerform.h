#pragma once
// Placing a window in the middle of the screen, as the windows do when they load.

class QWidget;

// Moves a window to the middle of the screen; its size does not change.
void CenterForm(QWidget *window);
// The free width and height halved as the designs did: rounded to even, then
// divided truncating toward zero.
int centeredOffset(double screenTwips, double windowTwips);
