#pragma once
// The pixel aspect ratio field of the playback toolbar: a drag field showing
// the ratio the viewer stretches the picture by ("px 1.33"), its mouse wheel
// and its right-click presets. A pure view: the caller gives the mode and
// the ratio in effect and applies the answer. Main thread, inside a frame.
#include <cstdint>

// The viewer's pixel aspect modes.
inline constexpr int32_t kPixelAspectAuto = 0;
inline constexpr int32_t kPixelAspectCustom = 5;

struct PixelAspectFieldModel {
    int32_t mode = kPixelAspectAuto;  // 0 auto, 1 square, 2 1.33, 3 1.5, 4 2.0, 5 custom
    float shown = 1.0f;               // the ratio in effect (auto resolved)
    float width = 85.0f;
    float height = 30.0f;
    float scale = 1.0f;  // the interface scale; 0 or less counts as 1
    bool tooltips = true;
    bool inline_menu = false;  // the presets go inline (an open submenu) instead of a popup
};

struct PixelAspectFieldAnswer {
    bool changed = false;  // a new mode (and, for custom, value) was chosen
    int32_t mode = kPixelAspectAuto;
    float custom = 1.0f;  // with mode 5: the ratio typed, dragged or wheeled
    bool hovered = false;
    bool menu_drawn = false;  // the presets were drawn inline and the submenu ended
};

// The ratio after `notches` of the mouse wheel: 0.05 a notch, within 0.1 .. 10.
float WheeledPixelAspect(float ratio, float notches);

// Draws the field at the cursor and answers what the user did with it.
PixelAspectFieldAnswer DrawPixelAspectField(const PixelAspectFieldModel& model);
