#pragma once
// The one change of the playback proxy tier on the user's request (the cache
// inspector's tier control, the Preferences window): the tier becomes the
// clip on screen's, frames asked for at the old size are forgotten so each is
// asked for again at the new one, both tracks upload their picture again and
// the settings are saved. The film threads see the new scale at their next
// turn and reopen the clip at it.
#include <cstdint>

struct MainLoopState;

// 0 full, 1 half, 2 quarter, 3 eighth, 4 Smart RAM-Fit (which keeps the scale
// it last set). Setting the tier already set runs every step again.
void SetPlaybackProxyTier(MainLoopState& state, int32_t tier);
