#pragma once
// Smart RAM-Fit's plan for track B's clip as the fit publishes it, and the
// bytes it expects that clip to take in RAM. The fit publishes a new item
// each time it plans; the track B cache status and the main-loop helpers
// read it. One mutex guards it; it is never held while another lock is taken.
#include <cstdint>
#include <string>

struct RamFitTrackBItem {
    std::string path;         // track B's clip as the fit saw it; "" when B holds none
    bool measured = false;    // the clip's size is known
    bool streamed = false;    // too long to hold (a movie over 120 s): it is read from disk
    float plan_scale = 1.0f;  // the proxy scale the plan holds it at
    uint64_t plan_bytes = 0;  // the bytes the plan gives it
};

// Replaces the published item (the fit, after each plan).
void PublishRamFitTrackBItem(RamFitTrackBItem item);

// The plan's bytes for track B's clip when `path` is exactly the item's path,
// the clip was measured and is not streamed and, for a positive `scale`, the
// plan holds it within 0.01 of that scale; 0 otherwise.
uint64_t MeasuredFiguresOfRow(const std::string& path, float scale);
