/*
 * Works out how far the main viewport reaches beyond the usable part of its monitor in full screen
 * and shrinks ImGui's work area by that much. ViewportInsets is pure arithmetic on rectangles;
 * ApplyFullScreenWorkAreaInsets feeds it from GLFW and ImGui and writes the result into the
 * viewport.
 */
#include "app/layout/work_area_insets.h"
#include "app/shared_state/window_full_screen.h"

#include <algorithm>
#include <cmath>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/layout/full_screen.h"

WorkInsets ViewportInsets(bool full_screen, const UsableRect& usable, bool main_viewport, const ViewportBox& viewport) {
    if (!full_screen || !usable.differs || !main_viewport) return {};
    const int32_t x = static_cast<int32_t>(std::lround(viewport.x)), y = static_cast<int32_t>(std::lround(viewport.y));
    const int32_t w = static_cast<int32_t>(std::lround(viewport.width));
    const int32_t h = static_cast<int32_t>(std::lround(viewport.height));
    WorkInsets insets;
    // A 1920 by 1080 viewport at 0, 0 with a usable rectangle of 1920 by 1000 at 0, 32 gives 32 at
    // the top, 1080 - 32 - 1000 = 48 at the bottom and 0 at the sides.
    insets.left = std::max(0, usable.x - x);
    insets.top = std::max(0, usable.y - y);
    insets.right = std::max(0, x + w - usable.x - usable.width);
    insets.bottom = std::max(0, y + h - usable.y - usable.height);
    return insets;
}

namespace {

// The usable rectangle of the monitor whose place the full screen took, from
// the system's work area of that monitor; not differing when none matches.
UsableRect FullScreenMonitorUsableRect(const ScreenBox& monitor) {
    UsableRect usable;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; monitors != nullptr && i < count; ++i) {
        int mx = 0, my = 0;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        // Monitors are told apart by their top left corner on the virtual desktop.
        if (mx != monitor.x || my != monitor.y) continue;
        glfwGetMonitorWorkarea(monitors[i], &usable.x, &usable.y, &usable.width, &usable.height);
        // An empty work area counts as not differing, or the insets would swallow the viewport.
        usable.differs = usable.width > 0 && usable.height > 0 &&
                         !(ScreenBox{usable.x, usable.y, usable.width, usable.height} == monitor);
        break;
    }
    return usable;
}

}  // namespace

void ApplyFullScreenWorkAreaInsets() {
    const FullScreenState& full_screen = WindowFullScreen();
    if (!full_screen.on || ImGui::GetCurrentContext() == nullptr) return;
    ImGuiViewportP* viewport = static_cast<ImGuiViewportP*>(ImGui::GetMainViewport());
    // Viewport positions are in the interface's own coordinates (the window's
    // top left is 0, 0): the usable rectangle is moved into them.
    UsableRect usable = FullScreenMonitorUsableRect(full_screen.monitor);
    usable.x -= full_screen.monitor.x;
    usable.y -= full_screen.monitor.y;
    const ViewportBox box{viewport->Pos.x, viewport->Pos.y, viewport->Size.x, viewport->Size.y};
    const WorkInsets insets = ViewportInsets(true, usable, true, box);
    if (insets == WorkInsets{}) return;
    // Added to what is there, so a second call in the same frame would shrink the area twice.
    viewport->BuildWorkOffsetMin.x += static_cast<float>(insets.left);
    viewport->BuildWorkOffsetMin.y += static_cast<float>(insets.top);
    viewport->BuildWorkOffsetMax.x -= static_cast<float>(insets.right);
    viewport->BuildWorkOffsetMax.y -= static_cast<float>(insets.bottom);
    // ImGui takes up the build offsets only at its next new frame; copying them makes the insets
    // hold in this one.
    viewport->WorkOffsetMin = viewport->BuildWorkOffsetMin;
    viewport->WorkOffsetMax = viewport->BuildWorkOffsetMax;
    viewport->UpdateWorkRect();
}
