#pragma once
// "timeline" of the automation's "status": where the timeline was last drawn,
// so that scripts can aim at the in and out grabs, the ruler, the track
// headers and the cache lines. Main thread; it reads the previous frame's
// drawing records.
#include <nlohmann/json_fwd.hpp>

// {"valid": false} until the range strip was drawn once; then its layout.
nlohmann::json TimelineLayoutStatusJson(float dpi_scale);
