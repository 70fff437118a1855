/*
 * Places items and blocks in the current ImGui window and turns unscaled lengths into pixels.
 * SplitPanelRects is arithmetic on the sizes passed in and touches no ImGui state. LastItemRect,
 * SameLineAlignRight and EssentialPanelPadding work on ImGui's current item, cursor or style, so
 * their place in the frame's call order matters.
 */
#include "ui/toolkit/layout_helpers.h"

#include <algorithm>
#include <cmath>

#include "settings/interface_state_level.h"
#include "ui/theme_style.h"
#include "ui/toolkit/kit_scale.h"

namespace {

// A block with a side of 0 or less never fits, so it is hidden and adds neither height nor gap.
bool Fits(ImVec2 block, ImVec2 available) {
    return block.x > 0.0f && block.y > 0.0f && block.x <= available.x && block.y <= available.y;
}

}  // namespace

ItemRect LastItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ItemRect{min.x, min.y, max.x, max.y, true};
}

void SameLineAlignRight(float width, float margin) {
    ImGui::SameLine();
    const float x = ImGui::GetCursorPosX();
    // With the cursor at 100, 200 px available, width 50 and margin 10 this gives 240; width 250
    // would give 40, so the cursor stays at 100.
    const float wanted = x + ImGui::GetContentRegionAvail().x - width - margin;
    ImGui::SetCursorPosX(std::max(wanted, x));
}

StackedPairLayout SplitPanelRects(ImVec2 available, ImVec2 first, ImVec2 second, float gap, float scale) {
    StackedPairLayout out;
    const float g = std::max(std::floor(gap * scale + 0.5f), 0.0f);
    const bool first_fits = Fits(first, available);
    const bool second_fits = Fits(second, available);
    if (first_fits && second_fits) {
        out.show_second = true;
        // Each block fits alone, but the second wins when they do not fit together: heights 60 and
        // 50 with a gap of 8 need 118, so a panel of 100 shows only the second.
        out.show_first = available.y >= first.y + g + second.y;
    } else {
        out.show_first = first_fits;
        out.show_second = second_fits;
    }
    const bool both = out.show_first && out.show_second;
    out.total_height = (out.show_first ? first.y : 0.0f) + (both ? g : 0.0f) + (out.show_second ? second.y : 0.0f);
    out.top = std::max(std::floor((available.y - out.total_height) * 0.5f + 0.5f), 0.0f);
    // A centre for the first block but a top-left corner for the second; both are filled in even
    // for a hidden block, so check the show flags first.
    out.first_centre = ImVec2(available.x * 0.5f, first.y * 0.5f + out.top);
    out.second_origin =
        ImVec2(std::floor((available.x - second.x) * 0.5f + 0.5f), out.top + (out.show_first ? g + first.y : 0.0f));
    return out;
}

float ScaledPx(float px, float scale) { return kit::ScaledS1(px, scale); }

float StackedRowHeight(float scale) {
    return std::round(ImGui::GetFontSize() + kit::ScaledS1(4.0f, scale) + kit::ScaledS1(14.0f, scale) +
                      kit::ScaledS1(6.0f, scale));
}

bool EssentialPanelPadding() {
    if (!IsEssentialInterface()) return false;
    const ImVec2 padding = ImGui::GetStyle().WindowPadding;
    // The minimum keeps a padding that is already smaller: at a UI scale of 1.5 the limit is 6,
    // and a padding of 4 stays 4.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                        ImVec2(padding.x, std::min(std::round(4.0f * UiScale()), padding.y)));
    return true;
}
