#pragma once
// A row of panel tabs that goes on over further lines where the panel is too
// narrow for its labels: every tab keeps its whole label and stays one click
// away, where a tab bar would scroll its last tabs out of sight or cut their
// labels short. Drawn in the themed tab bar's look.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <imgui.h>

#include "model/item_rect.h"

struct ImGuiWindow;

struct WrappedTabRowReport {
    int frame = -100;  // the interface frame the row was last drawn in
    ItemRect rect;     // every line of the row
    std::vector<std::string> labels;
    std::vector<ItemRect> tabs;  // in the order of the labels
    int32_t selected = 0;
};

// Draws the row `id` of the current window from its cursor, the first line
// ending `right_room` pixels short of the work area's right edge (buttons are
// drawn there), the lines after it running the full width. The chosen tab is
// kept in the window's storage; returns its index (0 before any click). The
// cursor ends under the row, a tab bar's spacing below it.
int32_t DrawWrappedTabRow(const char* id, std::span<const char* const> labels, float right_room);

// The last drawing of row `id` in `window`; null when it was never drawn.
const WrappedTabRowReport* WrappedTabRowOf(ImGuiWindow* window, const char* id);
