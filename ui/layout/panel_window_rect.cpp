/*
 * Copies the rectangle from ImGui's own window record and leaves `rect` untouched whenever it
 * returns false.
 */
#include "ui/layout/panel_window_rect.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

bool PanelWindowRect(PanelKind kind, PanelRect& rect) {
    if (ImGui::GetCurrentContext() == nullptr) return false;
    const std::string name = PanelKindInfoFor(kind).window_name;
    // A panel drawn under a short title keeps its name after "###".
    const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    // ImGui's hash restarts at "###", so a window titled "Short###Name" has the same identity as
    // "###Name".
    if (window == nullptr) window = ImGui::FindWindowByName(("###" + name).c_str());
    if (window == nullptr || !(window->Active || window->WasActive) || window->Hidden || window->Collapsed) {
        return false;
    }
    rect = {window->Pos.x, window->Pos.y, window->Size.x, window->Size.y};
    return true;
}
