#pragma once
// The keys that set the in and out points from the timeline: the key map's
// "Set In Point" and "Set Out Point" commands, and fixed keys that work on
// any layout ("[" / "]", Shift+9 / Shift+0 for the parentheses, 5 and -).
#include <cstdint>

#include "playback/transport/playback_range.h"

// This frame's keyboard, as the panel reads it. Key flags are presses with
// key repeat; the fixed keys are named by their US-layout position.
struct InOutKeys {
    bool set_in_command = false;  // the command fired (it honours text fields itself)
    bool set_out_command = false;
    bool keyboard_taken = false;  // a text field takes the keyboard
    bool shift = false;
    bool ctrl = false;
    bool left_bracket = false;
    bool right_bracket = false;
    bool key_9 = false;
    bool key_0 = false;
    bool key_5 = false;
    bool key_minus = false;
};

struct InOutRequest {
    bool in = false;
    bool out = false;

    bool operator==(const InOutRequest&) const = default;
};

InOutRequest InOutRequestOf(const InOutKeys& keys);

// Sets the requested points to the current frame. Nothing else: the clamp that
// runs every frame swaps points that crossed.
void ApplyInOutRequest(PlaybackRange& range, const InOutRequest& request, int32_t current_frame);
