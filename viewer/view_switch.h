#pragma once
// The "View" chip at the top right of the viewer and its menu of view modes.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/overlay_geometry.h"
#include "viewer/view_mode.h"

struct ImDrawList;
struct ImVec2;

// ---- Placing the chip (no toolkit needed) ------------------------------------------------

struct ViewChipPlacementInput {
    ScreenRect viewer;  // the viewer window's inner rectangle
    float scale = 1.0f;
    float view_text_width = 0.0f;  // "View"
    float view_text_height = 0.0f;
    float label_width = 0.0f;  // the current mode's label
    float label_height = 0.0f;
    std::vector<ScreenRect> obstacles;  // absent ones are skipped
};

struct ViewChipPlacement {
    bool fits = false;
    ScreenRect chip;
};

// The chip hangs round(10 s) inside the viewer's top right corner and moves
// down past the obstacles (gap round(4 s)); it does not fit when its left
// edge falls left of the viewer or its bottom below it.
ViewChipPlacement PlaceViewChip(const ViewChipPlacementInput& input);

// ---- Drawing ---------------------------------------------------------------------------

struct ViewSwitchOutput {
    bool picked = false;
    int32_t picked_mode = kViewPicture;
    bool menu_open = false;
    int32_t row_count = 0;
    std::array<int32_t, kViewModeCount> row_modes{};
    std::array<ScreenRect, kViewModeCount> row_rects{};
};

struct ViewSwitchModel {
    ScreenRect chip;
    float scale = 1.0f;
    int32_t current_mode = kViewPicture;
    ViewModeEntries entries;
};

// Shortcut label of a mode's command, shown beside its menu row.
using ViewModeShortcutLabeller = std::function<std::string(int32_t mode)>;

// The chip as a window "##ViewSwitch" over its rectangle, with its popup menu
// "##ViewSwitchMenu". Main thread, inside a frame.
ViewSwitchOutput DrawViewSwitch(const ViewSwitchModel& model, const ViewModeShortcutLabeller& labeller);

// The chip itself: fill, border, "View", the value text and a chevron.
void DrawViewChip(ImDrawList* draw_list, const ImVec2& min, const ImVec2& max, const char* value, bool hovered,
                  bool menu_open, bool selected, bool enabled, float scale);

// ---- Once per frame --------------------------------------------------------------------

// What the main loop knows of the viewer's surroundings this frame.
struct ViewSwitchSurroundings {
    ScreenRect viewer;  // inner rectangle of the viewer window
    ScreenRect heads_up_display;
    bool full_screen = false;
    int64_t floating_bar_overlap_frame = -2;  // when another floating bar had to overlap the chip's place
};

// What the view switch published this frame, for automation snapshots.
struct ViewSwitchPublished {
    ScreenRect reserved;
    int64_t reserved_frame = -1;
    ScreenRect drawn;  // empty when not drawn
    int64_t drawn_frame = -1;
    ViewSwitchOutput output;
};
const ViewSwitchPublished& PublishedViewSwitch();

// Places and draws the chip at the Complete level outside full screen, with
// `badge` (the before badge of the previous frame) as one more obstacle; a
// mode picked in its menu goes through NotifyViewRefused. Main thread.
void PlaceViewSwitch(const ScreenRect& badge, const ViewSwitchSurroundings& surroundings);

// Closes the chip's menu when it is open.
void CloseViewSwitchMenu();
