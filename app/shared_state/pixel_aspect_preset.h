#pragma once
// The pixel-aspect preset a clip's own metadata asks for, applied when its
// probe lands and the viewer's control is still on auto.
#include <cstdint>

struct PixelAspectPreset {
    int32_t preset = 0;  // the viewer's modes: 1 square, 2 1.33, 3 1.5, 4 2.0, 5 custom
    bool set = false;
    float value = 1.0f;
};

// Square or unusable values leave the control alone; a value within 0.01 of
// a fixed mode takes that mode, any other the custom one.
PixelAspectPreset PixelAspectPresetOf(float aspect);
