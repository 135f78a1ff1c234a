#pragma once
// Which characters may be typed into a box that holds a number or a date, key by key.

#include <QtGlobal>

// Negative code: digits, ",", "." and Backspace pass; otherwise digits only.
// Returns the accepted character code or 0.
qint16 NumKeyFilter(qint16 keyAscii);
