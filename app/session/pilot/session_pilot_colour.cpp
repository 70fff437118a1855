/*
 * Passes the pilot's colours and compare from a received PilotView on to the colour and compare
 * state of this seat. ApplyPilotColourState and DropPilotColourState are opposites, while
 * ApplyPilotCompare changes the stored compare and has no counterpart here.
 */
#include "app/session/pilot/session_pilot_colour.h"

#include "app/picture_colour/cdl_rows.h"
#include "app/compare/compare_commands.h"
#include "app/shared_state/main_loop_state.h"
#include "app/picture_colour/ocio_pilot_follow.h"
#include "model/ab_compare_values.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/track_b/track_b_loading.h"

void ApplyPilotColourState(const PilotView& pilot) {
    StorePilotCdl(
        {pilot.cdl_a_present, pilot.cdl_a, pilot.cdl_b_present, pilot.cdl_b, pilot.cdl_a_error, pilot.cdl_b_error});
    PilotOcioState ocio;
    ocio.config_id = pilot.ocio_config_id;
    ocio.view = {pilot.ocio_display, pilot.ocio_view, pilot.ocio_look};
    ocio.space_a = pilot.input_space_name_a;
    ocio.builtin_a = pilot.grade_a.input_space;
    ocio.space_b = pilot.input_space_name_b;
    FollowPilotOcio(ocio);
}

void DropPilotColourState() {
    DropPilotCdl();
    StopFollowingPilotOcio();
}

void ApplyPilotCompare(MainLoopState& state, const PilotView& pilot) {
    if (!TrackBHasSource()) return;  // nothing to compare with here
    // Starting from the present compare keeps the fields that the pilot's view does not set.
    AbCompareState compare = CompareOf(state);
    compare.ab_mode = pilot.ab_mode;
    int32_t view = static_cast<int32_t>(compare.view);
    // The view's name is read only with the pilot's compare on; a name that ParseAbView refuses
    // leaves this seat's view as it is.
    if (pilot.ab_mode && ParseAbView(pilot.ab_view, view)) compare.view = static_cast<AbView>(view);
    compare.wipe_position = pilot.ab_swipe;
    compare.wipe_angle = pilot.ab_angle;
    StoreCompare(state, compare);
}
