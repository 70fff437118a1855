#pragma once
// The pen's quick menu: a right click made with the pen (its barrel button)
// over the picture opens the size, opacity and colour of the drawing tool at
// the pen, so a reviewer changes them without going to the paint bar.
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "review/annotations/pen_tablet.h"

struct PenQuickMenuState {
    float anchor_x = 0.0f;
    float anchor_y = 0.0f;
    int32_t open_frame = -100;  // the interface frame it was last drawn open in
    int32_t opened = 0;
    std::string closed_by;        // "stroke", "elsewhere", "escape" or empty
    std::array<float, 4> rect{};  // left, top, right, bottom
};
PenQuickMenuState& PenQuickMenu();

// A right click opens the menu when it came from the pen (or with its barrel
// held), over the picture, on a seat that drives, with Brush, Text, Arrow or Shape.
bool PenQuickMenuOpens(bool picture_hovered, bool local_drives, bool right_clicked, bool from_pen, int32_t tool);

// Once per interface frame, inside the viewer window.
void DrawPenQuickMenu(const TabletPen& pen, bool picture_hovered, bool local_drives, int32_t tool, float scale);

// The pen as the status answer reports it, with the quick menu's state.
nlohmann::json PenStateJson(const TabletPen& pen, bool scripted);
