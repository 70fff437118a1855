#pragma once
// The "density_ui" object of the interface snapshot: the tab-row and header
// metrics, the timeline's share of the factory layout, the panel menu chip
// and enlargement, and the three tabbed panels with their tabs, as the last
// frames drew them. Main thread, between frames.
#include <nlohmann/json_fwd.hpp>

struct PlayerLoop;

nlohmann::json DensitySnapshot(const PlayerLoop& loop);
