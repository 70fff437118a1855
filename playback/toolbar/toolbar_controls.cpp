/*
 * Answers questions about a control id or a decision from fixed tables: names, group membership,
 * toolbar order and colours. The group lists are the base of the ordering, since ToolbarGroupOf
 * searches them and ToolbarOrderLess compares keys built from a control's group and its place in
 * that group's list. The tables are constant, so calls may come in any order. An id out of range
 * yields an empty string, an empty list or a group number past the last one, never an error.
 */
#include "playback/toolbar/toolbar_controls.h"

#include <algorithm>

#include <array>

namespace {

// Indexed by TlControl, so the entries must stay in enum order. A missing entry would shift the
// later names and leave a null pointer at the end, from which std::string must not be built.
constexpr std::array<const char*, kTlControlCount> kControlNames = {
    "FPS",
    "Pixel Aspect Ratio",
    "A/B Mode",
    "Brush",
    "Text",
    "Arrow",
    "Shape",
    "Previous Media / Go to Start",
    "Step Backward (1 Frame)",
    "Play Reverse",
    "Play / Pause",
    "Step Forward (1 Frame)",
    "Next Media / Go to End",
    "Loop Mode",
    "Mute Audio",
    "Laser Pointer",
    "Select",
    "Zoom Mode",
    "Flip & Rotate Image",
    "Reset Pan",
    "Enter Fullscreen",
    "Toggle Watermark",
    "A | A/B | B | Diff",
    "Counter",
    "Paint Bar",
    "Status",
};

}  // namespace

std::string ToolbarControlName(int32_t control) {
    if (control < 0 || control >= kTlControlCount) return std::string();
    return kControlNames[static_cast<size_t>(control)];
}

std::string TlControlIconName(int32_t control) {
    static constexpr std::array<const char*, kTlControlCount> kIconNames = {
        "fps",       "px",        "ab",           "draw",      "text",         "arrow",        "shape",
        "skip_back", "step_back", "play_reverse", "play",      "step_forward", "skip_forward", "loop",
        "mute",      "laser",     "selection",    "zoom",      "flip",         "reset_pan",    "fullscreen",
        "watermark", "ab_view",   "counter",      "paint_bar", "status"};
    if (control < 0 || control >= kTlControlCount) return std::string();
    return kIconNames[static_cast<size_t>(control)];
}

const std::vector<int32_t>& ToolbarGroupIds(int32_t group) {
    static const std::array<std::vector<int32_t>, kTlGroupCount> groups = {
        std::vector<int32_t>{kTlBrush, kTlText, kTlArrow, kTlShape, kTlLaserPointer},
        std::vector<int32_t>{kTlSelect, kTlZoomMode, kTlFlipRotate, kTlResetPan},
        std::vector<int32_t>{kTlPreviousMedia, kTlStepBackward, kTlPlayReverse, kTlPlayPause, kTlStepForward,
                             kTlNextMedia, kTlLoopMode, kTlMuteAudio, kTlCounter},
        std::vector<int32_t>{kTlAbMode, kTlAbSegmented, kTlFps, kTlPixelAspect, kTlWatermark, kTlFullscreen},
    };
    // Handed out by reference for an unknown group, so it has to outlive the call.
    static const std::vector<int32_t> none;
    if (group < 0 || group >= kTlGroupCount) return none;
    return groups[static_cast<size_t>(group)];
}

int32_t ToolbarGroupOf(int32_t control) {
    // Neither control stands in a group list, so the search below would give 4 for them.
    if (control == kTlPaintBar || control == kTlStatus) return kTlGroupCompare;
    for (int32_t group = 0; group < kTlGroupCount; ++group) {
        for (int32_t member : ToolbarGroupIds(group)) {
            if (member == control) return group;
        }
    }
    return kTlGroupCount;
}

namespace {

int32_t ToolbarOrderKey(int32_t control) {
    const int32_t group = ToolbarGroupOf(control);
    const std::vector<int32_t>& members = ToolbarGroupIds(group);
    const auto place = std::find(members.begin(), members.end(), control);
    // Mute Audio is eighth in group 2, so its key is 2 * 100 + 7 = 207. The paint bar and the
    // status both get 300, the same as A/B Mode, so only a stable sort keeps such ties in their
    // incoming order.
    return group * 100 + (place == members.end() ? 0 : static_cast<int32_t>(place - members.begin()));
}

}  // namespace

bool ToolbarOrderLess(int32_t a, int32_t b) { return ToolbarOrderKey(a) < ToolbarOrderKey(b); }

// Relies on Brush, Text, Arrow and Shape having consecutive ids, 3 to 6.
bool IsPaintToolControl(int32_t control) { return control >= kTlBrush && control <= kTlShape; }

const char* DecisionName(int32_t decision) {
    if (decision == kDecisionApproved) return "Approved";
    if (decision == kDecisionNotApproved) return "Not Approved";
    return "Pending";
}

DecisionColours DecisionColoursOf(int32_t decision) {
    if (decision == kDecisionApproved) return DecisionColours{381, 382};
    if (decision == kDecisionNotApproved) return DecisionColours{377, 378};
    return DecisionColours{379, 380};
}
