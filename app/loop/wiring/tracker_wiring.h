#pragma once
// The tracker's view of the running player, filled from the loop's records.
#include "app/tracker/tracker_wiring.h"

struct PlayerLoop;

TrackerPlayer TrackerPlayerOf(PlayerLoop& loop);
