/*
 * Draws the reset arrow, lets the mouse wheel edit a value and tests whether a checkbox fits
 * beside an item. Apart from the arrow, the functions read ImGui's last-item state, so call them
 * right after the item concerned, before submitting another.
 */
#include "ui/toolkit/inspector_row_pieces.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

// An arc turning back with its arrowhead at the arc's start.
void DrawResetArrowIcon(ImDrawList* list, ImVec2 centre, float size, uint32_t colour, float thickness) {
    constexpr float kStart = -0.47123894f;  // -27 degrees, y down
    constexpr float kEnd = 4.24115f;        // 243 degrees
    // The arc's radius and the arrowhead's size are sixteenths of the icon: at size 16, r is 5 and
    // h is 3.
    const float r = size * 5.0f / 16.0f;
    const float h = size * 3.0f / 16.0f;
    list->PathArcTo(centre, r, kStart, kEnd, 16);
    list->PathStroke(colour, ImDrawFlags_None, thickness);
    const ImVec2 p(centre.x + r * std::cos(kStart), centre.y + r * std::sin(kStart));
    list->AddTriangleFilled(ImVec2(p.x - h, p.y - 0.2f * h), ImVec2(p.x + 0.6f * h, p.y - 0.9f * h),
                            ImVec2(p.x + 0.5f * h, p.y + 0.6f * h), colour);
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
    // Without wheel movement the value stays as it is, even outside the range; the clamp below
    // would otherwise change it on mere hovering.
    if (wheel == 0.0f) return;
    *value = std::min(std::max(*value + step * wheel, minimum), maximum);
}

bool FitsOnLineWithCheckbox(float right_limit, const char* label) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float needed = ImGui::GetItemRectMax().x + style.ItemSpacing.x + ImGui::GetFrameHeight() +
                         style.ItemInnerSpacing.x + ImGui::CalcTextSize(label, nullptr, true).x;
    return right_limit >= needed;
}
