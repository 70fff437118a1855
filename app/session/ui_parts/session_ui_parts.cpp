/*
 * Measures and draws the session views' shared pieces on top of ImGui's record of the last
 * submitted item. That record is overwritten by the next item, so LastItemRect has to be called
 * right after the item it measures.
 */
#include "app/session/ui_parts/session_ui_parts.h"

#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "ui/toolkit/modal_header.h"

namespace session_ui {

Rect LastItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y, true};
}

nlohmann::json RectJson(const Rect& rect) {
    if (!rect.valid) return nullptr;
    return nlohmann::json::array({rect.x1, rect.y1, rect.x2, rect.y2});
}

bool DialogHeader(const char* title, const std::string& subtitle, float scale, bool with_close, Rect& close) {
    ModalHeaderDrawn drawn;
    // No heading face of its own: the interface's font, as the header takes it.
    const bool clicked = DrawModalHeader(nullptr, title, subtitle.c_str(), scale, with_close, &drawn);
    // Resetting to an invalid rectangle keeps a caller from holding the place of a button that is
    // no longer shown.
    close = drawn.close_shown ? Rect{drawn.close_min.x, drawn.close_min.y, drawn.close_max.x, drawn.close_max.y, true}
                              : Rect{};
    return clicked;
}

// For example, 13 at scale 1.25 is 16.25 and gives 16.
float Px(float length, float scale) { return std::round(length * (scale > 0.0f ? scale : 1.0f)); }

bool RoundIconButton(const char* id, float diameter, ImU32 fill, ImU32 hovered_fill, const RoundIcon& icon, ImU32 ink) {
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(diameter, diameter));
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const ImVec2 centre((min.x + max.x) / 2, (min.y + max.y) / 2);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 disc = ImGui::IsItemHovered() ? hovered_fill : fill;
    if ((disc & IM_COL32_A_MASK) != 0) draw->AddCircleFilled(centre, diameter / 2, disc);
    // Calling an empty std::function would throw, so a button without an icon draws just its disc.
    if (icon) icon(draw, centre, diameter, ink);
    return clicked;
}

// Something last drawn in frame 99 still counts in frame 100 but not in 101, so a reader that runs
// before the current frame's drawing gets true.
bool DrawnRecently(bool open, int frame) { return open && frame >= ImGui::GetFrameCount() - 1; }

}  // namespace session_ui
