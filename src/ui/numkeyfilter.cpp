/*
 * Maps a key code to the accepted character code; its sign widens the choice.
 */
#include "ui/numkeyfilter.h"

#include <cstdlib>

qint16 NumKeyFilter(qint16 keyAscii)
{
    const int a = std::abs(int(keyAscii));
    if (keyAscii < 0 && (a == 44 || a == 46 || a == 8))
        return qint16(a);
    if (a >= 48 && a <= 57)
        return qint16(a);
    return 0;
}
