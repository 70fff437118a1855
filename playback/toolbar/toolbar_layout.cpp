/*
 * Places the toolbar's controls for a given width and decides which of them go to the More menu.
 * Both public layout functions lead to ChooseLevel, which scales the metrics once and calls
 * LayOutAtLevel with rising levels until the result fits. PlanGroup positions a group's controls
 * from the group's own left edge and collects the folded ones in a list shared by the groups;
 * LayOutAtLevel then places the groups and shifts their controls to toolbar coordinates. The
 * widths in ToolbarMeasures are used as given, while those in ToolbarLayoutMetrics are scaled
 * here.
 */
#include "playback/toolbar/toolbar_layout.h"

#include <algorithm>
#include <cmath>

#include "playback/toolbar/toolbar_geometry.h"  // ToolbarScale

namespace {

constexpr int32_t kFirstLevel = 1;
constexpr int32_t kLastLevel = 7;
// Lies above kLastLevel, so the >= test in IsToolbarControlCollapsed stays false at each level
// tried.
constexpr int32_t kNeverFolds = 1000;

struct ScaledMetrics {
    float control_width;
    float play_width;
    float group_padding;
    float gap_annotate_view;
    float group_gap;
    float outer_margin;
    float gap_compare;
    float gap_before_counter;
    float gap_playback;
    float more_width;
};

ScaledMetrics Scale(const ToolbarLayoutMetrics& m, float s) {
    // Each metric is rounded before any sum, so equal gaps stay equal on screen. At scale 1.25 a
    // control width of 34 becomes 42.5 and rounds to 43.
    const auto r = [s](float v) { return std::round(v * s); };
    return ScaledMetrics{r(m.control_width), r(m.play_width),   r(m.group_padding), r(m.gap_annotate_view),
                         r(m.group_gap),     r(m.outer_margin), r(m.gap_compare),   r(m.gap_before_counter),
                         r(m.gap_playback),  r(m.more_width)};
}

bool HasPadding(int32_t group) { return group == kTlGroupAnnotate || group == kTlGroupView; }

float GapInGroup(int32_t group, const ScaledMetrics& m) {
    if (group == kTlGroupPlayback) return m.gap_playback;
    if (group == kTlGroupCompare) return m.gap_compare;
    return m.gap_annotate_view;
}

// The controls a group offers before folding, for the variant.
std::vector<int32_t> OfferedControls(int32_t group, const ToolbarMeasures& measures, bool one_line) {
    const bool with_decision = one_line && measures.decision_control;
    // Controls left out in this function are absent altogether: they are not folded, so the More
    // menu does not list them either.
    if (one_line && with_decision && (group == kTlGroupAnnotate || group == kTlGroupView)) return {};
    std::vector<int32_t> offered;
    if (one_line && group == kTlGroupCompare && measures.paint_control) offered.push_back(kTlPaintBar);
    for (int32_t control : ToolbarGroupIds(group)) {
        if (control == kTlAbSegmented && !measures.ab_mode_on) continue;
        if (IsPaintToolControl(control) && !measures.paint_tools_shown) continue;
        offered.push_back(control);
        // The status is in no group list, so it is inserted here, right after the control whose
        // place it takes.
        if (with_decision && control == kTlPixelAspect) offered.push_back(kTlStatus);
    }
    return offered;
}

float ControlWidth(int32_t control, int32_t level, bool one_line, const ToolbarMeasures& measures,
                   const ScaledMetrics& m) {
    switch (control) {
        case kTlFps: return measures.fps_width;
        case kTlPixelAspect: return measures.pixel_aspect_width;
        case kTlLoopMode: return measures.loop_width;
        case kTlAbSegmented: return measures.ab_segmented_width;
        case kTlStatus: return measures.decision_width;
        case kTlPlayPause: return m.play_width;
        case kTlCounter:
            // This condition must match two_line_counter in LayOutAtLevel, or the reserved width
            // would not suit the number of lines.
            return (level == kFirstLevel && !one_line) ? measures.counter_two_line_width
                                                       : measures.counter_single_line_width;
        default: return m.control_width;
    }
}

int32_t FoldLevelOf(int32_t control) {
    // The controls of COMPARE & DISPLAY fold at different levels and so are listed by id. One
    // added to that group without a case here would reach the group switch below and never fold.
    switch (control) {
        case kTlFps:
        case kTlPixelAspect: return 5;
        case kTlFullscreen:
        case kTlWatermark:
        case kTlPaintBar: return 6;
        case kTlAbMode:
        case kTlAbSegmented:
        case kTlStatus: return 7;
        default: break;
    }
    switch (ToolbarGroupOf(control)) {
        case kTlGroupView: return 3;
        case kTlGroupAnnotate: return 4;
        default: return kNeverFolds;
    }
}

struct GroupPlan {
    std::vector<ToolbarPlacedControl> controls;  // x from the group's left edge
    float width = 0.0f;
};

GroupPlan PlanGroup(int32_t group, int32_t level, bool one_line, const ToolbarMeasures& measures,
                    const ScaledMetrics& m, std::vector<int32_t>& folded) {
    GroupPlan plan;
    const bool with_decision = one_line && measures.decision_control;
    float x = HasPadding(group) ? m.group_padding : 0.0f;
    for (int32_t control : OfferedControls(group, measures, one_line)) {
        // With the status in its place, the pixel aspect control always folds.
        if ((with_decision && control == kTlPixelAspect) || IsToolbarControlCollapsed(control, level)) {
            // Because of the forced fold, a toolbar with the decision control has a More button
            // even at level 1.
            folded.push_back(control);
            continue;
        }
        // The gap goes before each placed control but the first, so folded ones leave no hole. At
        // scale 1 the four VIEW controls start at 3, 39, 75 and 111, and the group is 111 + 34 + 3
        // = 148 wide.
        if (!plan.controls.empty()) x += control == kTlCounter ? m.gap_before_counter : GapInGroup(group, m);
        const float width = ControlWidth(control, level, one_line, measures, m);
        plan.controls.push_back(ToolbarPlacedControl{control, group, x, width});
        x += width;
    }
    // Returning before the closing padding is added leaves an empty group with width 0.
    if (plan.controls.empty()) return plan;
    plan.width = x + (HasPadding(group) ? m.group_padding : 0.0f);
    return plan;
}

TimelineToolbarLayout LayOutAtLevel(int32_t level, bool one_line, const ToolbarMeasures& measures,
                                    const ScaledMetrics& m) {
    TimelineToolbarLayout layout;
    layout.fold_level = level;
    layout.one_line = one_line;
    layout.two_line_counter = level == kFirstLevel && !one_line;
    std::array<GroupPlan, kTlGroupCount> plans;
    for (int32_t group = 0; group < kTlGroupCount; ++group) {
        plans[static_cast<size_t>(group)] = PlanGroup(group, level, one_line, measures, m, layout.folded);
        layout.group_present[static_cast<size_t>(group)] = !plans[static_cast<size_t>(group)].controls.empty();
        layout.group_width[static_cast<size_t>(group)] = plans[static_cast<size_t>(group)].width;
    }
    // The status is collected after pixel aspect, but its key of 300 moves it ahead of the
    // segmented A/B control (301). Stability keeps the paint bar, A/B Mode and the status, all
    // 300, in the order they were collected.
    std::stable_sort(layout.folded.begin(), layout.folded.end(), ToolbarOrderLess);
    const bool more = !layout.folded.empty();

    // The width asked for: the margins, the present groups and the More
    // button, with a group gap between neighbours.
    float required = 2.0f * m.outer_margin;
    int32_t parts = 0;
    for (int32_t group = 0; group < kTlGroupCount; ++group) {
        if (!layout.group_present[static_cast<size_t>(group)]) continue;
        required += layout.group_width[static_cast<size_t>(group)];
        ++parts;
    }
    if (more) {
        required += m.more_width;
        ++parts;
    }
    // Three parts need two gaps; the test keeps a lone part, or none, from adding any.
    if (parts > 1) required += m.group_gap * static_cast<float>(parts - 1);
    layout.total_width = required;

    // ANNOTATE then VIEW from the left margin.
    float left_end = m.outer_margin;
    bool any_left = false;
    for (int32_t group : {kTlGroupAnnotate, kTlGroupView}) {
        if (!layout.group_present[static_cast<size_t>(group)]) continue;
        const float x = any_left ? left_end + m.group_gap : m.outer_margin;
        layout.group_x[static_cast<size_t>(group)] = x;
        left_end = x + layout.group_width[static_cast<size_t>(group)];
        any_left = true;
    }
    // COMPARE & DISPLAY against the right margin, or before the More button.
    float right_end = measures.width - m.outer_margin;
    if (more) {
        layout.more_width = m.more_width;
        // At width 1000 and scale 1 the right margin ends at 992, so the More button starts at 958
        // and COMPARE & DISPLAY may reach 944.
        layout.more_x = right_end - m.more_width;
        right_end = layout.more_x - m.group_gap;
    }
    float right_start = right_end;
    if (layout.group_present[kTlGroupCompare]) {
        right_start = right_end - layout.group_width[kTlGroupCompare];
        layout.group_x[kTlGroupCompare] = right_start;
    }
    // PLAYBACK centred, kept between the left groups and the right one.
    if (layout.group_present[kTlGroupPlayback]) {
        const float width = layout.group_width[kTlGroupPlayback];
        // right_end already has the group gap taken off when there is a More button, so the next
        // line subtracts a gap only for COMPARE & DISPLAY.
        const float lowest = any_left ? left_end + m.group_gap : m.outer_margin;
        const float highest = (layout.group_present[kTlGroupCompare] ? right_start - m.group_gap : right_end) - width;
        // Centred on the whole toolbar, not on the room left between the side groups.
        const float centred = std::round((measures.width - width) / 2.0f);
        // With width 1000, a group of 400 and a right group starting at 650, centred is 300 but
        // highest is 236, so the group moves left to 236. The outer max makes the left limit win
        // when both cannot hold, so PLAYBACK then runs over to the right rather than covering
        // ANNOTATE or VIEW.
        layout.group_x[kTlGroupPlayback] = std::max(lowest, std::min(centred, highest));
    }
    for (int32_t group = 0; group < kTlGroupCount; ++group) {
        // Copied by value, so the shift to toolbar coordinates leaves the plan as it was.
        for (ToolbarPlacedControl control : plans[static_cast<size_t>(group)].controls) {
            control.x += layout.group_x[static_cast<size_t>(group)];
            layout.placed.push_back(control);
        }
    }
    return layout;
}

TimelineToolbarLayout ChooseLevel(const ToolbarMeasures& measures, const ToolbarLayoutMetrics& metrics, bool one_line) {
    const ScaledMetrics m = Scale(metrics, ToolbarScale(measures.scale));
    for (int32_t level = kFirstLevel; level < kLastLevel; ++level) {
        TimelineToolbarLayout layout = LayOutAtLevel(level, one_line, measures, m);
        // The half pixel absorbs fractions in the measured widths, so a tiny excess does not fold
        // a further group. The same tolerance is used in the later fit tests.
        if (layout.total_width <= measures.width + 0.5f) return layout;
    }
    TimelineToolbarLayout last = LayOutAtLevel(kLastLevel, one_line, measures, m);
    if (last.total_width <= measures.width + 0.5f) return last;
    // PLAYBACK never folds: when even the last level is too wide, the loop
    // toggle keeps only its icon and the counter takes the room that is left,
    // so the frame number still reads beside the transport instead of going
    // under the More button and the window's edge.
    ToolbarMeasures compact = measures;
    // The minimum only ever narrows the toggle; one already slimmer than a control keeps its
    // width.
    compact.loop_width = std::min(measures.loop_width, m.control_width);
    last = LayOutAtLevel(kLastLevel, one_line, compact, m);
    if (const float short_by = last.total_width - measures.width; short_by > 0.5f) {
        // Level 7 uses the single-line width in both toolbars, so cutting it shortens the total by
        // the same amount. A counter of 80 that is 30 over becomes 50 and fits; at 90 over it
        // stops at 0 and 10 pixels remain, which sets overflow below.
        compact.counter_single_line_width = std::max(measures.counter_single_line_width - short_by, 0.0f);
        last = LayOutAtLevel(kLastLevel, one_line, compact, m);
    }
    // Stays false if the toggle was no wider than a control to begin with, since nothing was taken
    // from it.
    last.loop_icon_only = compact.loop_width < measures.loop_width;
    last.overflow = last.total_width > measures.width + 0.5f;
    return last;
}

}  // namespace

// Answers from the level alone. The pixel aspect control that folds early beside a decision
// control is handled in PlanGroup, so this still returns false for it at levels 1 to 4.
bool IsToolbarControlCollapsed(int32_t control, int32_t level) { return level >= FoldLevelOf(control); }

TimelineToolbarLayout LayoutTimelineToolbar(const ToolbarMeasures& measures, const ToolbarLayoutMetrics& metrics) {
    return ChooseLevel(measures, metrics, false);
}

TimelineToolbarLayout LayoutTimelineToolbarSkinned(const ToolbarMeasures& measures,
                                                   const ToolbarLayoutMetrics& metrics) {
    return ChooseLevel(measures, metrics, true);
}
