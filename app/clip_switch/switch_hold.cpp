/*
 * Tracks a picture held across a switch and builds the state to draw it with. StepSwitchHold takes
 * each presented frame, decides whether the old picture may stay and tallies the frame, while
 * HeldDrawStateNow merges the viewer state copied at the switch with the live one.
 */
#include "app/clip_switch/switch_hold.h"

#include <nlohmann/json.hpp>

#include "app/shared_state/loop_rules.h"

bool SwitchHoldExpired(const PictureSwitchHold& hold, double now) { return now - hold.start >= 1.0; }

bool CountSwitchHoldFrame(PictureSwitchHold& hold, int32_t kind, bool release) {
    // Release does not end the measuring: later frames still count until one of kind 0 arrives.
    // That frame clears `counting`, so a second kind 0 returns false and the log line is due once
    // per hold.
    if (release) hold.held = false;
    if (!hold.counting) return false;
    if (kind == 1) ++hold.presents;
    if (kind == 2) ++hold.background_presents;
    if (kind != 0) return false;
    hold.counting = false;
    return true;
}

std::string SwitchHoldLogLine(const PictureSwitchHold& hold, double now) {
    const auto milliseconds = static_cast<int64_t>((now - hold.start) * 1000.0);
    return "[Switch] picture held " + std::to_string(milliseconds) + " ms over " + std::to_string(hold.presents) +
           " presents, background on " + std::to_string(hold.background_presents) + " presents";
}

ViewerDrawState HeldDrawStateNow(const PictureSwitchHold& hold, const ViewerDrawState& live, bool track_b_has_texture) {
    ViewerDrawState held = hold.held_viewer;
    held.program = live.program;
    held.ocio_program = live.ocio_program;
    held.view_lut_texture = live.view_lut_texture;
    // A LUT switched on after the switch does not reach the held picture; one that was on goes off
    // if its texture is now 0.
    held.view_lut_on = held.view_lut_on && live.view_lut_texture != 0;
    if (hold.held_track_b_drawn && track_b_has_texture) {
        held.texture_b = live.texture_b;
    } else {
        // Compare goes off together with the texture, so the draw does not call on a B that has no
        // picture.
        held.texture_b = 0;
        held.ab_compare = 0;
    }
    return held;
}

bool StepSwitchHold(PictureSwitchHold& hold, const SwitchHoldFrame& frame) {
    // While playing, the clock steps through the new clip's frames: once it
    // moves on, the old picture would stand for frames it is not.
    const bool release =
        frame.frame_on_a || ReleaseHeldFrame(frame.playing, frame.wanted_frame, frame.clock_holds, frame.a_valid);
    return CountSwitchHoldFrame(hold, frame.kind, release);
}

nlohmann::json SwitchHoldJson(const PictureSwitchHold& hold, int32_t present_kind) {
    return {{"held", hold.held},
            {"counting", hold.counting},
            {"presents", hold.presents},
            {"background_presents", hold.background_presents},
            {"present_kind", present_kind}};
}
