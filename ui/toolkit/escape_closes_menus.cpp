#include "platform/main_thread.h"
#include "ui/toolkit/escape_closes_menus.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// The context and frame in which Escape closed a menu, cleared by every call
// that looks at Escape: that press is spent, and the window the menu sat on
// must not take it as well.
struct SpentEscape {
    const ImGuiContext* context = nullptr;
    int frame = -1;
};

SpentEscape& LastSpentEscape() {
    static SpentEscape spent;
    DOVRANE_MAIN_THREAD_STATIC(spent);
    return spent;
}

bool EscapeSpentThisFrame() {
    const SpentEscape& spent = LastSpentEscape();
    return spent.context == ImGui::GetCurrentContext() && spent.frame == ImGui::GetFrameCount();
}

}  // namespace

void CloseMenusOnEscape() {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    LastSpentEscape() = {};
    if (context.OpenPopupStack.empty() || !ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return;
    // Levels up to the last modal stay; a popup asked for but not drawn yet
    // may be a modal, so it stays too.
    int keep = 0;
    for (int level = 0; level < context.OpenPopupStack.Size; ++level) {
        const ImGuiWindow* window = context.OpenPopupStack[level].Window;
        if (window == nullptr || (window->Flags & ImGuiWindowFlags_Modal) != 0) keep = level + 1;
    }
    if (keep >= context.OpenPopupStack.Size) return;
    ImGui::ClosePopupToLevel(keep, true);
    LastSpentEscape() = {&context, ImGui::GetFrameCount()};
}

bool EscapeClosesFocusedWindow() {
    return !EscapeSpentThisFrame() && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
           !ImGui::IsAnyItemActive() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
}

void LeaveFieldKeepingTextOnEscape(const char* label) {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    if (context.ActiveId == 0 || context.ActiveId != ImGui::GetID(label)) return;
    if (!ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return;
    ImGui::ClearActiveID();
    LastSpentEscape() = {&context, ImGui::GetFrameCount()};
}
