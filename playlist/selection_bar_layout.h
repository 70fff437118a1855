#pragma once
// Where the contact sheet's selection bar puts its six items: the selection
// count, the three decision buttons and "Apply Order to Playlist" flow left to
// right and wrap onto new lines; "Deselect All" stays flush right. Pure
// geometry: the caller measures the items and draws them where this says.
#include <array>
#include <cstdint>

inline constexpr int kSelectionBarItemCount = 6;

// Item ids in order: the count text, "Approved", "Pending", "Not Approved",
// "Apply Order to Playlist", "Deselect All".
struct SelectionBarModel {
    float width = 0.0f;  // the room the bar may take
    float scale = 1.0f;  // interface scale; 1 when not above 0
    std::array<float, kSelectionBarItemCount> item_widths{};
};

struct SelectionBarItem {
    int32_t id = 0;
    float x = 0.0f;  // from the bar's left edge
    float y = 0.0f;  // from the bar's top edge
    float width = 0.0f;
    float height = 0.0f;
    int32_t line = 0;
    bool clipped = false;  // wider than the bar's room, cut to it
    bool operator==(const SelectionBarItem&) const = default;
};

struct SelectionBarLayoutResult {
    std::array<SelectionBarItem, kSelectionBarItemCount> items{};
    int32_t line_count = 1;
    float top = 0.0f;
    float item_height = 0.0f;
    float line_gap = 0.0f;
    float bar_height = 0.0f;
};

SelectionBarLayoutResult LayoutSelectionBar(const SelectionBarModel& model);
