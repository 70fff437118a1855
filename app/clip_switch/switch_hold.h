#pragma once
// The picture hold of a shot switch: the previous clip's picture stays on
// screen while the new clip loads, and the hold is measured until the new
// picture is presented. The row switch starts it (LoadPlaylistItem), the
// viewport presents the held picture with the viewer state copied at the
// switch, and the overlays count each frame. Main thread.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "viewer/viewer_draw_state.h"

struct PictureSwitchHold {
    bool held = false;                // the previous picture may be shown while the new one loads
    bool counting = false;            // the hold is being measured
    double start = 0.0;               // SecondsSinceStart when the hold began
    int32_t presents = 0;             // frames presented with the held picture
    int32_t background_presents = 0;  // frames presented with the background only
    // The live viewer state copied at the switch, and whether it drew track B.
    ViewerDrawState held_viewer;
    bool held_track_b_drawn = false;
};

// A hold of a second or more no longer keeps the loading spinner away.
bool SwitchHoldExpired(const PictureSwitchHold& hold, double now);

// One presented frame: `kind` 0 the new picture, 1 the held one, 2 the
// background only; `release` clears held. True exactly when a measured hold
// ends (the caller then logs SwitchHoldLogLine).
bool CountSwitchHoldFrame(PictureSwitchHold& hold, int32_t kind, bool release);

// "[Switch] picture held N ms over P presents, background on Q presents".
std::string SwitchHoldLogLine(const PictureSwitchHold& hold, double now);

// The held viewer state made ready to draw now: the current program and 3D
// LUT (its LUT use kept only while a LUT exists), and track B's current
// texture when it drew B (otherwise without B).
ViewerDrawState HeldDrawStateNow(const PictureSwitchHold& hold, const ViewerDrawState& live, bool track_b_has_texture);

// What the viewport presents this frame and what it knows of the new clip.
struct SwitchHoldFrame {
    int32_t kind = 2;
    bool frame_on_a = false;  // a frame of the new clip is on A's texture
    bool playing = false;
    int32_t wanted_frame = -1;  // the frame the clock wants on A
    bool clock_holds = false;   // the playback clock holds the picture this tick
    bool a_valid = false;       // A's texture exists and is at least 2 x 2
};

// Counts the frame into the hold and releases it when the new frame is on A
// or, while playing, once the clock moves on. True when the hold's log line
// is due.
bool StepSwitchHold(PictureSwitchHold& hold, const SwitchHoldFrame& frame);

// "playback" › "switch_hold" of "status".
nlohmann::json SwitchHoldJson(const PictureSwitchHold& hold, int32_t present_kind);
