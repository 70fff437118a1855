/*
 * Each function works out a number, text or command from its arguments alone, keeping no state, so
 * they can be called in any order.
 */
#include "viewer/small_display_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/builtin_colour_spaces.h"
#include "foundation/text.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "ui/command_triggers.h"
#include "ui/keyboard_layout.h"

int32_t DisplayFrameNumber(const RowFrameNumbering& numbering, int32_t index) {
    // Added in 64 bits because the int32 sum could overflow: 2147483647 plus 1 is clamped back to
    // 2147483647.
    const int64_t number = static_cast<int64_t>(RowFrameNumbering::FirstFrameNumber(numbering)) + index;
    return static_cast<int32_t>(
        std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

const char* ChannelShortName(int32_t channel) {
    switch (channel) {
        case 1: return "R";
        case 2: return "G";
        case 3: return "B";
        case 4: return "A";
        case 5: return "L";
        default: return "RGBA";
    }
}

std::string AbChannelLabel(int32_t channel_a, int32_t channel_b) {
    if (channel_a == channel_b) return {};
    return std::string("A: ") + ChannelShortName(channel_a) + " | B: " + ChannelShortName(channel_b);
}

int32_t DifferenceToggleCommand(const AbCompareState& state) {
    // All four conditions must hold; in another view, or with the true difference on, the button
    // still offers the difference command.
    const bool plain_difference_shown =
        state.ab_mode && state.view == AbView::Wipe && state.difference && !state.true_difference;
    return plain_difference_shown ? kCommandWipeView : kCommandDifferenceView;
}

float PointSegmentDistance(PlanePoint p, PlanePoint a, PlanePoint b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length_squared = dx * dx + dy * dy;
    // t is where p projects onto the line, 0 at a and 1 at b. The length test avoids dividing by
    // zero.
    float t = length_squared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared : 0.0f;
    // Keeps the nearest point on the segment: for a (0,0), b (10,0) and p (13,4), t falls from 1.3
    // to 1 and the distance is 5.
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::string LutSwitchTooltip(bool lut_loaded) {
    std::string text =
        "The display transform: the 3D LUT (.cube) applied last, after the display space.\n"
        "Off: the picture without the LUT, to compare with it. The grade and the input and\n"
        "display spaces apply either way.\n"
        "The same switch as Inspector > Color & Image > Enable 3D LUT.";
    if (!lut_loaded) text += "\nNo LUT loaded: nothing to apply yet (Load .cube LUT in the Inspector).";
    return text;
}
