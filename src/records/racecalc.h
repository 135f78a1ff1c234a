#pragma once
// The gap to the winner of a race in whole per cent, in the 16-bit arithmetic
// the race windows have always used.

#include <QString>

struct RaceGap
{
    enum Status {
        Ok,
        OwnNotNumber, // own time does not read as a number or leaves the 16-bit range
        WinnerNotNumber, // the same for the winner's time
        WinnerZero, // the division has no answer
        OutOfRange, // (T - S) x 100 or the gap leaves -32768..32767
    };
    Status status = Ok;
    int gap = 0;
};

// Both texts are read as their boxes are stored ("," or "." as decimal mark, German digit
// grouping otherwise) and rounded halves to even:
// own time T, winner's time S; gap = (T - S) x 100 / S in single precision, halves to even.
RaceGap raceGap(const QString &ownTime, const QString &winnerTime);

// The message of a gap that could not be computed; empty for Ok.
QString raceGapMessage(RaceGap::Status status);
