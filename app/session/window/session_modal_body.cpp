/*
 * Sizes a modal's body from what was measured one frame earlier: BeginModalBody turns the kept
 * content and footer heights into a child height, and EndModalBody measures the content again for
 * the next frame. The two must be paired and share one ModalBodyHeights that outlives the frame.
 * CutTo then trims item rectangles to the area EndModalBody returned.
 */
#include "app/session/window/session_modal_body.h"

#include <algorithm>

#include <imgui.h>

namespace session_ui {

float ModalEdgeMargin(float scale) { return Px(32, scale); }

void BeginModalBody(const char* id, ModalBodyHeights& kept, float scale) {
    kept.in_child = kept.content > 0.0f;
    kept.top = ImGui::GetCursorPosY();
    kept.scrolls = false;
    if (!kept.in_child) return;
    // The child is an item: the spacing after it lies between it and the footer.
    const float room = ImGui::GetMainViewport()->WorkSize.y - 2.0f * ModalEdgeMargin(scale) - kept.top - kept.below -
                       ImGui::GetStyle().ItemSpacing.y;
    // With content 300 and room 500 the child is 301 high and does not scroll; with room 200 it is
    // 200 high and scrolls, unless the Px(80) floor is higher.
    const float height = std::max(std::min(kept.content + 1.0f, room), Px(80, scale));
    kept.scrolls = kept.content + 1.0f > height;
    ImGui::BeginChild(id, ImVec2(0, height), false, ImGuiWindowFlags_NoBackground);
}

Rect EndModalBody(ModalBodyHeights& kept) {
    const float bottom = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
    if (!kept.in_child) {
        kept.content = std::max(bottom - kept.top, 1.0f);
        return {};
    }
    // Inside the child the cursor counts from the child's own top, so no start is subtracted here.
    kept.content = bottom;
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    ImGui::EndChild();
    return {at.x, at.y, at.x + size.x, at.y + size.y, true};
}

void ScrollLastItemIntoView() {
    const float visible_bottom = ImGui::GetWindowPos().y + ImGui::GetWindowHeight();
    if (ImGui::GetItemRectMax().y > visible_bottom) ImGui::SetScrollHereY(1.0f);
}

Rect CutTo(const Rect& rect, const Rect& shown) {
    if (!rect.valid || !shown.valid) return rect;
    const Rect cut{std::max(rect.x1, shown.x1), std::max(rect.y1, shown.y1), std::min(rect.x2, shown.x2),
                   std::min(rect.y2, shown.y2), true};
    return cut.x1 < cut.x2 && cut.y1 < cut.y2 ? cut : Rect{};
}

}  // namespace session_ui
