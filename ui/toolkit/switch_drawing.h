#pragma once
// The interface's one on/off switch: a pill track with a round knob, the
// knob at the right and the track in the accent while on. The Export
// window's cards and the settings rows draw it alike. Main thread.
#include <cstdint>

#include <imgui.h>

#include "ui/theme_palette.h"

struct SwitchColours {
    uint32_t track = 0;
    uint32_t edge = 0;  // transparent while on
    uint32_t knob = 0;
};

// The colours of a switch drawn on `surface` (packed, opaque). An off track
// keeps a 3:1 edge against the surface and its knob 3:1 against the track,
// so an off switch reads as a switch in every theme, not as a lone dot.
SwitchColours SwitchColoursOn(const ThemePalette& palette, uint32_t surface, bool on, bool hovered);

// The switch's size at interface scale `s` (pixels, rounded).
ImVec2 SwitchSize(float s);

// Draws the switch with its top-left at `at` on `surface`; greyed while disabled.
void DrawSwitch(ImDrawList* draw, ImVec2 at, float s, bool on, bool hovered, bool enabled, uint32_t surface);
