/*
 * Supplies the process-wide draw record and view switches, and derives the "before" record from a
 * live one by swapping both grades for neutral ones.
 */
#include "viewer/viewer_draw_state.h"

#include "platform/main_thread.h"
#include "viewer/ocio_gpu_program.h"

namespace {

// "Before" keeps how the picture is read and shown, and which channel is
// isolated, but drops everything the grade adds.
GradingParams UngradedKeepingView(const GradingParams& grade) {
    GradingParams neutral;
    neutral.mask = grade.mask;
    neutral.input_space = grade.input_space;
    neutral.display_space = grade.display_space;
    // The AND clears the bits of other stages, so they return to their default of not being listed
    // as off.
    neutral.stages_off = grade.stages_off & (kStageInputSpace | kStageDisplayLut);
    return neutral;
}

}  // namespace

const ViewerDrawState& ViewerDrawState::AsShown(bool show_before) const {
    if (!show_before) return *this;
    static ViewerDrawState before;
    DOVRANE_MAIN_THREAD_STATIC(before);
    // The copy also shares ownership of ocio_program, which stays alive at least until the next
    // "before" call.
    before = *this;
    before.grade_a = UngradedKeepingView(grade_a);
    before.grade_b = UngradedKeepingView(grade_b);
    return before;
}

ViewerDrawState& MainViewerDrawState() {
    static ViewerDrawState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

ViewerViewSwitches& MainViewerViewSwitches() {
    static ViewerViewSwitches switches;
    DOVRANE_MAIN_THREAD_STATIC(switches);
    return switches;
}
