/*
 * Computes pixel measures for the toolbar's parts from the model scale, and turns the folded
 * controls into More menu entries. Lengths are mostly rounded one by one after scaling, so a total
 * is a sum of rounded parts and can differ from the rounded sum. The functions keep no state and
 * draw nothing. MoreMenuEntries expects its controls group by group, the order in which the layout
 * leaves its folded list.
 */
#include "playback/toolbar/toolbar_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

float RoundToolbarPx(float v) { return std::round(v); }

bool HasSubmenu(int32_t control) {
    switch (control) {
        case kTlFps:
        case kTlPixelAspect:
        case kTlAbMode:
        case kTlShape:
        case kTlLoopMode:
        case kTlLaserPointer:
        case kTlZoomMode:
        case kTlFlipRotate:
        case kTlWatermark: return true;
        default: return false;
    }
}

bool ShowsHeading(int32_t control) {
    return control == kTlFps || control == kTlPixelAspect || control == kTlZoomMode || control == kTlFlipRotate;
}

}  // namespace

// Written as a "greater than" test so that NaN falls back to 1 along with zero and negative
// scales.
float ToolbarScale(float scale) { return scale > 0.0f ? scale : 1.0f; }

ToolbarBand ToolbarBandFor(bool one_line, float top, float scale) {
    const float s = ToolbarScale(scale);
    ToolbarBand band;
    if (one_line) {
        const float pad = RoundToolbarPx(4.0f * s);
        band.band_top = top + pad;
        // Taking the padding off the rounded total makes both paddings and the band add up to it
        // exactly: 34 - 2 * 4 = 26 at scale 1. At 1.125 the band is 38 - 10 = 28 while the control
        // height rounds to 29, so the two may differ by a pixel.
        band.band_height = RoundToolbarPx(34.0f * s) - 2.0f * pad;
        band.total_height = RoundToolbarPx(34.0f * s);
        band.control_height = RoundToolbarPx(26.0f * s);
    } else {
        band.band_top = top + RoundToolbarPx(s);
        band.band_height = RoundToolbarPx(40.0f * s);
        band.total_height = RoundToolbarPx(s) + RoundToolbarPx(40.0f * s) + RoundToolbarPx(s);
        band.control_height = RoundToolbarPx(34.0f * s);
    }
    band.centre = band.band_top + band.band_height / 2.0f;
    return band;
}

float ToolbarClipRight(float left, float width, const TimelineToolbarLayout& layout, float scale) {
    // more_x stays 0 when nothing folded, so it means something only past this test. It counts
    // from the toolbar's left edge, hence the added left below.
    if (layout.folded.empty()) return left + width;
    return left + layout.more_x - RoundToolbarPx(4.0f * ToolbarScale(scale));
}

ToolbarRect GroupFrameRect(float left, float right, const ToolbarBand& band, float scale) {
    // At scale 1 in the normal toolbar this is (2 * 3 + 34) / 2 = 20, so a band centred at 21 gets
    // a frame from 1 to 41.
    const float k = (2.0f * RoundToolbarPx(3.0f * ToolbarScale(scale)) + band.control_height) / 2.0f;
    return ToolbarRect{left, RoundToolbarPx(band.centre - k), right, RoundToolbarPx(band.centre + k), true};
}

float GroupFrameRounding(float scale) { return RoundToolbarPx(10.0f * ToolbarScale(scale)); }

// A scale below one half rounds to 0, so the floor of 1 keeps the line from having no thickness.
float GroupFrameThickness(float scale) { return std::max(RoundToolbarPx(ToolbarScale(scale)), 1.0f); }

float PlayButtonDiameter(bool one_line, float slot_width, float scale) {
    if (one_line) return slot_width;
    const float s = ToolbarScale(scale);
    const float diameter = RoundToolbarPx(40.0f * s);
    return diameter > 0.0f ? diameter : 34.0f * s;
}

float LoopToggleHeight(bool one_line, float scale) {
    return RoundToolbarPx(ToolbarScale(scale) * (one_line ? 26.0f : 32.0f));
}

bool LoopToggleOn(int32_t loop_mode) { return loop_mode >= 1 && loop_mode <= 3; }

float LoopIconSize(float scale) { return RoundToolbarPx(14.0f * ToolbarScale(scale)); }

float SegmentedControlHeight(float scale) { return RoundToolbarPx(36.0f * ToolbarScale(scale)); }

float CounterFirstLineSize(float scale) { return RoundToolbarPx(26.0f * ToolbarScale(scale)); }
float CounterSecondLineSize(float scale) { return RoundToolbarPx(11.0f * ToolbarScale(scale)); }
float CounterSingleLineSize(float scale) { return RoundToolbarPx(12.0f * ToolbarScale(scale)); }

float CounterSecondLineOffset(float scale) {
    // At scale 1 this is 26 + 2 = 28, and the second line's 11 brings it to the 39 of
    // CounterButtonHeight. The gap of 2 is written in both functions and has to change in both.
    return CounterFirstLineSize(scale) + RoundToolbarPx(2.0f * ToolbarScale(scale));
}

float CounterButtonHeight(bool two_line, float scale) {
    if (!two_line) return CounterSingleLineSize(scale);
    return RoundToolbarPx(2.0f * ToolbarScale(scale)) + CounterFirstLineSize(scale) + CounterSecondLineSize(scale);
}

float DecisionButtonGap(float scale) { return RoundToolbarPx(2.0f * ToolbarScale(scale)); }

float DecisionButtonWidth(float slot_width, float scale) {
    // Rounding down keeps three buttons and two gaps inside the slot: a slot of 102 at scale 1
    // gives floor(98 / 3) = 32, which uses 100 pixels.
    return std::floor((slot_width - 2.0f * DecisionButtonGap(scale)) / 3.0f);
}

float DecisionFillAlpha(bool current, bool hovered, bool disabled) {
    // The current decision ignores hovering. A disabled button still reacts to it, with 0.275
    // instead of 0.14.
    float alpha = current ? 1.0f : (hovered ? 0.55f : 0.28f);
    if (disabled) alpha *= 0.5f;
    return alpha;
}

int32_t CurrentDecisionIndex(const ToolbarOneLineModel& one_line) {
    if (!one_line.present || !one_line.decision_control_shown || !one_line.decision_control_enabled) return -1;
    for (int32_t i = 0; i < 3; ++i) {
        // With the default values 2, 0, 1, a current decision of 0 is found at index 1. If a value
        // is repeated, the first button wins.
        if (one_line.decision_values[static_cast<size_t>(i)] == one_line.current_decision) return i;
    }
    return -1;
}

std::vector<MoreMenuEntry> MoreMenuEntries(const std::vector<int32_t>& folded, const TimelineToolbarModel& model) {
    std::vector<MoreMenuEntry> entries;
    int32_t previous_group = -1;
    for (int32_t control : folded) {
        MoreMenuEntry entry;
        entry.control = control;
        const int32_t group = ToolbarGroupOf(control);
        // Compares neighbours only, so a group split across the list would get extra separators.
        // Brush, Select, Zoom Mode gives false, true, false.
        entry.separator_before = !entries.empty() && group != previous_group;
        previous_group = group;
        // The model's label, shortcut and checked arrays hold 22 entries, so ids 22 to 25 must not
        // index them.
        const bool labelled = control >= 0 && control < kTlLabelledControlCount;
        if (labelled) {
            const size_t i = static_cast<size_t>(control);
            entry.label = model.menu_labels[i].empty() ? ToolbarControlName(control) : model.menu_labels[i];
            entry.shortcut = model.shortcut_texts[i];
            entry.checked = model.checked[i];
        } else {
            entry.label = ToolbarControlName(control);
        }
        entry.enabled = !(IsPaintToolControl(control) && !model.paint_tools_enabled);
        if (control == kTlAbSegmented) {
            entry.kind = MoreMenuKind::AbModes;
        } else if (control == kTlStatus) {
            entry.kind = MoreMenuKind::Decisions;
            entry.enabled = model.one_line.decision_control_enabled;
        } else if (control == kTlPaintBar) {
            entry.kind = MoreMenuKind::PaintBar;
            entry.checked = model.one_line.paint_bar_active;
        } else if (HasSubmenu(control)) {
            entry.kind = MoreMenuKind::Submenu;
            // Without a shortcut, these four controls get neither a heading nor a checkable item
            // in their submenu.
            entry.heading = ShowsHeading(control) && !entry.shortcut.empty();
            entry.checkable_inside = !ShowsHeading(control);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}
