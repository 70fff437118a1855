#pragma once
// Where the timeline toolbar puts its controls and which ones fold into the
// More menu when the width is short. Fold levels 1 to 7 are tried in turn and
// the first that fits is kept: from level 2 the counter shrinks to one line,
// from 3 VIEW folds, from 4 ANNOTATE, from 5 FPS and pixel aspect, from 6 full
// screen, watermark and the paint bar, at 7 the A/B controls and the
// decision control. PLAYBACK never folds; where level 7 is still too wide,
// its loop toggle shows only its icon and the counter takes what is left.
#include <array>
#include <cstdint>
#include <vector>

#include "playback/toolbar/toolbar_controls.h"

// What the layout needs to know of the toolbar's contents, in pixels.
struct ToolbarMeasures {
    float width = 0.0f;  // available width
    float scale = 1.0f;  // s'
    bool paint_tools_shown = false;
    bool ab_mode_on = false;
    float loop_width = 0.0f;
    float counter_two_line_width = 0.0f;
    float counter_single_line_width = 0.0f;
    float fps_width = 0.0f;
    float pixel_aspect_width = 0.0f;
    float ab_segmented_width = 0.0f;
    // One-line extras: the paint bar control is offered; the decision control
    // is offered.
    bool paint_control = false;
    bool decision_control = false;
    float decision_width = 0.0f;

    bool operator==(const ToolbarMeasures&) const = default;
};

// Unscaled sizes; the layout scales each by s' and rounds it.
struct ToolbarLayoutMetrics {
    float control_width = 34.0f;
    float play_width = 40.0f;
    float group_padding = 3.0f;      // inside ANNOTATE and VIEW, each side
    float gap_annotate_view = 2.0f;  // between controls of ANNOTATE and VIEW
    float group_gap = 14.0f;
    float outer_margin = 8.0f;
    float gap_compare = 6.0f;  // between controls of COMPARE & DISPLAY
    float gap_before_counter = 10.0f;
    float gap_playback = 8.0f;  // between controls of PLAYBACK
    float more_width = 34.0f;
};

struct ToolbarPlacedControl {
    int32_t control = 0;
    int32_t group = 0;
    float x = 0.0f;  // from the toolbar's left edge
    float width = 0.0f;

    bool operator==(const ToolbarPlacedControl&) const = default;
};

struct TimelineToolbarLayout {
    int32_t fold_level = 1;
    bool captions_shown = false;  // never at levels 1..7
    bool two_line_counter = false;
    std::array<bool, kTlGroupCount> group_present{};
    bool one_line = false;
    std::array<float, kTlGroupCount> group_x{};  // from the toolbar's left edge
    std::array<float, kTlGroupCount> group_width{};
    std::vector<ToolbarPlacedControl> placed;  // group by group, in group order
    std::vector<int32_t> folded;               // in group order
    float more_x = 0.0f;                       // the More button, when anything folded
    float more_width = 0.0f;
    float total_width = 0.0f;     // the width the chosen level asks for
    bool overflow = false;        // even level 7 does not fit
    bool loop_icon_only = false;  // level 7 was too wide: the loop toggle shows its icon alone
    bool operator==(const TimelineToolbarLayout&) const = default;
};

// The normal toolbar.
TimelineToolbarLayout LayoutTimelineToolbar(const ToolbarMeasures& measures, const ToolbarLayoutMetrics& metrics);

// The one-line toolbar: ANNOTATE and VIEW only without a decision control;
// the paint bar control leads COMPARE & DISPLAY when offered; with a decision
// control the pixel-aspect control always folds and the decision control takes
// its place; the counter is always one line.
TimelineToolbarLayout LayoutTimelineToolbarSkinned(const ToolbarMeasures& measures,
                                                   const ToolbarLayoutMetrics& metrics);

// Whether a control is folded into the More menu at squeeze `level`: VIEW
// from level 3, ANNOTATE from 4, FPS and pixel aspect from 5, full screen,
// watermark and paint bar from 6, the A/B controls and the status from 7;
// PLAYBACK and controls of no group never.
bool IsToolbarControlCollapsed(int32_t control, int32_t level);
