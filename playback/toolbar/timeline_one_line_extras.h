#pragma once
// What the one-line timeline hands the playback toolbar for one call: the room
// it has and the extra controls of that row (the paint bar button and, at the
// essential level, the review decision buttons).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TimelineOneLineExtras {
    float available_width = 1.0f;
    std::function<void()> reserved;  // stays empty
    // The paint bar button.
    bool paint_control_shown = true;
    bool paint_bar_active = false;
    // The tooltip of a control: the paint button for a negative index, else
    // the decision button of that index.
    std::function<std::string(int32_t index)> tooltip;
    std::function<void()> toggle_paint_bar;
    // The decision control (essential level only).
    bool decision_control_shown = false;
    bool current_row_exists = false;
    int32_t current_decision = -1;  // -1 without a row
    std::array<int32_t, 3> decision_values{2, 0, 1};
    std::function<bool()> draw_status_pill;
    std::function<void(int32_t button)> decide;
    // The frames (below `count`) of the row on screen that carry drawings.
    std::function<std::vector<int32_t>(int32_t count)> annotated_frames;
};
