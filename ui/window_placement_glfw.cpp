/*
 * Reads and sets the main window's placement through GLFW, and finds the work area of the monitor
 * a window lies on. TrackNormalRect stores the rectangle of the window in its ordinary state;
 * ReadPlacement falls back on it while the window is maximised, minimised or full screen. SetSize
 * and SetPosition write their request into the same stored rectangle, so it holds before the next
 * tracking turn.
 */
#include "ui/window_placement_glfw.h"

#include <utility>

#include <GLFW/glfw3.h>

#include "ui/window_figures_glfw.h"

// A null window is allowed: the placement methods then do nothing or return nothing. An empty
// function counts as not full screen.
GlfwMainWindow::GlfwMainWindow(GLFWwindow* window, std::function<bool()> player_full_screen)
    : window_(window), player_full_screen_(std::move(player_full_screen)) {}

GlfwMainWindow::Rect GlfwMainWindow::CurrentRect() const {
    Rect rect;
    glfwGetWindowPos(window_, &rect.x, &rect.y);
    glfwGetWindowSize(window_, &rect.w, &rect.h);
    return rect;
}

void GlfwMainWindow::TrackNormalRect() {
    // The window's figures tell of every move and resize: a turn after none
    // asks the display server nothing.
    const unsigned changes = WindowFiguresChanges();
    // For a window that is not watched the count proves nothing, so it is read every turn.
    if (window_ == nullptr || (WindowFiguresWatched(window_) && tracked_changes_ == changes)) return;
    if (!glfwGetWindowAttrib(window_, GLFW_VISIBLE)) return;  // asked again next turn: a showing reports nothing
    // Stored before the checks below, as leaving those states brings a new count. Maximised at
    // count 7, the window keeps its old rectangle; restored at 8, it is read again.
    tracked_changes_ = changes;
    if (glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) || glfwGetWindowAttrib(window_, GLFW_ICONIFIED)) return;
    if (glfwGetWindowMonitor(window_) != nullptr) return;  // exclusive full screen is no normal place
    if (player_full_screen_ && player_full_screen_()) return;
    normal_ = CurrentRect();
}

std::vector<MonitorWorkArea> GlfwMainWindow::MonitorWorkAreas() const {
    std::vector<MonitorWorkArea> areas;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; monitors != nullptr && i < count; ++i) {
        MonitorWorkArea area;
        glfwGetMonitorWorkarea(monitors[i], &area.x, &area.y, &area.width, &area.height);
        areas.push_back(area);
    }
    return areas;
}

std::optional<WindowState> GlfwMainWindow::ReadPlacement() const {
    if (window_ == nullptr) return std::nullopt;
    WindowState placement;
    placement.shown = true;
    placement.full_screen = (player_full_screen_ && player_full_screen_()) || glfwGetWindowMonitor(window_) != nullptr;
    placement.minimized = glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != 0;
    placement.zoomed = glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) != 0;
    const Rect current = CurrentRect();
    // The current rectangle also serves when no normal one was ever seen. A window at 100,80 of
    // 1200x700 that is then maximised still gives those four numbers here, and its maximised
    // corner goes into max_x and max_y.
    const Rect normal =
        (!placement.zoomed && !placement.minimized && !placement.full_screen) || !normal_ ? current : *normal_;
    placement.x = normal.x;
    placement.y = normal.y;
    placement.w = normal.w;
    placement.h = normal.h;
    if (placement.zoomed) {
        placement.max_x = current.x;
        placement.max_y = current.y;
    }
    return placement;
}

void GlfwMainWindow::SetSize(int32_t width, int32_t height) {
    if (window_ == nullptr) return;
    glfwSetWindowSize(window_, width, height);
    // The requested size is recorded rather than read back, because the window system may apply it
    // later. The place comes from the stored rectangle, or from the window when there is none.
    Rect rect = normal_.value_or(CurrentRect());
    rect.w = width;
    rect.h = height;
    normal_ = rect;
}

bool GlfwMainWindow::CanPlaceWindows() const { return window_ != nullptr; }

void GlfwMainWindow::SetPosition(int32_t x, int32_t y) {
    if (window_ == nullptr) return;
    glfwSetWindowPos(window_, x, y);
    // Keeps the size a SetSize before it recorded: 1200x700 and then a move to 100,80 leave both
    // in the stored rectangle.
    Rect rect = normal_.value_or(CurrentRect());
    rect.x = x;
    rect.y = y;
    normal_ = rect;
}

std::optional<PrimaryMonitorFacts> GlfwMainWindow::PrimaryMonitor() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) return std::nullopt;
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (mode == nullptr) return std::nullopt;
    PrimaryMonitorFacts facts;
    glfwGetMonitorPos(monitor, &facts.x, &facts.y);
    facts.video_width = mode->width;
    facts.video_height = mode->height;
    return facts;
}

std::optional<MonitorArea> WindowMonitorWorkArea(GLFWwindow* window) {
    if (window == nullptr) return std::nullopt;
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &w, &h);
    // A window at x 1800 and 800 wide has its centre at 2200, so it belongs to a monitor that
    // starts at 1920, though its left edge lies on the one before.
    const int cx = x + w / 2;
    const int cy = y + h / 2;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* chosen = glfwGetPrimaryMonitor();
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        // The right and bottom edges are excluded, so a centre on the border of two adjoining
        // monitors matches just one. Where monitors overlap, the first in GLFW's order wins.
        if (mode != nullptr && cx >= mx && cx < mx + mode->width && cy >= my && cy < my + mode->height) {
            chosen = monitors[i];
            break;
        }
    }
    if (chosen == nullptr) return std::nullopt;
    MonitorArea area;
    glfwGetMonitorWorkarea(chosen, &area.x, &area.y, &area.w, &area.h);
    if (area.w < 1 || area.h < 1) return std::nullopt;
    return area;
}
