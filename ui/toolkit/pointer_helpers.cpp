#include "ui/toolkit/pointer_helpers.h"

#include <GLFW/glfw3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

double AxisPoint(double value, int32_t low, int32_t high) {
    if (!std::isfinite(value)) value = (static_cast<double>(low) + static_cast<double>(high)) * 0.5;
    const double last = std::max(static_cast<double>(high) - 1.0, static_cast<double>(low));
    return std::round(std::clamp(value, static_cast<double>(low), last));
}

}  // namespace

void DropImGuiActiveItem() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) return;
    ImGuiInputTextState& edit = context->InputTextState;
    if (context->ActiveId != 0 && context->ActiveId == edit.ID) ImGui::ClearActiveID();
    edit.ClearFreeMemory();
    edit.CurLenA = 0;
    edit.CurLenW = 0;
}

ScreenPoint ClampIntoVirtualScreen(const VirtualScreen& screen, double x, double y) {
    return ScreenPoint{static_cast<int32_t>(AxisPoint(x, screen.left, screen.right)),
                       static_cast<int32_t>(AxisPoint(y, screen.top, screen.bottom))};
}

VirtualScreen CurrentVirtualScreen() {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (monitors == nullptr || count <= 0) return {};
    VirtualScreen bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        glfwGetMonitorPos(monitors[i], &x, &y);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        if (mode == nullptr) continue;
        bounds.left = std::min(bounds.left, x);
        bounds.top = std::min(bounds.top, y);
        bounds.right = std::max(bounds.right, x + mode->width);
        bounds.bottom = std::max(bounds.bottom, y + mode->height);
    }
    if (bounds.right < bounds.left) return {};
    return bounds;
}

ScreenPoint MouseScreenPoint(GLFWwindow* window, bool synthetic, double x, double y) {
    if (synthetic) return ClampIntoVirtualScreen(CurrentVirtualScreen(), x, y);
    if (window == nullptr) window = glfwGetCurrentContext();
    if (window == nullptr) return {};
    double cursor_x = 0.0;
    double cursor_y = 0.0;
    int window_x = 0;
    int window_y = 0;
    glfwGetCursorPos(window, &cursor_x, &cursor_y);
    glfwGetWindowPos(window, &window_x, &window_y);
    return ScreenPoint{static_cast<int32_t>(std::lround(cursor_x)) + window_x,
                       static_cast<int32_t>(std::lround(cursor_y)) + window_y};
}
