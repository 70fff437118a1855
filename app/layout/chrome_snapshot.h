#pragma once
// The "density_ui" object of the interface snapshot: the tab-row and header
// metrics, the timeline's share of the factory layout, the panel menu chip
// and enlargement, and the three tabbed panels with their tabs, as the last
// frames drew them. Main thread, between frames.
#include <string>

#include <nlohmann/json_fwd.hpp>

// Without "dock" and "panels", which the two texts below give.
nlohmann::json DensitySnapshot(float ui_scale);
// "dock" and "panels" as JSON text, kept while no interface frame was drawn,
// the dock tree did not change between frames and the scale and interface
// level stayed: an idle player's answers reuse them.
const std::string& DensityDockText();
const std::string& DensityPanelsText(float ui_scale);
