#pragma once
// Giving restored rows back the frame-rate choice they had in the last
// session once their first probe has landed (the probe sets the rate it
// measured, which would otherwise overwrite the user's choice). Main thread.
#include <cstdint>
#include <functional>

// Called every tick. Each restored choice whose path no longer waits for a
// probe is applied to the first row of that path (IndexOfMediaPath) and then
// forgotten, also when no row has the path; choices whose probe is pending
// wait. When the row is the current row, `set_current_choice` (when set)
// receives the preset index and the custom rate too.
void ApplyRestoredFrameRates(const std::function<void(int32_t target_fps_idx, float custom_fps)>& set_current_choice);
