/*
 * Keeps the A/B difference band up to date by running its upkeep on a copy of the compare state
 * and holding the result for others to read. One static record holds the upkeep's output and the
 * frame in which the band was last drawn. The drawing side notes that frame, and the next step
 * hands it to the upkeep.
 */
#include "app/loop/ab_difference_step.h"

#include <imgui.h>

#include "app/loop/clip_facts.h"
#include "app/loop/compare_commands.h"
#include "app/loop/main_loop_state.h"
#include "playback/ab_difference_upkeep.h"
#include "viewer/viewer_draw_state.h"

namespace {

struct DifferenceStepKept {
    AbDifferenceUpkeepKept upkeep;
    // InterfaceFrame() gives 0 or more, so -1 stands for a band not drawn yet.
    int64_t drawn_frame = -1;
};

DifferenceStepKept& Kept() {
    static DifferenceStepKept kept;
    return kept;
}

// The frame count lives in the ImGui context, so without one the answer is 0.
int64_t InterfaceFrame() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0; }

AbDifferenceConfig ConfigOf(const ClipFacts& facts) {
    AbDifferenceConfig config;
    config.key_a = facts.key_path_a;
    config.key_b = facts.key_path_b;
    config.layer_a = facts.layer_a;
    config.layer_b = facts.layer_b;
    config.frames_a = facts.frame_count_a;
    config.frames_b = facts.frame_count_b;
    return config;
}

}  // namespace

void RunAbDifferenceStep(MainLoopState& state, const ClipFacts& facts, const RAMCache* cache, bool busy) {
    AbCompareState compare = CompareOf(state);
    AbDifferenceUpkeepInput input;
    input.ram_cache = cache;
    input.config = ConfigOf(facts);
    input.interface_frame = InterfaceFrame();
    input.band_drawn_frame = Kept().drawn_frame;
    input.busy = busy;
    // Read before the upkeep runs, because the upkeep may change the switches in `compare`.
    const bool shown_before = AbDifferenceViewShown(compare);
    AbDifferenceBandUpkeep(compare, input, Kept().upkeep);
    // Outside the difference view the upkeep clears the switches; the loop's
    // own copy follows only then, so nothing else of the compare is touched.
    if (!shown_before) {
        MainViewerViewSwitches().wipe_difference = compare.difference;
        MainViewerViewSwitches().true_difference = compare.true_difference;
        Kept().upkeep.runs.clear();
    }
}

const AbDifferenceRuns& DifferenceRunsShown() { return Kept().upkeep.runs; }

void NoteDifferenceBandDrawn() { Kept().drawn_frame = InterfaceFrame(); }

std::optional<AbDifferenceBandSummary> DifferenceBandSummary() {
    const AbDifferenceBand* band = Kept().upkeep.band;
    // No band held means no summary, which callers must tell apart from an empty one.
    if (band == nullptr) return std::nullopt;
    return band->Summary();
}
