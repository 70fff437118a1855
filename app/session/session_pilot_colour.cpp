/*
 * Passes the colour part of the pilot's view on in two halves, the CDL grades and the OCIO
 * choices; dropping it ends both, so neither half keeps following alone.
 */
#include "app/session/session_pilot_colour.h"

#include "app/loop/cdl_rows.h"
#include "app/loop/ocio_pilot_follow.h"

void ApplyPilotColourState(const PilotView& pilot) {
    ShowPilotCdl({pilot.cdl_a_present, pilot.cdl_a, pilot.cdl_b_present, pilot.cdl_b});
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
