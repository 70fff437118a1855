#include "ui/toolkit/escape_closes_menus.h"

#include <imgui.h>
#include <imgui_internal.h>

void CloseMenusOnEscape() {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    if (context.OpenPopupStack.empty() || !ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return;
    // Levels up to the last modal stay; a popup asked for but not drawn yet
    // may be a modal, so it stays too.
    int keep = 0;
    for (int level = 0; level < context.OpenPopupStack.Size; ++level) {
        const ImGuiWindow* window = context.OpenPopupStack[level].Window;
        if (window == nullptr || (window->Flags & ImGuiWindowFlags_Modal) != 0) keep = level + 1;
    }
    if (keep < context.OpenPopupStack.Size) ImGui::ClosePopupToLevel(keep, true);
}

bool EscapeClosesFocusedWindow() {
    return ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !ImGui::IsAnyItemActive() &&
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
}
