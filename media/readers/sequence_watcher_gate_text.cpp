/*
 * Builds the log sentence for a held Play, choosing the blamed latch from the caller's flags.
 */
#include "media/readers/sequence_watcher_gate_text.h"

#include <cmath>

namespace {

// A waiting switch probe takes latch A out of the blame, so only latch B or the probe itself can
// be named.
const char* LatchDownReason(bool switch_probe_waiting, bool latch_b_down) {
    if (switch_probe_waiting) {
        return latch_b_down ? "track B, latch B (g_metadata_loaded_b) down"
                            : "no latch down, so the clip switch whose probe is still out (g_switch_probe_waiting)";
    }
    return latch_b_down ? "tracks A and B, latches A (g_metadata_loaded) and B (g_metadata_loaded_b) down"
                        : "track A, latch A (g_metadata_loaded) down";
}

}  // namespace

// Latch B counts only in A/B mode. 0.5 s held reads as 500 ms.
std::string WaitForCacheGateText(bool switch_probe_waiting, bool latch_b_up, bool ab_mode, double held_seconds) {
    const long long held_ms = std::llround(held_seconds * 1000.0);
    return "[PlaybackLoop] Wait-for-cache gate has held Play for " + std::to_string(held_ms) +
           " ms: " + LatchDownReason(switch_probe_waiting, ab_mode && !latch_b_up) +
           "; the playhead stays put until the latch rises or the 3 s guard gives up.";
}
