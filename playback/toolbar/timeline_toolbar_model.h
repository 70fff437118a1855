#pragma once
// The records of the timeline toolbar, a pure view: the model says what to
// show, the hooks draw the ordinary controls and carry out actions, and the
// out record says what the user chose and where every part was drawn.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playback/toolbar/toolbar_controls.h"
#include "playback/toolbar/toolbar_layout.h"

struct ImFont;

// The one-line toolbar's extra controls, as the toolbar reads them.
struct ToolbarOneLineModel {
    bool present = false;
    bool paint_control_shown = false;
    bool paint_bar_active = false;
    std::function<std::string(int32_t button)> decision_tooltip;
    bool decision_control_shown = false;
    bool decision_control_enabled = false;  // a current row exists
    std::array<int32_t, 3> decision_values{2, 0, 1};
    int32_t current_decision = -1;
    // When it returns true it has drawn the More menu's decision items itself.
    std::function<bool()> decision_menu;
};

struct TimelineToolbarModel {
    float scale = 1.0f;  // s; 0 or less counts as 1
    int32_t reserved = 0;
    ImFont* font = nullptr;  // null: the current font
    bool paint_tools_shown = false;
    bool paint_tools_enabled = false;
    bool ab_mode_on = false;
    int32_t ab_mode = 0;    // 0 A alone, 1 wipe, 2 B alone, 3 difference
    int32_t loop_mode = 0;  // 0 off, 1 shot, 2 playlist, 3 ping-pong
    bool playing = false;
    bool playing_reverse = false;
    std::string counter_first_line;
    std::string counter_second_line;
    std::string counter_single_line;
    std::string counter_tooltip;
    std::array<std::string, kTlGroupCount> group_tooltips;
    std::array<std::string, 4> ab_mode_tooltips;
    std::array<std::string, kTlLabelledControlCount> menu_labels;  // empty: the control's name
    std::array<std::string, kTlLabelledControlCount> shortcut_texts;
    std::array<bool, kTlLabelledControlCount> checked{};
    float fps_width_override = 0.0f;  // 0 or less: measured
    float pixel_aspect_width_override = 0.0f;
    ToolbarOneLineModel one_line;
};

struct TimelineToolbarHooks {
    // Draws an ordinary control of the given size at the cursor.
    std::function<void(int32_t control, float width, float height)> draw;
    // Reports the use of a control the toolbar draws itself (Play, Loop).
    std::function<void(int32_t control, bool changed)> activated;
    // Runs a control chosen from the More menu.
    std::function<void(int32_t control)> activate;
    // Fills the More menu's submenu of a control; true when it ended the submenu.
    std::function<bool(int32_t control)> submenu;
};

struct ToolbarRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    bool drawn = false;

    bool operator==(const ToolbarRect&) const = default;
};

struct ToolbarControlRect {
    int32_t control = 0;
    ToolbarRect rect;
    bool operator==(const ToolbarControlRect&) const = default;
};

struct TimelineToolbarOut {
    TimelineToolbarLayout layout;
    std::vector<ToolbarControlRect> slots;  // one per placed control
    ToolbarRect toolbar;
    std::array<ToolbarRect, kTlGroupCount> groups;
    ToolbarRect counter;
    std::string counter_shown;  // the counter's lines as drawn, one "\n" between two
    ToolbarRect more;
    bool more_menu_open = false;
    bool paint_tools_enabled = false;
    bool counter_ctrl_clicked = false;
    int32_t ab_mode_chosen = -1;
    std::array<ToolbarRect, 4> ab_segments;  // A, A/B, B, Diff as drawn
    ToolbarRect spare;
    int32_t decision_chosen = -1;  // a button index
    std::array<ToolbarRect, 3> decision_buttons;
    std::array<std::string, 3> decision_icons{"clock", "check", "cross"};  // of each button's value
    std::vector<ToolbarControlRect> items;                                 // the item each control drew
    bool one_line_paint = false;
    int32_t current_decision_index = -1;
    int64_t interface_frame = 0;  // set by the caller
    bool operator==(const TimelineToolbarOut&) const = default;
};
