/*
 * Keeps one reading of the watched GLFW window's place, sizes and state, beside a count of changes
 * that makes it stale. WatchWindowFigures puts callbacks in front of those already installed; each
 * raises the count and passes the report on. CurrentWindowFigures asks GLFW again once the count
 * has moved since the reading.
 */
#include "ui/window_figures_glfw.h"

#include <GLFW/glfw3.h>

#include <optional>

#include "platform/main_thread.h"

namespace {

struct KeptWindowFigures {
    GLFWwindow* watched = nullptr;
    unsigned changes = 0;
    // Empty compares unequal to every count, so the first reading is taken even at count 0.
    std::optional<unsigned> read_at;  // the change count the figures were read at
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

// Each report forgets the figures, then goes on to the callback installed
// before (`kPrevious`, the interface back end's).
template <auto kPrevious, typename... Args>
void ForgetThenForward(Args... args) {
    // Counted before the forward, so an earlier callback that asks for the figures gets new ones.
    ForgetWindowFigures();
    if (const auto previous = Kept().*kPrevious) previous(args...);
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
    // A second installation would get these same callbacks back as the previous ones, and a report
    // would then call itself without end.
    if (window == nullptr || kept.watched != nullptr) return;
    using K = KeptWindowFigures;
    kept.watched = window;
    ForgetWindowFigures();
    kept.pos = glfwSetWindowPosCallback(window, ForgetThenForward<&K::pos, GLFWwindow*, int, int>);
    kept.size = glfwSetWindowSizeCallback(window, ForgetThenForward<&K::size, GLFWwindow*, int, int>);
    kept.framebuffer =
        glfwSetFramebufferSizeCallback(window, ForgetThenForward<&K::framebuffer, GLFWwindow*, int, int>);
    kept.maximize = glfwSetWindowMaximizeCallback(window, ForgetThenForward<&K::maximize, GLFWwindow*, int>);
    kept.focus = glfwSetWindowFocusCallback(window, ForgetThenForward<&K::focus, GLFWwindow*, int>);
    kept.iconify = glfwSetWindowIconifyCallback(window, ForgetThenForward<&K::iconify, GLFWwindow*, int>);
    kept.content_scale =
        glfwSetWindowContentScaleCallback(window, ForgetThenForward<&K::content_scale, GLFWwindow*, float, float>);
    // GLFW has one monitor callback for the whole program, not one per window.
    kept.monitor = glfwSetMonitorCallback(ForgetThenForward<&K::monitor, GLFWmonitor*, int>);
}

const WindowFigures& CurrentWindowFigures(GLFWwindow* window) {
    KeptWindowFigures& kept = Kept();
    // Figures read at count 3 serve until a resize makes it 4; the next call reads them again and
    // keeps 4.
    if (kept.watched != window || kept.read_at != kept.changes) {
        kept.figures = ReadWindowFigures(window);
        // Another window's figures overwrite the same storage, so the mark is emptied and the
        // watched window is read afresh next time.
        kept.read_at = kept.watched == window ? std::optional(kept.changes) : std::nullopt;
    }
    return kept.figures;
}

void ForgetWindowFigures() { ++Kept().changes; }

bool WindowFiguresWatched(const GLFWwindow* window) { return window != nullptr && Kept().watched == window; }

unsigned WindowFiguresChanges() { return Kept().changes; }
