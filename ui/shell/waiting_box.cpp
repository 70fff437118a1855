#include "ui/shell/waiting_box.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// A modal box is up that the caller is not drawn inside: a box opened now
// would take its place. A box left open by a drawing that stopped (its title
// changed, its panel closed) is drawn in no frame and holds nothing back.
bool AnotherBoxUp() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindow* inside = g.BeginPopupStack.empty() ? nullptr : g.BeginPopupStack.back().Window;
    for (int level = g.OpenPopupStack.Size - 1; level >= 0; --level) {
        const ImGuiWindow* box = g.OpenPopupStack[level].Window;
        if (box == nullptr || (box->Flags & ImGuiWindowFlags_Modal) == 0 || !(box->Active || box->WasActive)) continue;
        return box != inside;
    }
    return false;
}

}  // namespace

bool OpenBoxWhileWaiting(const char* title, bool waiting) {
    if (!waiting || ImGui::IsPopupOpen(title) || AnotherBoxUp()) return false;
    ImGui::OpenPopup(title);
    return true;
}
