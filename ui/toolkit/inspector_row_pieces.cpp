#include "ui/toolkit/inspector_row_pieces.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/icon_layers.h"
#include "ui/toolkit/icon_textures.h"

// Without the undo picture (this build ships no icon files) the button still
// shows what it does: an arc turning back with its arrowhead at the arc's start.
void DrawResetArrowIcon(ImDrawList* list, ImVec2 centre, float size, uint32_t colour, float thickness) {
    constexpr float kStart = -0.47123894f;  // -27 degrees, y down
    constexpr float kEnd = 4.24115f;        // 243 degrees
    const float r = size * 5.0f / 16.0f;
    const float h = size * 3.0f / 16.0f;
    list->PathArcTo(centre, r, kStart, kEnd, 16);
    list->PathStroke(colour, ImDrawFlags_None, thickness);
    const ImVec2 p(centre.x + r * std::cos(kStart), centre.y + r * std::sin(kStart));
    list->AddTriangleFilled(ImVec2(p.x - h, p.y - 0.2f * h), ImVec2(p.x + 0.6f * h, p.y - 0.9f * h),
                            ImVec2(p.x + 0.5f * h, p.y + 0.6f * h), colour);
}

bool ResetIconButton(const char* id) { return ResetIconButtonWith(id, IconTexturesOf(IconId::kUndo)); }

bool ResetIconButtonWith(const char* id, const IconTextures& icon) {
    const float side = ImGui::GetFrameHeight();
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(side, side));
    const ImVec2 min(std::floor(ImGui::GetItemRectMin().x), std::floor(ImGui::GetItemRectMin().y));
    const ImVec2 max(std::floor(ImGui::GetItemRectMax().x), std::floor(ImGui::GetItemRectMax().y));
    const bool held = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (held) {
        list->AddRectFilled(min, max, ThemeColorU32(193), 2.0f);
    } else if (hovered) {
        list->AddRectFilled(min, max, ThemeColorU32(192), 2.0f);
    }
    const TextureInfo& texture = hovered && icon.hover.texture != 0 ? icon.hover : icon.normal;
    if (texture.texture != 0) {
        AddThemedImage(list, texture, min, max, ThemeColorU32(17), ThemeColorU32(90), 0);
    } else {
        const float side = max.x - min.x;
        DrawResetArrowIcon(list, ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f), side,
                           ThemeColorU32(hovered ? 7 : 17), std::max(side / 16.0f, 1.0f));
    }
    return clicked;
}

bool WheelSetsHoveredItem() {
    // Over the item's frame, not its label: there the wheel scrolls the window.
    if (!ImGui::IsItemHovered() || GImGui->HoveredId != ImGui::GetItemID()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (!ImGui::IsItemActive() && !io.KeyCtrl && !io.KeyShift && !io.KeyAlt) return false;
    ImGui::SetItemUsingMouseWheel();
    return true;
}

void WheelAdjustHovered(float* value, float step, float minimum, float maximum) {
    if (value == nullptr || !WheelSetsHoveredItem()) return;
    const float wheel = ImGui::GetIO().MouseWheel;
    if (wheel == 0.0f) return;
    *value = std::min(std::max(*value + step * wheel, minimum), maximum);
}

bool FitsOnLineWithCheckbox(float right_limit, const char* label) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float needed = ImGui::GetItemRectMax().x + style.ItemSpacing.x + ImGui::GetFrameHeight() +
                         style.ItemInnerSpacing.x + ImGui::CalcTextSize(label, nullptr, true).x;
    return right_limit >= needed;
}
