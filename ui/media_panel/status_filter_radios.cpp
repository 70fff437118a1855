#include "ui/media_panel/status_filter_radios.h"

#include <imgui.h>

namespace {

constexpr const char* kFilterLabels[4] = {"All", "Pending", "Not Approved", "Approved"};

// The radio's round box (one frame high), the inner spacing and its label.
float RadioWidth(const char* label) {
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(label).x;
}

}  // namespace

int32_t DrawStatusFilterRadios(int32_t filter, int32_t shown, int32_t total, std::array<SessionUiRect, 4>* rects) {
    // The shown-count text that follows the radios is not drawn here yet.
    (void)shown;
    (void)total;
    int32_t clicked = -1;
    for (int32_t index = 0; index < 4; ++index) {
        const char* label = kFilterLabels[index];
        if (index > 0) {
            ImGui::SameLine();
            if (RadioWidth(label) > ImGui::GetContentRegionAvail().x) ImGui::NewLine();
        }
        if (ImGui::RadioButton(label, filter == index)) clicked = index;
        if (rects != nullptr) {
            const ImVec2 min = ImGui::GetItemRectMin();
            const ImVec2 max = ImGui::GetItemRectMax();
            (*rects)[static_cast<size_t>(index)] = DrawnUiRect(min.x, min.y, max.x, max.y);
        }
    }
    return clicked;
}
