/*
 * Places and draws square icon buttons at the right end of a window's title bar or header row.
 * TitleBarIconButton works out the box for a slot with TitleButtonRect and passes it on to
 * DrawIconSquareButton, which handles input and painting; DrawIconToggleButton does the same for a
 * box the caller chose. Slots count from 1 at the right edge. All of it runs between ImGui's Begin
 * and End, because the current window receives the item.
 */
#include "ui/layout/title_bar_button.h"

#include <algorithm>
#include <cmath>

#include "ui/layout/docked_headers.h"
#include "ui/theme_style.h"
#include "ui/toolkit/icon_layers.h"

namespace {

// A docked panel whose header row is its own tab bar: the squares of that
// row's height at its right end, 2 px × scale apart, as the chrome report
// gives them.
ImRect HeaderButtonRect(const ImGuiWindow& window, int32_t slot) {
    const float s = UiScale();
    const PanelRect header = DockedWindowHeaderRect(&window, ImGui::GetFontSize(), s);
    // With x 100, w 300, h 24 and scale 1, slot 1 spans 376 to 400 and slot 2 spans 350 to 374.
    const float h = header.h, x1 = header.x + header.w - static_cast<float>(slot - 1) * (h + std::round(2.0f * s));
    return ImRect(ImVec2(x1 - h, header.y), ImVec2(x1, header.y + h));
}

// The picture's margin in its square; a docked header's follows the
// interface scale.
float IconInset(const ImGuiWindow& window) {
    // Scale 1.25 gives 5 px; at small scales the margin stops at 2 px.
    if (IsDockedWindowWithOwnHeader(&window)) return std::max(std::round(4.0f * UiScale()), 2.0f);
    return 6.0f;
}

const TextureInfo& PictureOf(const IconTextures& icon, bool lit) {
    // An icon without a hover picture keeps its normal one while lit.
    return lit && icon.hover.texture != 0 ? icon.hover : icon.normal;
}

bool DrawIconSquareButton(const char* id, const IconTextures& icon, const ImRect& box, bool on, const char* tooltip,
                          float inset) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || window->SkipItems) return false;
    // The square may stand in the window's padding or title bar, outside the content's clipping.
    ImGui::PushClipRect(window->Rect().Min, window->Rect().Max, false);
    const ImGuiID item = window->GetID(id);
    bool hovered = false, held = false;
    // ItemAdd tests the box against the clip rectangle pushed above, so the push has to come
    // first. When it reports the box as clipped, ButtonBehavior is skipped and the button is
    // neither hovered nor pressed. ItemAdd does not move the layout cursor, so the panel's content
    // keeps its place.
    const bool pressed = ImGui::ItemAdd(box, item) && ImGui::ButtonBehavior(box, item, &hovered, &held);
    const bool lit = hovered || held || on;
    if (lit) {
        const ImU32 fill = ImGui::GetColorU32(on ? ImGuiCol_Header : ImGuiCol_ButtonActive);
        window->DrawList->AddRectFilled(box.Min, box.Max, fill, 3.0f);
    }
    const TextureInfo& picture = PictureOf(icon, lit);
    if (picture.texture != 0) {
        AddThemedImageTinted(window->DrawList, picture, ImVec2(box.Min.x + inset, box.Min.y + inset),
                             ImVec2(box.Max.x - inset, box.Max.y - inset), on);
    }
    ImGui::PopClipRect();
    // The "%s" keeps percent signs in the tooltip from being read as format codes.
    if (hovered) ImGui::SetTooltip("%s", tooltip);
    return pressed;
}

}  // namespace

ImRect TitleButtonRect(const ImGuiWindow& window, const ImGuiStyle& style, float side, int32_t slot) {
    if (IsDockedWindowWithOwnHeader(&window)) return HeaderButtonRect(window, slot);
    const bool titled = (window.Flags & ImGuiWindowFlags_NoTitleBar) == 0;
    const ImRect row = titled ? window.TitleBarRect()
                              : ImRect(window.Pos, ImVec2(window.Pos.x + window.Size.x,
                                                          window.Pos.y + style.WindowPadding.y * 2.0f + side));
    // With a right edge of 400, both spacings 4 and side 20, slot 1 starts at 376 and slot 2 at
    // 352.
    const float x = row.Max.x - style.FramePadding.x - side * static_cast<float>(slot) -
                    style.ItemInnerSpacing.x * static_cast<float>(slot - 1);
    // In a title bar the button is centred, 3 px down for a bar of 26 and a side of 20. Without
    // one it starts below the window's top padding.
    const float y = titled ? row.Min.y + (row.GetHeight() - side) * 0.5f : row.Min.y + style.WindowPadding.y;
    return ImRect(ImVec2(x, y), ImVec2(x + side, y + side));
}

bool DrawIconToggleButton(const char* id, const IconTextures& icon, const ImRect& box, bool on, const char* tooltip) {
    return DrawIconSquareButton(id, icon, box, on, tooltip, std::max(2.0f, 4.0f * UiScale()));
}

bool TitleBarIconButton(const char* id, const IconTextures& icon, int32_t slot, bool active, const char* tooltip,
                        ImRect* box_out) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || window->SkipItems) return false;
    const ImRect box = TitleButtonRect(*window, ImGui::GetStyle(), ImGui::GetFrameHeight(), slot);
    // Written even if the button turns out to be clipped, but left unchanged when the window skips
    // its items.
    if (box_out != nullptr) *box_out = box;
    return DrawIconSquareButton(id, icon, box, active, tooltip, IconInset(*window));
}
