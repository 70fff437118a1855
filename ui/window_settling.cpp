#include "ui/window_settling.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// Frames drawn after the last window that appeared or was still measuring:
// its scroll bars and wrapped text follow the size the frame before gave it.
constexpr int kFramesAfterSettling = 2;
// A window that appears again every frame would keep the player drawing; the
// frames asked for in one run are bounded.
constexpr int kMostFramesInARun = 30;

int g_frames_left = 0;
int g_run = 0;

bool WindowStillSettling(const ImGuiWindow& window) {
    if (!window.Active && !window.WasActive) return false;
    return window.Appearing || window.HiddenFramesCanSkipItems > 0 || window.HiddenFramesCannotSkipItems > 0 ||
           window.HiddenFramesForRenderOnly > 0 || window.AutoFitFramesX > 0 || window.AutoFitFramesY > 0;
}

bool AnyWindowSettling() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) return false;
    for (const ImGuiWindow* window : context->Windows) {
        if (window != nullptr && WindowStillSettling(*window)) return true;
    }
    return false;
}

}  // namespace

bool InterfaceWindowsSettling() {
    if (AnyWindowSettling()) {
        g_frames_left = kFramesAfterSettling;
    } else if (g_frames_left == 0) {
        g_run = 0;
        return false;
    } else {
        --g_frames_left;
    }
    if (g_run >= kMostFramesInARun) return false;
    ++g_run;
    return true;
}
