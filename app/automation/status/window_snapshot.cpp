#include "app/automation/status/window_snapshot.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "settings/preference_store.h"
#include "ui/layout/full_screen.h"
#include "ui/layout/present_decision.h"
#include "ui/theme_style.h"
#include "ui/window_placement_glfw.h"

namespace {

using nlohmann::json;

int WindowScalePercent(float scale) { return static_cast<int>(std::lround(scale * 100.0f)); }

// What the window system is asked about the window. Each reading is a round
// trip to the display server (a dozen of them with the monitor's work area),
// milliseconds on a busy display, and "status" is polled, so the figures are
// kept and read again only after the window system reported a change.
struct WindowFigures {
    int x = 0, y = 0, w = 0, h = 0, fw = 0, fh = 0;
    bool maximized = false;
    bool focused = false;
    std::optional<MonitorArea> work_area;
};

struct KeptWindowFigures {
    GLFWwindow* watched = nullptr;
    bool fresh = false;
    WindowFigures figures;
    GLFWwindowposfun pos = nullptr;
    GLFWwindowsizefun size = nullptr;
    GLFWframebuffersizefun framebuffer = nullptr;
    GLFWwindowmaximizefun maximize = nullptr;
    GLFWwindowfocusfun focus = nullptr;
    GLFWwindowiconifyfun iconify = nullptr;
    GLFWwindowcontentscalefun content_scale = nullptr;
    GLFWmonitorfun monitor = nullptr;
};

KeptWindowFigures& Kept() {
    static KeptWindowFigures kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

void OnPos(GLFWwindow* window, int x, int y) {
    Kept().fresh = false;
    if (Kept().pos) Kept().pos(window, x, y);
}
void OnSize(GLFWwindow* window, int w, int h) {
    Kept().fresh = false;
    if (Kept().size) Kept().size(window, w, h);
}
void OnFramebuffer(GLFWwindow* window, int w, int h) {
    Kept().fresh = false;
    if (Kept().framebuffer) Kept().framebuffer(window, w, h);
}
void OnMaximize(GLFWwindow* window, int on) {
    Kept().fresh = false;
    if (Kept().maximize) Kept().maximize(window, on);
}
void OnFocus(GLFWwindow* window, int on) {
    Kept().fresh = false;
    if (Kept().focus) Kept().focus(window, on);
}
void OnIconify(GLFWwindow* window, int on) {
    Kept().fresh = false;
    if (Kept().iconify) Kept().iconify(window, on);
}
void OnContentScale(GLFWwindow* window, float x, float y) {
    Kept().fresh = false;
    if (Kept().content_scale) Kept().content_scale(window, x, y);
}
void OnMonitor(GLFWmonitor* monitor, int event) {
    Kept().fresh = false;
    if (Kept().monitor) Kept().monitor(monitor, event);
}

WindowFigures ReadWindowFigures(GLFWwindow* window) {
    WindowFigures read;
    glfwGetWindowPos(window, &read.x, &read.y);
    glfwGetWindowSize(window, &read.w, &read.h);
    glfwGetFramebufferSize(window, &read.fw, &read.fh);
    read.maximized = glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE;
    read.focused = glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE;
    read.work_area = WindowMonitorWorkArea(window);
    return read;
}

// A window not watched is read afresh every time.
const WindowFigures& CurrentWindowFigures(GLFWwindow* window) {
    KeptWindowFigures& kept = Kept();
    if (kept.watched != window || !kept.fresh) {
        kept.figures = ReadWindowFigures(window);
        kept.fresh = kept.watched == window;
    }
    return kept.figures;
}

// The user's setting takes full screen through the compositor by itself; the
// decision made on entering adds the automatic reasons.
json PresentThroughCompositorJson(const FullScreenState& full_screen) {
    const bool setting = Preferences().present_through_dwm;
    return {{"on", PresentsThroughCompositor(full_screen, setting)},
            {"reason", setting ? "setting" : DwmPresentReasonName(full_screen.decision.reason)},
            {"tool", full_screen.decision.tool}};
}

}  // namespace

void WatchWindowFigures(GLFWwindow* window) {
    KeptWindowFigures& kept = Kept();
    if (window == nullptr || kept.watched != nullptr) return;
    kept.watched = window;
    kept.fresh = false;
    kept.pos = glfwSetWindowPosCallback(window, OnPos);
    kept.size = glfwSetWindowSizeCallback(window, OnSize);
    kept.framebuffer = glfwSetFramebufferSizeCallback(window, OnFramebuffer);
    kept.maximize = glfwSetWindowMaximizeCallback(window, OnMaximize);
    kept.focus = glfwSetWindowFocusCallback(window, OnFocus);
    kept.iconify = glfwSetWindowIconifyCallback(window, OnIconify);
    kept.content_scale = glfwSetWindowContentScaleCallback(window, OnContentScale);
    kept.monitor = glfwSetMonitorCallback(OnMonitor);
}

json WindowStateJson(GLFWwindow* window, const FullScreenState& full_screen) {
    if (window == nullptr) return json::object();
    const WindowFigures& read = CurrentWindowFigures(window);
    json monitor = nullptr;
    if (full_screen.on) {
        const ScreenBox& box = full_screen.monitor;
        monitor = {{"rect", {box.x, box.y, box.w, box.h}}, {"scale", full_screen.monitor_scale}};
    }
    json work_area = nullptr;
    if (read.work_area) work_area = {read.work_area->x, read.work_area->y, read.work_area->w, read.work_area->h};
    const int ui_percent = WindowScalePercent(UiScale());
    const int font_percent = WindowScalePercent(FontBuildScale());
    return {{"size", {read.w, read.h}},
            {"framebuffer", {read.fw, read.fh}},
            {"pos", {read.x, read.y}},
            {"maximized", read.maximized},
            {"focused", read.focused},
            {"fullscreen", full_screen.on},
            {"fullscreen_monitor", monitor},
            {"present_through_dwm", PresentThroughCompositorJson(full_screen)},
            {"work_area", work_area},
            {"ui_scale", UiScale()},
            {"ui_scale_percent", ui_percent},
            {"font_scale_percent", font_percent},
            {"restart_for_fonts", ui_percent != font_percent}};
}
