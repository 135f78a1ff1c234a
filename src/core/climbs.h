#pragma once
// The climbs of a recorded ride, found by one rule over the height profile (README,
// "Anstiege"): the heights smoothed over the distance, a climb starting where the road
// rises steadily and ending at its top, kept when it is long and high enough.

#include "core/recording.h"

#include <QList>

struct Climb
{
    qsizetype from = 0, to = 0; // samples of its foot and its top (inclusive)
    double startMetres = 0; // where it starts, metres into the ride
    double metres = 0; // length
    double gain = 0; // height gained, metres (smoothed heights, top minus foot)
    double averageGradient = 0; // gain / length
    double steepestGradient = 0; // the steepest 100 m
    double seconds = 0; // riding time from foot to top (ridefigures::of of the stretch)
    double vam = 0; // metres climbed per hour of that time
    double averagePower = qQNaN(); // W over that time, NaN where not recorded
    double averageHeartRate = qQNaN(); // /min, NaN where not recorded
};

namespace climbs {

// The rule's figures (README, "Anstiege", says why these).
constexpr double step = 10; // m: the heights are laid on a grid of this spacing
constexpr double smoothing = 100; // m: ... and averaged over this much of the way
constexpr double span = 100; // m: a gradient is the rise over the next this much
constexpr double startGradient = 0.03; // a climb starts where the road rises this steeply
constexpr double flatGradient = 0.02; // less is flat; a flat stretch ...
constexpr double longestFlat = 500; // m: ... longer than this ends the climb at its top
constexpr double dropShare = 0.25; // the climb ends once the height lost since its top exceeds
constexpr double leastDrop = 10; // m: this share of its gain, and at least this much
constexpr double shortest = 300; // m: a climb is kept when it is at least this long,
constexpr double leastGain = 20; // m: gains this much,
constexpr double leastAverage = 0.03; // and rises this steeply on average

// The climbs of the recording in the order ridden. None without heights, without positions
// (a ride on the trainer) or for a ride in place (`inPlace`, ridefigures).
QList<Climb> find(const Recording &recording, bool inPlace = false);

} // namespace climbs
