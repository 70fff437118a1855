/*
 * Carries out the window operations of full screen through GLFW and lists the monitors it can
 * cover. Each method passes straight to the window handle given at construction, and no window
 * state is cached, so every query shows the window as it is now. The handle is not owned here and
 * must outlive the object.
 */
#include "ui/layout/full_screen_glfw.h"

#include <GLFW/glfw3.h>

std::vector<FullScreenMonitor> GlfwFullScreenMonitors() {
    std::vector<FullScreenMonitor> list;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; monitors != nullptr && i < count; ++i) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        // A monitor without a video mode has no usable size. Skipping it means that an index into
        // this list need not match GLFW's own index.
        if (mode == nullptr) continue;
        FullScreenMonitor monitor;
        glfwGetMonitorPos(monitors[i], &monitor.box.x, &monitor.box.y);
        monitor.box.w = mode->width;
        monitor.box.h = mode->height;
        // GLFW reports a scale for each axis; only the horizontal one is kept.
        float scale_y = 1.0f;
        glfwGetMonitorContentScale(monitors[i], &monitor.content_scale, &scale_y);
        list.push_back(monitor);
    }
    return list;
}

// GLFW measures position and size for the content area, without the frame, in screen coordinates.
// MoveAndResize uses the same measure, so a rectangle read here can be given back unchanged.
ScreenBox GlfwFullScreenWindow::Rect() const {
    ScreenBox box;
    glfwGetWindowPos(window_, &box.x, &box.y);
    glfwGetWindowSize(window_, &box.w, &box.h);
    return box;
}

ScreenBox GlfwFullScreenWindow::ClientArea() const { return Rect(); }

bool GlfwFullScreenWindow::IsMaximized() const { return glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) != 0; }

bool GlfwFullScreenWindow::IsMinimized() const { return glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != 0; }

void GlfwFullScreenWindow::Restore() { glfwRestoreWindow(window_); }

void GlfwFullScreenWindow::Maximize() { glfwMaximizeWindow(window_); }

std::vector<FullScreenMonitor> GlfwFullScreenWindow::Monitors() const { return GlfwFullScreenMonitors(); }

void GlfwFullScreenWindow::SetDecorated(bool decorated) {
    glfwSetWindowAttrib(window_, GLFW_DECORATED, decorated ? GLFW_TRUE : GLFW_FALSE);
}

void GlfwFullScreenWindow::SetResizable(bool resizable) {
    glfwSetWindowAttrib(window_, GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
}

// Limits left in force could clamp the size asked for by MoveAndResize.
void GlfwFullScreenWindow::RemoveSizeLimits() {
    glfwSetWindowSizeLimits(window_, GLFW_DONT_CARE, GLFW_DONT_CARE, GLFW_DONT_CARE, GLFW_DONT_CARE);
}

void GlfwFullScreenWindow::MoveAndResize(const ScreenBox& rect) {
    glfwSetWindowPos(window_, rect.x, rect.y);
    glfwSetWindowSize(window_, rect.w, rect.h);
}
