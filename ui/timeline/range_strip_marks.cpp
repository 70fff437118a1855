/*
 * Maps frame indices to x positions and draws two kinds of marks over the range strip, keeping no
 * state between calls. Both passes return before using FrameX when the strip has no frames, so its
 * division never meets a zero count. The paint-over pass also reports its bar positions and
 * whether it used the tooltip, which the caller needs to hold back its own.
 */
#include "ui/timeline/range_strip_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <imgui.h>

#include "ui/theme_colour_alpha.h"

namespace {

constexpr int kPaintOverMarkColour = 224;

// Gives the left edge of a frame: with left 10, width 500 and 100 frames, frame 20 is at 110 and
// frame 100, one past the last, at the strip's right end, 510.
float FrameX(int64_t frame, const StripMarksPlace& place) {
    return static_cast<float>(frame) * place.width / static_cast<float>(place.count) + place.left;
}

}  // namespace

int32_t DrawAbDifferenceMarks(ImDrawList* draw, const std::vector<std::array<int32_t, 2>>& runs,
                              const StripMarksPlace& place) {
    if (runs.empty() || place.count <= 0 || draw == nullptr) return 0;
    const float s = place.scale > 0.0f ? place.scale : 1.0f;
    const float least = std::max(std::round(s), 1.0f), foot = std::round(3.0f * s);
    int32_t drawn = 0;
    for (const auto& run : runs) {
        float x0 = FrameX(std::max<int64_t>(run[0], 0), place);
        // The end is inclusive, so the block runs to the start of the next frame; widening to 64
        // bits first keeps the + 1 from overflowing.
        float x1 = FrameX(std::min<int64_t>(static_cast<int64_t>(run[1]) + 1, place.count), place);
        // A thin run grows to the right first, then to the left if the strip ends. On a 100 px
        // strip with 1000 frames, run [999, 999] covers 99.9 to 100 and becomes 99 to 100.
        if (x1 - x0 < least) x1 = std::min(x0 + least, place.left + place.width);
        if (x1 - x0 < least) x0 = std::max(x1 - least, place.left);
        draw->AddRectFilled(ImVec2(x0, place.bottom - foot), ImVec2(x1, place.bottom), IM_COL32(255, 0, 255, 255));
        ++drawn;
    }
    return drawn;
}

void DrawPaintOverMark(ImDrawList* draw, float x, float y0, float y1) {
    draw->AddRectFilled(ImVec2(x - 1.0f, y0), ImVec2(x + 1.0f, y1), ThemeColorU32(kPaintOverMarkColour));
}

std::string PaintOverMarkTooltip(int32_t frame, const std::string& keys) {
    return "Paint-over Frame: " + std::to_string(frame) + "\nShortcut: " + keys + " to navigate notes & brackets";
}

PaintOverMarks DrawPaintOverMarks(ImDrawList* draw, const std::vector<int32_t>& frames, const StripMarksPlace& place,
                                  const std::string& keys, bool tooltip_taken) {
    PaintOverMarks marks;
    if (place.count <= 0 || draw == nullptr) return marks;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool pointer_on_strip = mouse.y >= place.top && mouse.y <= place.bottom;
    for (const int32_t frame : frames) {
        if (frame < 0 || frame >= place.count) continue;
        const float x = FrameX(frame, place);
        DrawPaintOverMark(draw, x, place.top + 4.0f, place.bottom - 4.0f);
        marks.xs.push_back(x);
        // Only the tooltip is skipped here, as the bar is already drawn. When several marks are
        // near the pointer, the first in the list wins.
        if (tooltip_taken || marks.tooltip_shown || !pointer_on_strip || std::abs(mouse.x - x) > 3.0f) continue;
        ImGui::SetTooltip("%s", PaintOverMarkTooltip(frame, keys).c_str());
        marks.tooltip_shown = true;
    }
    return marks;
}
