/*
 * Works out a switch's track, edge and knob colours from the current theme and draws them as a
 * filled pill, an outline while off, and a circle. DrawSwitch takes its colours from
 * SwitchColoursOn, fades all three when disabled, then places everything from SwitchSize, so
 * changing that size moves the knob too.
 */
#include "ui/toolkit/switch_drawing.h"

#include <algorithm>
#include <cmath>

#include "ui/toolkit/packed_colour_math.h"

namespace {

constexpr float kDisabledAlpha = 0.45f;
constexpr float kControlEdgeContrast = 3.0f;

uint32_t Slot(const ThemePalette& palette, int slot) { return WithPackedAlpha(palette.packed[slot], 255); }

// Scales the colour's own alpha and rounds it: an opaque colour at 0.88 gets 224.4, so 224.
uint32_t Faded(uint32_t colour, float factor) {
    return WithPackedAlpha(colour, static_cast<uint32_t>(std::lround((colour >> 24) * factor)));
}

}  // namespace

SwitchColours SwitchColoursOn(const ThemePalette& palette, uint32_t surface, bool on, bool hovered) {
    SwitchColours colours;
    if (on) {
        colours.track = Slot(palette, kThemeAccent);
        if (hovered) colours.track = Faded(colours.track, 0.88f);
        colours.knob = Slot(palette, kThemeTextOnAccent);
        return colours;
    }
    colours.track = Slot(palette, hovered ? kThemeFieldHovered : kThemeFieldBackground);
    colours.edge = InkWithContrastOn(WithPackedAlpha(surface, 255), Slot(palette, kThemeBorder), kControlEdgeContrast);
    colours.knob =
        InkWithContrastOn(PackedColourOver(colours.track, surface), Slot(palette, kThemeDimText), kControlEdgeContrast);
    return colours;
}

ImVec2 SwitchSize(float s) { return ImVec2(std::round(40 * s), std::round(22 * s)); }

void DrawSwitch(ImDrawList* draw, ImVec2 at, float s, bool on, bool hovered, bool enabled, uint32_t surface) {
    // A disabled switch never takes the hover colours, even under the pointer.
    SwitchColours colours = SwitchColoursOn(CurrentThemePalette(), surface, on, hovered && enabled);
    if (!enabled) {
        colours.track = Faded(colours.track, kDisabledAlpha);
        colours.edge = Faded(colours.edge, kDisabledAlpha);
        colours.knob = Faded(colours.knob, kDisabledAlpha);
    }
    const ImVec2 size = SwitchSize(s);
    const ImVec2 end(at.x + size.x, at.y + size.y);
    const float round = size.y * 0.5f;
    draw->AddRectFilled(at, end, colours.track, round);
    if (!on) draw->AddRect(at, end, colours.edge, round, 0, std::max(s, 1.0f));
    const float inset = std::round(3 * s);
    // At scale 1 the track is 40 x 22, so round is 11, inset 3 and radius 8; the knob's centre is
    // 11 pixels from the left edge when off and 29 when on.
    const float radius = round - inset;
    const float cx = on ? end.x - inset - radius : at.x + inset + radius;
    draw->AddCircleFilled(ImVec2(cx, at.y + round), radius, colours.knob);
}
