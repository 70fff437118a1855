/*
 * Feeds the difference band once per tick: the compare settings are settled and written back to
 * the shared state and the viewer's switches, then a request built from the clip facts goes to the
 * upkeep. The upkeep's runs and band share one main-thread static with the frame the band was last
 * drawn in, and the readers at the end look into it. Whoever draws the band has to call
 * NoteDifferenceBandDrawn, because the next refresh passes that frame on beside the current one.
 */
#include "app/compare/ab_difference_step.h"

#include <imgui.h>

#include "app/shared_state/clip_facts.h"
#include "app/compare/compare_commands.h"
#include "media/cache/nearest_ready_frame.h"
#include "app/shared_state/main_loop_state.h"
#include "media/cache/ram_cache.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "platform/main_thread.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/ab_compare/ab_difference_upkeep.h"
#include "viewer/viewer_draw_state.h"

namespace {

struct DifferenceStepKept {
    AbDifferenceUpkeepKept upkeep;
    // Stays -1 until the band is first drawn, a value no interface frame has.
    int64_t drawn_frame = -1;
};

DifferenceStepKept& Kept() {
    static DifferenceStepKept kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

// ImGui::GetFrameCount reads through the current context, so without one 0 is given instead.
int64_t DifferenceInterfaceFrame() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0; }

}  // namespace

AbDifferenceRequest AbDifferenceRequestOf(const ClipFacts& facts, const RAMCache* cache) {
    AbDifferenceRequest request;
    request.key_a = facts.key_path_a;
    request.key_b = facts.key_path_b;
    request.layer_a = facts.layer_a;
    request.layer_b = facts.layer_b;
    request.frames_a = facts.frame_count_a;
    request.frames_b = facts.frame_count_b;
    if (cache == nullptr) return request;
    // A locked track shows one frame against all of the other's, so the band
    // compares that frame too.
    if (const std::optional<int32_t> held = LockedFrameFor(*cache, ScreenSlot::A, facts.key_path_a)) {
        request.hold_a = true;
        request.held_a = *held;
    }
    if (const std::optional<int32_t> held = LockedFrameFor(*cache, ScreenSlot::B, facts.key_path_b)) {
        request.hold_b = true;
        request.held_b = *held;
    }
    return request;
}

// `playing` is tested first, so the comparison with `resume_playing` only decides while stopped:
// playing false with resume_playing true is busy.
bool DifferenceBandBusy(const MainLoopState& state, bool resume_playing, bool track_b_loading) {
    return state.playing || state.playlist_transitioning || state.switch_state != 0 ||
           state.playing != resume_playing || state.awaiting_first_picture || track_b_loading;
}

void RefreshAbDifferenceBand(MainLoopState& state, const ClipFacts& facts, const RAMCache* cache, bool busy) {
    AbCompareState compare = CompareOf(state);
    // Each step the view becomes the effective one (the wipe while compare is
    // off) and the difference switches clear outside the difference view.
    SettleAbCompareState(compare);
    state.ab_view = static_cast<int32_t>(compare.view);
    MainViewerViewSwitches().wipe_difference = compare.difference;
    MainViewerViewSwitches().true_difference = compare.true_difference;
    // Otherwise the runs of the last difference view would still reach DifferenceRunsShown.
    if (!AbDifferenceViewShown(compare)) Kept().upkeep.runs.clear();
    AbDifferenceUpkeepInput input;
    input.ram_cache = cache;
    // This replaces the whole config, so the offset has to be set after it.
    input.config = AbDifferenceRequestOf(facts, cache);
    // Frames with the same number face each other, as on screen.
    input.config.offset_b = CurrentFrameCached();
    input.interface_frame = DifferenceInterfaceFrame();
    input.band_drawn_frame = Kept().drawn_frame;
    input.busy = busy;
    input.playhead = state.current_frame;
    AbDifferenceBandUpkeep(compare, input, Kept().upkeep);
}

const AbDifferenceRuns& DifferenceRunsShown() { return Kept().upkeep.runs; }

void NoteDifferenceBandDrawn() { Kept().drawn_frame = DifferenceInterfaceFrame(); }

std::optional<AbDifferenceBandSummary> DifferenceBandSummary() {
    const AbDifferenceBand* band = Kept().upkeep.band;
    if (band == nullptr) return std::nullopt;
    return band->Summary();
}
