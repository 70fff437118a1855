/*
 * Flips compare mode, or the look of the Steps view while that view is active, and reports whether
 * track B still lacks a source.
 */
#include "app/compare/ab_compare_toggle.h"

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/steps/steps_view_state.h"
#include "playback/track_b/track_b_loading.h"

AbToggleOutcome ToggleAbCompareMode(MainLoopState& state) {
    AbToggleOutcome outcome;
    if (StepsViewActive()) {
        StepsKeyToggleLook();
        return outcome;
    }
    state.ab_compare_on = !state.ab_compare_on;
    outcome.wants_track_b_file = state.ab_compare_on && !TrackBHasSource();
    return outcome;
}
