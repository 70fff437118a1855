#pragma once
// What the keyboard commands keep between ticks.
#include <array>
#include <cstdint>

#include "playback/loop_settings.h"

// What the commands keep between ticks.
struct KeyboardCommandState {
    // Exposure, gamma, contrast and brightness dragging with the mouse; at most one is on.
    std::array<bool, 4> drag_modes{};
    bool selection_mode = false;
    int32_t remembered_loop_mode = kLoopSingleVideo;  // the last loop mode other than ping-pong
    // Escape was taken this tick (by a tool or a drag mode): it must not also
    // leave full screen.
    bool escape_taken = false;
};
