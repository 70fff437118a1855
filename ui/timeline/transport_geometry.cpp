/*
 * Works out heights and boxes for the timeline panel and its rows from plain numbers, keeping no
 * state between calls. Fixed lengths are multiplied by the scale, and the functions returning a
 * whole height round their sum up so that its parts are not clipped by a fraction of a pixel.
 * OneLineResizeDecision takes the heights as arguments, so a caller has to work those out first.
 * The row functions return positions for drawing and hit testing to share.
 */
#include "ui/timeline/transport_geometry.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/interface_helpers.h"
#include "ui/theme.h"
#include "ui/theme_style.h"

namespace {

float Scale(float s) { return s > 0.0f ? s : 1.0f; }
float R(float n, float s) { return std::round(n * s); }

}  // namespace

// Each band is rounded by itself and `top` is left as given. At scale 1.25 the label takes 18 and
// the bar 43, 61 in all, though 48 x 1.25 is 60.
OneLineTimelineRects OneLineRowRects(float top, float scale) {
    const float s = Scale(scale);
    OneLineTimelineRects rects;
    rects.label_top = top;
    rects.label_bottom = top + R(14.0f, s);
    rects.bar_top = rects.label_bottom;
    rects.bar_bottom = rects.bar_top + R(34.0f, s);
    return rects;
}

OneLineChoice OneLineResizeDecision(float available, bool one_line_now, float one_line_height, float full_minimum,
                                    float margin) {
    // The two states use different limits so that a drag does not flicker between them. With a
    // one-line height of 48, a margin of 8 and a full minimum of 120, a folded panel given 57
    // opens and asks for 120, not 57.
    if (one_line_now)
        return available <= one_line_height + margin ? OneLineChoice{true, one_line_height}
                                                     : OneLineChoice{false, full_minimum};
    // The half pixel absorbs fractional heights: with a minimum of 120, a room of 119.6 stays full
    // and is returned unchanged.
    if (available < full_minimum - 0.5f) return {true, one_line_height};
    return {false, available};
}

float FullTimelineDefaultHeight(bool essential, float frame_height, float padding_y, float strip_height, float scale) {
    const float s = Scale(scale);
    // At scale 1 this is 217 plus strip and padding; `frame_height` counts only in the Essential
    // sum below, which is 162 plus the frame.
    if (!essential)
        return std::ceil(88.0f * s + 28.0f * s + 1.0f + (30.0f * s + std::max(strip_height, 0.0f) + 50.0f * s) +
                         20.0f * s + std::max(padding_y, 0.0f));
    return std::ceil(R(32, s) + R(6, s) + R(18, s) + R(10, s) + R(44, s) + R(2, s) + std::max(R(2, s), 2.0f) + R(6, s) +
                     R(34, s) + 2.0f * R(4, s) + std::max(frame_height, 0.0f));
}

float ThumbsMinHeight(bool essential, float full_minimum, float frame_height, float scale) {
    const float s = Scale(scale);
    if (!essential) return std::ceil(4.0f * s + full_minimum + std::max(24.0f * s, 0.0f) + 1.0f);
    // The Essential transport's rows stacked with no free space.
    const float rows =
        R(32, s) + R(6, s) + R(18, s) + R(10, s) + R(2, s) + std::max(R(2, s), 2.0f) + R(10, s) + R(6, s) + R(34, s);
    // The 10-pixel row gives way to a 24-pixel one. At scale 1 the rows make 120, so the result is
    // 142 plus the frame, and `full_minimum` plays no part.
    return std::ceil(rows - R(10, s) + R(24, s) + 2.0f * R(4, s) + std::max(frame_height, 0.0f));
}

float FullTimelineMinHeight(float strip_height, float padding_y, float scale) {
    return std::ceil(76.0f * Scale(scale) + std::max(strip_height, 0.0f) + std::max(padding_y, 0.0f));
}

TrackRowControlsLayout TrackRowLayout(float video_lane, float audio_lane, bool has_audio, bool audio_lane_shown,
                                      float scale) {
    const float s = Scale(scale);
    // A lane lower than 28 scaled pixels shrinks the boxes to its own height: a lane of 20 gives m
    // = 20 and y = 0, a lane of 40 gives 28 and 6.
    const float k = 28.0f * s, m = std::min(video_lane, k), y = (video_lane - m) / 2.0f;
    TrackRowControlsLayout layout;
    layout.audio_shown = has_audio && audio_lane_shown;
    layout.video_height = video_lane;
    layout.total_height = video_lane + (layout.audio_shown ? audio_lane : 0.0f);
    layout.video[0] = {8.0f * s, y, 8.0f * s + m, y + m};
    layout.video[1] = {48.0f * s, y, 76.0f * s, y + m};
    layout.video[2] = {94.0f * s, y, 120.0f * s, y + m};
    // Without this branch the audio boxes stay all zero. The offset never goes below 0, so a low
    // audio lane cannot push its buttons up into the picture's lane.
    if (layout.audio_shown) {
        // The sound buttons are as large as the picture's, so a low row keeps them in line.
        const float ya = video_lane + std::max((audio_lane - m) / 2.0f, 0.0f);
        layout.audio[0] = {8.0f * s, ya, 8.0f * s + m, ya + m};
        layout.audio[1] = {48.0f * s, ya, 48.0f * s + m, ya + m};
    }
    return layout;
}

float TwoPixelGap() { return R(2.0f, Scale(UiScale())); }

uint32_t TrackStrikeColorOf(int32_t theme_id) {
    switch (theme_id) {
        case 2: return IM_COL32(0x3a, 0x40, 0x47, 220);
        case 4: return IM_COL32(0x87, 0x90, 0xa3, 220);
        case 0: return IM_COL32(0x96, 0x96, 0x96, 220);
        default: return IM_COL32(0x8b, 0x93, 0x9c, 220);
    }
}

// Without the themed style the classic colour is used, whatever theme id is active.
uint32_t TrackStrikeColor() { return TrackStrikeColorOf(UsesThemedStyle() ? ActiveThemeId() : 0); }
