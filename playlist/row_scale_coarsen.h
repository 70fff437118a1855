#pragma once
// Coarsening the proxy scale of every row at once, so that the playlist fits
// the RAM cache: the RAM-fit footer's "Apply" and the main loop call it.
// Rows never get a finer scale from it. Main thread.
#include <cstdint>
#include <functional>

#include "media/cache/proxy_fit.h"  // NearestProxyTier

class PlaylistManager;

// What a coarsening reaches above the playlist; each may be empty.
struct RowScaleHooks {
    // The player's current proxy tier and scale, for the current row.
    std::function<void(int32_t tier, float scale)> set_current_proxy;
    // Recounts the RAM cache's cached runs of another row at the new scale.
    std::function<void(int32_t row, float scale)> recount_cached_runs;
    // Raises the RAM-fit re-evaluation and memory-notice flags.
    std::function<void()> raise_ram_fit_flags;
};

// For a scale above 0: every row whose tier is full to an eighth and finer
// than the scale's tier takes that tier, in the row and in the per-clip tier
// map. Gives the number of rows changed; nothing for a scale of 0 or less.
int32_t CoarsenRowScales(PlaylistManager& playlist, float scale, const RowScaleHooks& hooks);
