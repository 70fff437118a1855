#include "ui/shell/waiting_box.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// A modal box is up, or was in the last frame, that the caller is not drawn
// inside: a box opened now would take its place, or take the key that just
// answered it (an Escape that cancelled the close's question would cancel
// the box that comes back too). A box left open by a drawing that stopped
// (its title changed, its panel closed) holds nothing back after a frame.
bool DrawnInside(const ImGuiContext& g, const ImGuiWindow* window) {
    for (const ImGuiPopupData& popup : g.BeginPopupStack)
        if (popup.Window == window) return true;
    return false;
}

bool AnotherBoxUp() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* window : g.Windows)
        if ((window->Flags & ImGuiWindowFlags_Modal) != 0 && (window->Active || window->WasActive) &&
            !DrawnInside(g, window))
            return true;
    return false;
}

}  // namespace

bool OpenBoxWhileWaiting(const char* title, bool waiting) {
    if (!waiting || ImGui::IsPopupOpen(title) || AnotherBoxUp()) return false;
    ImGui::OpenPopup(title);
    return true;
}
