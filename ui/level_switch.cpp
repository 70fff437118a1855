/*
 * Lays out a two-segment switch as invisible buttons at the ImGui cursor and paints it in a
 * separate step. LevelSwitchLayout has to run first, because PaintLevelSwitch takes its rectangles
 * and hover flags from the result and draws nothing while `outer` is not marked drawn. The level
 * itself is not kept here: a click is only reported, and the painter is told which level is on.
 */
#include "ui/level_switch.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"

namespace {

// Written as a test for greater than 0, so a NaN scale becomes 1 as well.
float PositiveScale(float scale) { return scale > 0.0f ? scale : 1.0f; }

ItemRect LevelSegmentRect() {
    // Reads the last submitted item, so it has to run before another item follows the button.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ItemRect{min.x, min.y, max.x, max.y, true};
}

constexpr const char* kLevelLabels[2] = {"Essential", "Complete"};

}  // namespace

float LevelSwitchWidth(float scale, float essential_width, float complete_width) {
    const float s = PositiveScale(scale);
    const float pad = std::round(12.0f * s);
    const float inset = std::round(3.0f * s);
    // At scale 1 with labels 60 and 64 wide this is 2 + 60 + 64 + 48 + 6 = 180. The segments take
    // 84 and 88 and the insets 6; the remaining 2 lie to the right of the second segment.
    return std::round(std::round(2.0f * s) + essential_width + complete_width + 4.0f * pad + 2.0f * inset);
}

LevelSwitchResult LevelSwitchLayout(const LevelSwitchInput& input) {
    LevelSwitchResult result;
    const float s = PositiveScale(input.scale);
    const float h = input.height > 0.0f ? input.height : ImGui::GetFrameHeight();
    const float pad = std::round(12.0f * s);
    const float inset = std::round(3.0f * s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float total = LevelSwitchWidth(s, input.essential_width, input.complete_width);
    result.outer = ItemRect{at.x, at.y, at.x + total, at.y + h, true};
    const float widths[2] = {std::round(2.0f * pad + input.essential_width),
                             std::round(2.0f * pad + input.complete_width)};
    float x = at.x + inset;
    for (int level = 0; level < 2; ++level) {
        ImGui::SetCursorScreenPos(ImVec2(x, at.y + inset));
        ImGui::PushID(level);
        // ImGui asserts on an invisible button of zero size, so a very low switch still gets a
        // height of 1.
        if (ImGui::InvisibleButton("##level", ImVec2(widths[level], std::max(h - 2.0f * inset, 1.0f))))
            result.clicked = level;
        ImGui::PopID();
        result.hovered[level] = ImGui::IsItemHovered();
        result.segments[level] = LevelSegmentRect();
        if (result.hovered[level] && !input.tooltip.empty()) SetTooltipInMainViewport("%s", input.tooltip.c_str());
        x += widths[level];
    }
    return result;
}

void PaintLevelSwitch(ImDrawList* draw, const LevelSwitchResult& layout, int32_t level, float scale,
                      float text_offset) {
    if (!layout.outer.drawn) return;
    const uint32_t* colour = CurrentThemePalette().packed;
    const float s = PositiveScale(scale);
    const ImVec2 min(layout.outer.min_x, layout.outer.min_y);
    const ImVec2 max(layout.outer.max_x, layout.outer.max_y);
    const float radius = (max.y - min.y) * 0.5f;
    draw->AddRectFilled(min, max, colour[kThemeDeepestBackground], radius);
    draw->AddRect(min, max, colour[kThemeBorder], radius, 0, std::max(std::round(s), 1.0f));
    for (int segment = 0; segment < 2; ++segment) {
        const ItemRect& r = layout.segments[segment];
        // A level other than 0 or 1 leaves both segments unfilled.
        const bool on = segment == level;
        const ImVec2 a(r.min_x, r.min_y);
        const ImVec2 b(r.max_x, r.max_y);
        // The chosen segment swaps the colours, text colour as fill and background colour as ink,
        // and this wins over the hover fill.
        if (on || layout.hovered[segment])
            draw->AddRectFilled(a, b, colour[on ? kThemeText : kThemeRaisedSurface], (b.y - a.y) * 0.5f);
        const ImVec2 size = ImGui::CalcTextSize(kLevelLabels[segment]);
        const ImVec2 text(std::round(a.x + (b.x - a.x - size.x) * 0.5f),
                          std::round((b.y - a.y - ImGui::GetFontSize()) * 0.5f + a.y + text_offset));
        draw->AddText(text, colour[on ? kThemeDeepestBackground : kThemeSecondaryText], kLevelLabels[segment]);
    }
}

std::string LevelSwitchTooltip(const std::string& toggle_keys) {
    return "Essential: the shots, the picture, notes, paint-overs and the session.\n"
           "Complete: every panel. Switching changes nothing else. [" +
           toggle_keys + "]";
}
