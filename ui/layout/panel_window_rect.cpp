#include "ui/layout/panel_window_rect.h"

#include <imgui.h>
#include <imgui_internal.h>

bool PanelWindowRect(PanelKind kind, PanelRect& rect) {
    if (ImGui::GetCurrentContext() == nullptr) return false;
    const ImGuiWindow* window = ImGui::FindWindowByName(PanelKindInfoFor(kind).window_name);
    if (window == nullptr || !(window->Active || window->WasActive) || window->Hidden || window->Collapsed) {
        return false;
    }
    rect = {window->Pos.x, window->Pos.y, window->Size.x, window->Size.y};
    return true;
}
