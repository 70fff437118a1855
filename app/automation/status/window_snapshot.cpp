#include "app/automation/status/window_snapshot.h"

#include <GLFW/glfw3.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "ui/layout/full_screen.h"
#include "ui/layout/present_decision.h"
#include "ui/theme_style.h"
#include "ui/window_placement_glfw.h"

namespace {

using nlohmann::json;

int WindowScalePercent(float scale) { return static_cast<int>(std::lround(scale * 100.0f)); }

}  // namespace

json WindowStateJson(GLFWwindow* window, const FullScreenState& full_screen) {
    if (window == nullptr) return json::object();
    int x = 0, y = 0, w = 0, h = 0, fw = 0, fh = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &w, &h);
    glfwGetFramebufferSize(window, &fw, &fh);
    json monitor = nullptr;
    if (full_screen.on) {
        const ScreenBox& box = full_screen.monitor;
        monitor = {{"rect", {box.x, box.y, box.w, box.h}}, {"scale", full_screen.monitor_scale}};
    }
    json work_area = nullptr;
    if (const std::optional<MonitorArea> area = WindowMonitorWorkArea(window))
        work_area = {area->x, area->y, area->w, area->h};
    const int ui_percent = WindowScalePercent(UiScale());
    const int font_percent = WindowScalePercent(FontBuildScale());
    return {{"size", {w, h}},
            {"framebuffer", {fw, fh}},
            {"pos", {x, y}},
            {"maximized", glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE},
            {"focused", glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE},
            {"fullscreen", full_screen.on},
            {"fullscreen_monitor", monitor},
            {"present_through_dwm",
             {{"on", full_screen.decision.on},
              {"reason", DwmPresentReasonName(full_screen.decision.reason)},
              {"tool", full_screen.decision.tool}}},
            {"work_area", work_area},
            {"ui_scale", UiScale()},
            {"ui_scale_percent", ui_percent},
            {"font_scale_percent", font_percent},
            {"restart_for_fonts", ui_percent != font_percent}};
}
