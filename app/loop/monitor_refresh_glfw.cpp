#include "app/loop/turn_diagnostics.h"

#include <GLFW/glfw3.h>

#include <utility>

#include "platform/main_thread.h"
#include "ui/window_figures_glfw.h"

namespace {

std::vector<MonitorPlace> MonitorPlaces(GLFWmonitor** monitors, int count) {
    std::vector<MonitorPlace> places;
    for (int i = 0; i < count; ++i) {
        MonitorPlace place;
        glfwGetMonitorPos(monitors[i], &place.x, &place.y);
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitors[i])) {
            place.width = mode->width;
            place.height = mode->height;
            place.refresh = mode->refreshRate;
        }
        places.push_back(place);
    }
    return places;
}

int IndexOf(GLFWmonitor** monitors, int count, GLFWmonitor* monitor) {
    for (int i = 0; i < count; ++i)
        if (monitors[i] == monitor) return i;
    return -1;
}

}  // namespace

GLFWmonitor* MonitorOfWindow(GLFWwindow* window) {
    if (window == nullptr) return glfwGetPrimaryMonitor();
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (monitors == nullptr || count <= 0) return nullptr;
    const WindowFigures& figures = CurrentWindowFigures(window);
    const int index = MonitorHoldingWindow(
        MonitorPlaces(monitors, count), IndexOf(monitors, count, glfwGetWindowMonitor(window)),
        IndexOf(monitors, count, glfwGetPrimaryMonitor()), figures.x, figures.y, figures.w, figures.h);
    return index >= 0 ? monitors[index] : nullptr;
}

namespace {

// The refresh its monitor reports, read when the window's figures changed
// (a move to another monitor, a monitor plugged in) and at most every 2 s at
// the end of a turn that showed a frame (after its log lines are out): each
// reading is round trips to the display server, which a busy machine answers
// late, and the pacer, the swap's wait and the present mode each ask every
// frame.
struct MonitorReading {
    GLFWwindow* window = nullptr;
    unsigned changes = 0;
    double read_at = -1.0e9;
    int reported_hz = 0;       // 0: none reported
    bool frame_shown = false;  // since the last look at the reading's age
};

MonitorReading& KeptReading() {
    static MonitorReading kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

int ReportedRefresh(GLFWwindow* window) {
    GLFWmonitor* monitor = MonitorOfWindow(window);
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    return mode != nullptr ? mode->refreshRate : 0;
}

void ReadMonitor(MonitorReading& kept, GLFWwindow* window) {
    kept.reported_hz = ReportedRefresh(window);
    kept.window = window;
    kept.changes = WindowFiguresChanges();
    kept.read_at = glfwGetTime();
}

int KeptRefresh(GLFWwindow* window) {
    MonitorReading& kept = KeptReading();
    if (!WindowFiguresWatched(window)) return ReportedRefresh(window);
    if (kept.window != window || kept.changes != WindowFiguresChanges()) ReadMonitor(kept, window);
    return kept.reported_hz;
}

}  // namespace

double MonitorRefreshRate(GLFWwindow* window) { return RefreshRateOrDefault(KeptRefresh(window)); }

bool MonitorReportsRefresh(GLFWwindow* window) { return KeptRefresh(window) > 0; }

void NoteFrameShownForMonitor() { KeptReading().frame_shown = true; }

void RereadMonitorWhenStale(GLFWwindow* window, double now) {
    MonitorReading& kept = KeptReading();
    if (!std::exchange(kept.frame_shown, false)) return;
    if (WindowFiguresWatched(window) && now - kept.read_at > kMonitorRereadSeconds) ReadMonitor(kept, window);
}
