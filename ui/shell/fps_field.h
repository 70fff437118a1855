#pragma once
// The frame-rate field of the transport: a drag field showing the rate in
// force ("fps 24.00", or "24.00 fps" in the Essential style), its mouse wheel
// and its right-click presets. A pure view: the caller gives the preset and
// the custom rate and applies the answer. Main thread, inside a frame.
#include <cstdint>

// The preset index that means "the custom rate".
inline constexpr int32_t kFpsFieldCustom = 6;

struct FpsFieldModel {
    int32_t preset_index = 1;  // 0 "23.976" .. 5 "60", 6 custom
    double custom_rate = 0.0;
    float width = 90.0f;
    float height = 30.0f;
    float scale = 1.0f;  // the interface scale; 0 or less counts as 1
    bool essential = false;
    bool tooltip = true;
};

struct FpsFieldAnswer {
    bool changed = false;
    int32_t preset_index = 1;
    double custom_rate = 0.0;  // with preset 6: the rate typed, dragged or wheeled
    bool hovered = false;
};

// The rate after `notches` of the mouse wheel: 0.5 a notch, within 1 .. 240.
double WheeledFps(double rate, float notches);

// Draws the field at the cursor and answers what the user did with it.
FpsFieldAnswer DrawFpsInput(const FpsFieldModel& model);
