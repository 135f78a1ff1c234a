#pragma once
// The average speed of a ride, worked out here for every window that shows one (the
// entry window, the import preview, the search window); each keeps its own rounding.

// km/h of `km` kilometres ridden in `minutes` minutes; not finite for 0 minutes, which
// the caller leaves out.
constexpr double kmPerHour(double km, double minutes)
{
    return km / (minutes / 60);
}
