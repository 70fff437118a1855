/*
 * Small helpers for session panels that give the last ImGui item's rectangle, scale lengths to
 * whole pixels and tell whether an open panel was drawn lately.
 */
#include "app/session/session_ui_parts.h"

#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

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

// Scale 0 or less counts as 1; 10 at 1.25 is 12.5, so 13.
float Px(float length, float scale) { return std::round(length * (scale > 0.0f ? scale : 1.0f)); }

// At ImGui frame 100, a panel last drawn in frame 99 still counts; one from 98 does not.
bool DrawnRecently(bool open, int frame) { return open && frame >= ImGui::GetFrameCount() - 1; }

}  // namespace session_ui
