#pragma once
// The viewer's share of "memory" › "smart": the proxy badge, the pixel probe
// (pipette) and the full-size original it may read, with the original-frame
// worker's figures. Main thread.
#include <cstdint>

#include <nlohmann/json.hpp>

// "reading" for 1, "shown" for 2, "idle" otherwise.
const char* OriginalFrameStateName(int32_t state);

// Adds the badge, pipette and original-frame members to `smart`.
void AddViewerSmartParts(nlohmann::json& smart);
