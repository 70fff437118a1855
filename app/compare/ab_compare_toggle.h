#pragma once
// "Toggle A/B Compare Mode", the one rule behind every way of asking for it:
// the key, the playback toolbar's A/B button (and the viewer menu's entry that
// shares its action), Window › A/B Mode and the automation's "toggle-ab".
struct MainLoopState;

struct AbToggleOutcome {
    bool wants_track_b_file = false;  // compare came on with nothing on track B
};

// In the Steps view, which drives compare and track B itself every frame, the
// toggle swaps the view's look between the stack and the wipe (the difference
// goes back to the stack). Elsewhere compare flips. The caller opens track B's
// file chooser when the outcome wants it and its way of asking does so.
AbToggleOutcome ToggleAbCompareMode(MainLoopState& state);
