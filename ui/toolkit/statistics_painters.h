#pragma once
// The value painters and the bar of the cache and performance panel's rows.
// Main thread, inside a frame, drawing into the current window.
#include <cstdint>

#include <imgui.h>

#include "ui/toolkit/icon_button_pen.h"

// Paints a row's value text in the panel's small font.
class StatValuePainter {
public:
    explicit StatValuePainter(ImFont* small_font) : font_(small_font) {}

    // The value at 0.86 x the current size in style colour `colour_slot`.
    void DrawStatValueLine(const char* text, int colour_slot) const;
    // The same, wrapped at the window's right edge.
    void DrawStatValueWrapped(const char* text, int colour_slot) const;
    // The wrapped value in a cell the width of the available space and at
    // least `min_height` high; returns the height reserved.
    float DrawStatValue(const char* text, int colour_slot, float min_height) const;

private:
    ImFont* font_ = nullptr;  // null: the current font
};

struct StatBarStyle {
    float height = 0.0f;      // the bar's height at scale 1
    float row_height = 0.0f;  // the row's height at scale 1
};

// Kinds of a stat bar's fill colour; any other kind is drawn neutral.
inline constexpr int32_t kStatBarGood = 0;
inline constexpr int32_t kStatBarKindOne = 1;
inline constexpr int32_t kStatBarKindTwo = 2;

struct StatBarDrawn {
    ImVec2 row_min;
    ImVec2 row_max;
    GlyphShapes shapes;  // the track, the fill (when any) and the end marker, in order
};

// A row's bar: how full it is, how it is coloured, and whether it ends in a
// marker at the right edge.
struct StatBar {
    float fraction = 0.0f;  // clamped to 0..1 when drawn
    int32_t kind = kStatBarGood;
    bool end_marker = false;

    // Reserves a row of the available width and draws the bar centred in it.
    // A scale of 0 or less counts as 1.
    StatBarDrawn DrawStatBar(const StatBarStyle& style, float scale) const;
};
