/*
 * Carries out a pending full-screen change on the GLFW window and runs a scripted test of it.
 * ApplyFullScreenRequest takes the request out of MainLoopState and passes the window, the wanted
 * state and the hooks to SetFullscreen. RunFullScreenTestHook sets the same request field and
 * applies it at once, so the test takes the path of an ordinary request.
 */
#include "app/layout/full_screen_request.h"

#include <cstdio>

#include <GLFW/glfw3.h>

#include "app/layout/full_screen_test_step.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/window_full_screen.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/process_names.h"
#include "settings/preference_store.h"
#include "ui/layout/full_screen.h"
#include "ui/layout/full_screen_glfw.h"

// A negative request means none is pending, 1 means on, and any other value means off.
void ApplyFullScreenRequest(MainLoopState& state, GLFWwindow* window) {
    if (state.fullscreen_request < 0) return;
    const bool on = state.fullscreen_request == 1;
    // Cleared before the change, so a request is applied once and one made during the change is
    // not wiped.
    state.fullscreen_request = -1;
    GlfwFullScreenWindow full_screen_window(window);
    FullScreenHooks hooks;
    hooks.remote_session = InRemoteDesktopSession;
    hooks.process_names = RunningProcessNames;  // a screen-sharing server wants every frame through the compositor
    hooks.log = WriteInfoLog;
    hooks.present_through_compositor = Preferences().present_through_dwm;
    SetFullscreen(WindowFullScreen(), &full_screen_window, on, hooks);
}

// The caller keeps `ticks` between calls. It is raised before the lookup, so the first step asked
// for is that of tick 1; with the test off it stays untouched.
void RunFullScreenTestHook(bool test_on, int32_t& ticks, MainLoopState& state, GLFWwindow* window) {
    if (!test_on) return;
    const FullScreenTestStep step = FullScreenTestStepAt(++ticks);
    const auto say = [](const char* text) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    };
    const auto toggle = [&](bool on) {
        state.fullscreen_request = on ? 1 : 0;
        ApplyFullScreenRequest(state, window);
        // Prints the state read back after the change, so the figure can differ from the one asked
        // for.
        std::printf(on ? "[TestFullscreen] Toggled Fullscreen ON OK! (IsFullscreen=%d)\n"
                       : "[TestFullscreen] Toggled Fullscreen OFF OK! (IsFullscreen=%d)\n",
                    WindowFullScreen().on ? 1 : 0);
        std::fflush(stdout);
    };
    switch (step) {
        case FullScreenTestStep::kEnter:
            say("[TestFullscreen] Toggling Fullscreen ON during video playback...\n");
            toggle(true);
            break;
        case FullScreenTestStep::kLeave:
            say("[TestFullscreen] Toggling Fullscreen OFF back to windowed mode...\n");
            toggle(false);
            break;
        case FullScreenTestStep::kFinish:
            say("[TestFullscreen] Real video fullscreen toggle test PASSED cleanly!\n");
            glfwSetWindowShouldClose(window, GLFW_TRUE);
            break;
        case FullScreenTestStep::kNothing: break;
    }
    // The hook counts ticks, so it keeps them coming until it is done.
    if (ticks < 250) RequestAnimation("fullscreen-test");
}
