#include "playback/ab_compare/ab_difference_upkeep.h"

namespace {

// The band counts as shown when the timeline drew it in this frame or one of
// the two before.
constexpr int64_t kShownFrames = 2;

}  // namespace

bool AbDifferenceViewShown(const AbCompareState& state) {
    return state.ab_mode && state.view == AbView::Wipe && state.difference;
}

bool AbDifferenceBandUpkeep(AbCompareState& state, const AbDifferenceUpkeepInput& input, AbDifferenceUpkeepKept& kept) {
    if (!AbDifferenceViewShown(state)) {
        state.difference = false;
        state.true_difference = false;
        if (kept.band != nullptr) kept.band->SetPaused(true);
        return false;
    }
    if (kept.band == nullptr) kept.band = &AbDifferenceBandInstance();
    AbDifferenceBand& band = *kept.band;
    band.SetRamCache(input.ram_cache);
    // Handing over wakes the worker, so only a changed configuration goes.
    if (!(input.config == kept.config)) {
        kept.config = input.config;
        StartAbDifferenceWorker(band, input.config);
    }
    const bool shown = input.band_drawn_frame >= 0 && input.band_drawn_frame >= input.interface_frame - kShownFrames;
    band.SetPaused(!shown || input.busy);
    // A paused playhead that moves brings new frames into the RAM cache; a
    // band that gave up on missing frames must look again.
    if (shown && !input.busy && input.playhead != kept.playhead) {
        if (kept.playhead >= 0) band.Wake();
        kept.playhead = input.playhead;
    }

    const int64_t generation = band.Generation();
    if (generation == kept.seen_generation) return false;
    kept.seen_generation = generation;
    kept.runs = band.Runs();
    return true;
}
