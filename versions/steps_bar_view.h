#pragma once
// The steps bar over the viewer: one toggle per step (six at most), "+" with
// the ways to add a step, "Grid", and a right-click menu per step to rename,
// remove or move it. A pure view: it draws the model and reports what the
// user did; the Steps view applies it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/overlay_geometry.h"
#include "versions/steps_stack.h"

// Where and how the bar is drawn this frame.
struct StepsBarPlace {
    ScreenRect rect;
    float scale = 1.0f;  // 1 when not above 0
    bool grid_on = false;
};

inline constexpr int32_t kStepsBarRename = 0;
inline constexpr int32_t kStepsBarRemove = 1;
inline constexpr int32_t kStepsBarMoveLeft = 2;
inline constexpr int32_t kStepsBarMoveRight = 3;

// What the user did in the bar this frame; -1 for none.
struct StepsBarOutput {
    int32_t clicked_step = -1;
    int32_t add_choice = -1;  // 0 "Current playlist", 1 "Open playlist...", 2 "Find steps by name"
    int32_t action_step = -1;
    int32_t action = -1;   // kStepsBarRename .. kStepsBarMoveRight
    std::string new_name;  // with a rename
    bool hovered = false;
    bool popup_open = false;
    bool grid_toggled = false;
    std::vector<ScreenRect> step_rects;  // the step buttons drawn
    ScreenRect plus_rect, grid_rect;
    bool add_menu_open = false;
    ScreenRect add_menu_rect;  // the "+" menu while it is open
};

// The width of one bar button with `label`: round(2 round(max(s, 1) 10) + its text width).
float StepsBarButtonWidth(const char* label, float scale);
// The width of a step's toggle.
float StepButtonWidth(const StepsBarEntry& step, float scale);
// The width the whole bar needs: "+", "Grid" and every step with the gaps.
float StepsBarWidth(const StepsBarModel& model, float scale);

StepsBarOutput DrawStepsBar(const StepsBarModel& model, const StepsBarPlace& place);
