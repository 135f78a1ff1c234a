#pragma once
// The map under a ride's track: the button "&Karte..." beside the track, the tiles of the
// source chosen in "Karte", and the track view following a new choice.

class FrmFahrt;
class QBoxLayout;
class TrackView;
struct AppContext;

namespace ridemap {

// Puts the button into `row` and the chosen map under `track`.
void attach(FrmFahrt &window, AppContext &ctx, TrackView &track, QBoxLayout &row);

} // namespace ridemap
