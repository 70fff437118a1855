#include "ui/window_figures_glfw.h"

#include <GLFW/glfw3.h>

#include "platform/main_thread.h"

namespace {

struct KeptWindowFigures {
    GLFWwindow* watched = nullptr;
    bool fresh = false;
    unsigned changes = 0;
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
    ForgetWindowFigures();
    if (Kept().pos) Kept().pos(window, x, y);
}
void OnSize(GLFWwindow* window, int w, int h) {
    ForgetWindowFigures();
    if (Kept().size) Kept().size(window, w, h);
}
void OnFramebuffer(GLFWwindow* window, int w, int h) {
    ForgetWindowFigures();
    if (Kept().framebuffer) Kept().framebuffer(window, w, h);
}
void OnMaximize(GLFWwindow* window, int on) {
    ForgetWindowFigures();
    if (Kept().maximize) Kept().maximize(window, on);
}
void OnFocus(GLFWwindow* window, int on) {
    ForgetWindowFigures();
    if (Kept().focus) Kept().focus(window, on);
}
void OnIconify(GLFWwindow* window, int on) {
    ForgetWindowFigures();
    if (Kept().iconify) Kept().iconify(window, on);
}
void OnContentScale(GLFWwindow* window, float x, float y) {
    ForgetWindowFigures();
    if (Kept().content_scale) Kept().content_scale(window, x, y);
}
void OnMonitor(GLFWmonitor* monitor, int event) {
    ForgetWindowFigures();
    if (Kept().monitor) Kept().monitor(monitor, event);
}

WindowFigures ReadWindowFigures(GLFWwindow* window) {
    WindowFigures read;
    glfwGetWindowPos(window, &read.x, &read.y);
    glfwGetWindowSize(window, &read.w, &read.h);
    glfwGetFramebufferSize(window, &read.fw, &read.fh);
    read.maximized = glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE;
    read.focused = glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE;
    return read;
}

}  // namespace

void WatchWindowFigures(GLFWwindow* window) {
    KeptWindowFigures& kept = Kept();
    if (window == nullptr || kept.watched != nullptr) return;
    kept.watched = window;
    ForgetWindowFigures();
    kept.pos = glfwSetWindowPosCallback(window, OnPos);
    kept.size = glfwSetWindowSizeCallback(window, OnSize);
    kept.framebuffer = glfwSetFramebufferSizeCallback(window, OnFramebuffer);
    kept.maximize = glfwSetWindowMaximizeCallback(window, OnMaximize);
    kept.focus = glfwSetWindowFocusCallback(window, OnFocus);
    kept.iconify = glfwSetWindowIconifyCallback(window, OnIconify);
    kept.content_scale = glfwSetWindowContentScaleCallback(window, OnContentScale);
    kept.monitor = glfwSetMonitorCallback(OnMonitor);
}

const WindowFigures& CurrentWindowFigures(GLFWwindow* window) {
    KeptWindowFigures& kept = Kept();
    if (kept.watched != window || !kept.fresh) {
        kept.figures = ReadWindowFigures(window);
        kept.fresh = kept.watched == window;
    }
    return kept.figures;
}

void ForgetWindowFigures() {
    Kept().fresh = false;
    ++Kept().changes;
}

bool WindowFiguresWatched(const GLFWwindow* window) { return window != nullptr && Kept().watched == window; }

unsigned WindowFiguresChanges() { return Kept().changes; }
