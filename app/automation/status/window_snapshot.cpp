#include "app/automation/status/window_snapshot.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "settings/preference_store.h"
#include "ui/layout/full_screen.h"
#include "ui/layout/present_decision.h"
#include "ui/theme_style.h"
#include "ui/window_figures_glfw.h"
#include "ui/window_placement_glfw.h"

namespace {

using nlohmann::json;

int WindowScalePercent(float scale) { return static_cast<int>(std::lround(scale * 100.0f)); }

// The monitor's work area is a dozen round trips to the display server and
// "status" is polled: it is kept beside the window's figures and read again
// only after the window system reported a change.
struct KeptWorkArea {
    GLFWwindow* window = nullptr;
    unsigned changes = 0;
    std::optional<MonitorArea> area;
};

const std::optional<MonitorArea>& CurrentWorkArea(GLFWwindow* window) {
    static KeptWorkArea kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    if (kept.window != window || kept.changes != WindowFiguresChanges()) {
        kept.area = WindowMonitorWorkArea(window);
        kept.changes = WindowFiguresChanges();
        kept.window = window;
    }
    return kept.area;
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

json WindowStateJson(GLFWwindow* window, const FullScreenState& full_screen) {
    if (window == nullptr) return json::object();
    const WindowFigures& read = CurrentWindowFigures(window);
    const std::optional<MonitorArea>& area = CurrentWorkArea(window);
    json monitor = nullptr;
    if (full_screen.on) {
        const ScreenBox& box = full_screen.monitor;
        monitor = {{"rect", {box.x, box.y, box.w, box.h}}, {"scale", full_screen.monitor_scale}};
    }
    json work_area = nullptr;
    if (area) work_area = {area->x, area->y, area->w, area->h};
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
