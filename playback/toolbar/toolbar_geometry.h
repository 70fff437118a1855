#pragma once
// The measures of the timeline toolbar that do not need the interface
// toolkit: its vertical band, the frames of ANNOTATE and VIEW, the sizes of
// the controls it draws itself, and the entries of its More menu.
#include <cstdint>
#include <string>
#include <vector>

#include "playback/toolbar/timeline_toolbar_model.h"

// s' of a model scale: the scale when above 0, else 1.
float ToolbarScale(float scale);

struct ToolbarBand {
    float band_top = 0.0f;  // the control band
    float band_height = 0.0f;
    float total_height = 0.0f;  // the whole toolbar
    float control_height = 0.0f;
    float centre = 0.0f;  // the middle of the control band

    bool operator==(const ToolbarBand&) const = default;
};

// From the cursor's top y. Normal: round(s') + round(40 s') + round(s') high,
// controls round(34 s'); one-line: round(34 s') high with round(4 s') padding,
// controls round(26 s').
ToolbarBand ToolbarBandFor(bool one_line, float top, float scale);

// The right edge of the clip: the toolbar's, or round(4 s') before the More
// button when controls folded.
float ToolbarClipRight(float left, float width, const TimelineToolbarLayout& layout, float scale);

// The frame drawn around ANNOTATE and VIEW: [left, round(c - k)] to
// [right, round(c + k)] with k = (2 round(3 s') + control height) / 2.
ToolbarRect GroupFrameRect(float left, float right, const ToolbarBand& band, float scale);
float GroupFrameRounding(float scale);
float GroupFrameThickness(float scale);

// Play / Pause: the slot width in the one-line toolbar, else round(40 s')
// (34 s' when that is not positive).
float PlayButtonDiameter(bool one_line, float slot_width, float scale);

// The loop toggle: its height, label and on state for a loop mode.
float LoopToggleHeight(bool one_line, float scale);
bool LoopToggleOn(int32_t loop_mode);
float LoopIconSize(float scale);

// The A/B segmented control's height, round(36 s').
float SegmentedControlHeight(float scale);

// The counter's invisible button: round(2 s') + round(26 s') + round(11 s')
// high for two lines, round(12 s') for one.
float CounterButtonHeight(bool two_line, float scale);
// Font sizes of the counter's lines, and where the second line starts below the top.
float CounterFirstLineSize(float scale);   // round(26 s')
float CounterSecondLineSize(float scale);  // round(11 s')
float CounterSingleLineSize(float scale);  // round(12 s')
float CounterSecondLineOffset(float scale);

// The decision buttons: each floor((slot width - 2 round(2 s')) / 3) wide,
// round(2 s') apart.
float DecisionButtonWidth(float slot_width, float scale);
float DecisionButtonGap(float scale);
// The alpha factor of a decision button's fill: 1 for the current decision,
// else 0.28 (0.55 hovered); halved again when the control is disabled.
float DecisionFillAlpha(bool current, bool hovered, bool disabled);
// The button index (0..2) of the current decision, or -1 when the decision
// control is not shown and enabled or the decision is none of the three.
int32_t CurrentDecisionIndex(const ToolbarOneLineModel& one_line);

// One entry of the More menu, for a folded control.
enum class MoreMenuKind {
    AbModes,    // "A", "A/B", "B", "Diff"
    Decisions,  // the three decision items (unless the model's menu draws them)
    PaintBar,   // "Paint Bar"
    Submenu,    // a submenu with the control's label
    Item,       // a plain item
};

struct MoreMenuEntry {
    int32_t control = 0;
    MoreMenuKind kind = MoreMenuKind::Item;
    bool separator_before = false;  // the group differs from the previous entry's
    bool enabled = true;
    std::string label;     // the model's label, else the control's name
    std::string shortcut;  // controls 0..21
    bool checked = false;
    // Inside a submenu: 0, 1, 17 and 18 open with a disabled heading (label
    // and shortcut) when a shortcut exists; the others with a checkable item
    // that runs the control.
    bool heading = false;
    bool checkable_inside = false;

    bool operator==(const MoreMenuEntry&) const = default;
};

std::vector<MoreMenuEntry> MoreMenuEntries(const std::vector<int32_t>& folded, const TimelineToolbarModel& model);
