#pragma once
// What the keyboard commands keep between ticks.
#include <cstdint>

#include "playback/transport/loop_settings.h"

// Dragging over the picture to change one grade value: the keys turn a mode
// on and off, the viewport drags with it, and Escape or presentation mode end
// it. At most one is on.
struct GradeDragModes {
    bool exposure = false;
    bool gamma = false;
    bool contrast = false;
    bool brightness = false;
    bool operator==(const GradeDragModes&) const = default;
};

inline bool AnyGradeDrag(const GradeDragModes& modes) {
    return modes.exposure || modes.gamma || modes.contrast || modes.brightness;
}

// What the commands keep between ticks.
struct KeyboardCommandState {
    GradeDragModes drag_modes;
    bool selection_mode = false;
    int32_t remembered_loop_mode = kLoopSingleVideo;  // the last loop mode other than ping-pong
    // Escape was taken this tick (by a tool or a drag mode): it must not also
    // leave full screen.
    bool escape_taken = false;
};
