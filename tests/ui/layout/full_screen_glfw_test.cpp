/*
 * Runs the full-screen switch against a real GLFW window: it enters, compares size and attributes
 * with the first monitor, leaves, and expects the 640 x 480 window back.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "ui/layout/full_screen_glfw.h"
#include "tests/support/skip_kind.h"

namespace {

// Needs a display (Xvfb); skipped without one.
TEST(GlfwFullScreenTest, AHiddenWindowCoversItsMonitorAndComesBack) {
    if (glfwInit() != GLFW_TRUE) SKIP_MISSING() << "needs a display";
    // Hints act only on windows created after them, and only once GLFW is initialised. GLFW_NO_API
    // means that no OpenGL context is needed.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    GLFWwindow* native = glfwCreateWindow(640, 480, "full screen test", nullptr, nullptr);
    ASSERT_NE(native, nullptr);
    GlfwFullScreenWindow window(native);
    const std::vector<FullScreenMonitor> monitors = window.Monitors();
    ASSERT_FALSE(monitors.empty());

    FullScreenState state;
    // Empty hooks supply no log and no process list, so the size has to match the monitor exactly,
    // without an extra pixel.
    SetFullscreen(state, &window, true, FullScreenHooks{});
    EXPECT_EQ(state.monitor, monitors[0].box);
    int w = 0;
    int h = 0;
    glfwGetWindowSize(native, &w, &h);
    EXPECT_EQ(w, monitors[0].box.w);
    EXPECT_EQ(h, monitors[0].box.h);
    EXPECT_EQ(glfwGetWindowAttrib(native, GLFW_RESIZABLE), GLFW_FALSE);

    SetFullscreen(state, &window, false, FullScreenHooks{});
    glfwGetWindowSize(native, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(glfwGetWindowAttrib(native, GLFW_RESIZABLE), GLFW_TRUE);
    // The window is destroyed while GLFW is still initialised; termination comes last.
    glfwDestroyWindow(native);
    glfwTerminate();
}

}  // namespace
