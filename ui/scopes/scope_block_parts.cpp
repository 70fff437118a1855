/*
 * Draws three small controls in immediate mode and returns what the user did with them in the
 * current frame. Each function submits an invisible ImGui button, which supplies the hit area and
 * the input state, then paints its own shape over that rectangle through the window's draw list.
 * The rectangle and the hover or active state are read from ImGui's last item, so they must be
 * queried before another item is submitted. Nothing is stored here between frames: the fold state,
 * the height and the drag's starting height belong to the caller.
 */
#include "ui/scopes/scope_block_parts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/draw_primitives.h"

namespace {

ImVec2 BlockVec(float x, float y) { return ImVec2(x, y); }

ScopeRect BlockItemRect() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

}  // namespace

bool DrawScopesFoldButton(bool folded, float size, float scale, ScopeRect* item) {
    const float s = scale > 0.0f ? scale : 1.0f;
    // The ID is a fixed string, so two of these buttons in one window need different ID scopes
    // around them.
    const bool clicked = ImGui::InvisibleButton("##scope_block_fold", BlockVec(size, size));
    const ScopeRect r = BlockItemRect();
    if (item != nullptr) *item = r;
    const bool hovered = ImGui::IsItemHovered();
    const uint32_t colour = ThemeStyleColorU32(hovered ? kThemeText : kThemeSecondaryText, 1.0f);
    const ImVec2 c((r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (folded) {
        // Folded shows a triangle pointing right, sized in whole pixels: at a scale of 1.5 it is 6
        // wide and 11 high, as 10.5 rounds up.
        const float w = std::round(4.0f * s), h = std::round(7.0f * s);
        list->AddTriangleFilled(BlockVec(c.x - w / 2.0f, c.y - h / 2.0f), BlockVec(c.x + w / 2.0f, c.y),
                                BlockVec(c.x - w / 2.0f, c.y + h / 2.0f), colour);
    } else {
        DrawDropdownChevron(list, c, colour, s);
    }
    if (hovered)
        ImGui::SetTooltip("%s", folded ? "Show the scopes" : "Fold the scopes (nothing is measured while folded)");
    return clicked;
}

bool DrawScopesOpenInWindowButton(float size, float scale, ScopeRect* item) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const bool clicked = ImGui::InvisibleButton("##scope_open_in_window", BlockVec(size, size));
    const ScopeRect r = BlockItemRect();
    if (item != nullptr) *item = r;
    const bool hovered = ImGui::IsItemHovered();
    const uint32_t colour = ThemeStyleColorU32(hovered ? kThemeText : kThemeSecondaryText, 1.0f);
    const float thick = std::max(std::round(s), 1.0f), side = std::round(12.0f * s), gap = std::round(4.0f * s);
    const float x0 = std::round((r.x0 + r.x1 - side) / 2.0f), y0 = std::round((r.y0 + r.y1 - side) / 2.0f);
    const float x1 = x0 + side, y1 = y0 + side;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The top edge ends, and the right edge below begins, one gap short of the upper right corner;
    // the arrow leaves the box through that opening.
    list->AddLine(BlockVec(x0, y0), BlockVec(x1 - gap, y0), colour, thick);
    list->AddLine(BlockVec(x0, y0), BlockVec(x0, y1), colour, thick);
    list->AddLine(BlockVec(x0, y1), BlockVec(x1, y1), colour, thick);
    list->AddLine(BlockVec(x1, y0 + gap), BlockVec(x1, y1), colour, thick);
    // The tip lies one scaled pixel outside the box corner, and both strokes of the arrowhead
    // start from it.
    const ImVec2 from(x0 + 0.45f * side, y0 + 0.55f * side), to(x1 + std::round(s), y0 - std::round(s));
    list->AddLine(from, to, colour, thick);
    list->AddLine(to, BlockVec(to.x - gap, to.y), colour, thick);
    list->AddLine(to, BlockVec(to.x, to.y + gap), colour, thick);
    if (hovered) ImGui::SetTooltip("Open in window\nThe Scopes window, and the scopes folded here while it is open");
    return clicked;
}

ScopesHeightHandle DrawScopesHeightHandle(float width, float current_height, float& start_height, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    ScopesHeightHandle out;
    ImGui::InvisibleButton("##scope_block_handle", BlockVec(width, std::round(8.0f * s)));
    out.rect = BlockItemRect();
    out.hovered = ImGui::IsItemHovered();
    out.active = ImGui::IsItemActive();
    // Captured once, on the press. The caller must keep start_height across frames, because later
    // frames add the whole drag distance to it.
    if (ImGui::IsItemActivated()) start_height = current_height;
    // A double-click wins over a drag in the same frame, so the caller gets one request at a time.
    if (out.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        out.double_clicked = true;
    } else if (out.active && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        out.dragging = true;
        // The delta counts from where the button went down, not from the last frame: pressed at a
        // height of 200 and pulled down 30 pixels, this gives 230 however many frames it took. No
        // limits are applied here, and new_height means something only while dragging is set.
        out.new_height = start_height + ImGui::GetMouseDragDelta(ImGuiMouseButton_Left).y;
    }
    if (out.hovered || out.active) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    if (out.hovered && !out.active)
        ImGui::SetTooltip("Drag: the scopes' height \xC2\xB7 Double-click: the default height");
    // The visible grip is smaller than the 8-pixel strip that takes the mouse, and stays at least
    // 2 pixels thick at small scales.
    const float grip_w = std::round(28.0f * s), grip_h = std::max(std::round(3.0f * s), 2.0f);
    const float cx = (out.rect.x0 + out.rect.x1) / 2.0f, cy = (out.rect.y0 + out.rect.y1) / 2.0f;
    ImGui::GetWindowDrawList()->AddRectFilled(
        BlockVec(cx - grip_w / 2.0f, cy - grip_h / 2.0f), BlockVec(cx + grip_w / 2.0f, cy + grip_h / 2.0f),
        ThemeStyleColorU32(out.hovered || out.active ? kThemeSecondaryText : kThemeBorder, 1.0f), grip_h / 2.0f);
    return out;
}
