#pragma once
// The main loop's step for the A/B difference band, run every tick. In the
// difference view (compare on, the wipe, the difference switch on) it makes
// the band, hands it the RAM cache and the two tracks' configuration, pauses
// it while the timeline does not show it or playback needs the machine, and
// copies its runs for the timeline when they moved. Outside that view it
// clears both difference switches and pauses the band.
#include <cstdint>

#include "playback/ab_compare/ab_compare_state.h"
#include "playback/ab_compare/ab_difference_band.h"

class RAMCache;

struct AbDifferenceUpkeepInput {
    const RAMCache* ram_cache = nullptr;
    AbDifferenceRequest config;  // from the two tracks
    int64_t interface_frame = 0;
    int64_t band_drawn_frame = -1;  // the interface frame in which the timeline last drew the band
    bool busy = false;              // playback, a row change or the opening of a track's clip is under way
    int64_t playhead = -1;          // the frame on screen
};

struct AbDifferenceUpkeepKept {
    AbDifferenceBand* band = nullptr;  // made on first use in the difference view
    AbDifferenceRequest config;        // the last configuration handed over
    int64_t seen_generation = -1;
    int64_t playhead = -1;  // the frame on screen when the band last looked
    AbDifferenceRuns runs;  // what the timeline draws
};

// True in the view the band belongs to.
bool AbDifferenceViewShown(const AbCompareState& state);

// True when the kept runs were replaced.
bool AbDifferenceBandUpkeep(AbCompareState& state, const AbDifferenceUpkeepInput& input, AbDifferenceUpkeepKept& kept);
