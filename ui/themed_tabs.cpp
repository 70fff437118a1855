#include "ui/themed_tabs.h"

#include <algorithm>

#include <imgui.h>

namespace {

PanelTabHostState& Host() {
    static PanelTabHostState state;
    return state;
}

}  // namespace

bool BeginThemedTabBar(const char* id, int flags) { return ImGui::BeginTabBar(id, flags); }

bool BeginThemedTabItem(const char* label, bool* open, int flags) { return ImGui::BeginTabItem(label, open, flags); }

void EndThemedTabItem() { ImGui::EndTabItem(); }

void EndThemedTabBar() { ImGui::EndTabBar(); }

const PanelTabHostState& PanelTabHost() { return Host(); }

bool PanelTabBarHeader(const char* child_id) {
    Host().focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    Host().hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    const ImVec2 window_pos = ImGui::GetWindowPos();
    const ImVec2 window_size = ImGui::GetWindowSize();
    ImGui::PushClipRect(window_pos, ImVec2(window_pos.x + window_size.x, window_pos.y + window_size.y), true);
    const float height = std::max(ImGui::GetContentRegionAvail().y, 1.0f);
    const bool visible = ImGui::BeginChild(child_id, ImVec2(ImGui::GetContentRegionAvail().x, height), false);
    const ImVec2 body_pos = ImGui::GetWindowPos();
    const ImVec2 body_size = ImGui::GetWindowSize();
    ImGui::PushClipRect(body_pos, ImVec2(body_pos.x + body_size.x, body_pos.y + body_size.y), true);
    return visible;
}

void ClosePanelTabBody() {
    ImGui::PopClipRect();
    ImGui::EndChild();
    ImGui::PopClipRect();
    Host() = PanelTabHostState{};
}
