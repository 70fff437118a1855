#include "ui/shell/waiting_box.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// A modal box is up that the caller is not drawn inside: a box opened now
// would take its place.
bool AnotherBoxUp() {
    const ImGuiWindow* top = ImGui::GetTopMostPopupModal();
    if (top == nullptr) return false;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return g.BeginPopupStack.empty() || g.BeginPopupStack.back().Window != top;
}

}  // namespace

bool OpenBoxWhileWaiting(const char* title, bool waiting) {
    if (!waiting || ImGui::IsPopupOpen(title) || AnotherBoxUp()) return false;
    ImGui::OpenPopup(title);
    return true;
}
