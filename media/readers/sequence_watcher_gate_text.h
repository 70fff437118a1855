#pragma once
// The log text written when the wait-for-cache gate holds playback.
#include <string>

// "[PlaybackLoop] Wait-for-cache gate has held Play for N ms: <which latch is
// down>; the playhead stays put until the latch rises or the 3 s guard gives up."
std::string WaitForCacheGateText(bool switch_probe_waiting, bool latch_b_up, bool ab_mode, double held_seconds);
