#pragma once
// Window geometry is designed in twips: 15 twips per pixel at the logical 96 dpi.

#include <QRect>

constexpr int twips(int t)
{
    return (t >= 0 ? t + 7 : t - 7) / 15;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

constexpr int toTwips(int pixels)
{
    return pixels * 15;
}
