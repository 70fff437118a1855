#include "app/loop/frame_end.h"
#include "app/paint/paint_colour_pick.h"
#include "app/loop/player_loop.h"
#include "app/loop/turn_diagnostics.h"
#include "app/layout/main_window_panels.h"

#include "foundation/main_loop_wake.h"
#include "settings/preference_store.h"
#include "ui/layout/full_screen_glfw.h"
#include "ui/layout/swap_pacing.h"
#include "ui/theme_palette.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <memory>
#include <utility>

namespace {

void RenderInterface(GLFWwindow* window, const std::function<ThemeColour()>& background) {
    ImGui::Render();
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    const ThemeColour clear = background ? background() : ThemeColour{0.0f, 0.0f, 0.0f, 1.0f};
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace

// Just before each swap: whether the window covers its monitor, the
// monitor's refresh period, and the interval, which follows "vsync_enabled"
// and is set only when it changes. With no compositor wait on this platform
// the interval keeps the plain vsync rule. Main thread only.
void UpdateWindowPresentState(GLFWwindow* window) {
    SwapPacingState& pacing = PresentPacingState();
    static bool last_present_setting = Preferences().present_through_dwm;
    SwapPacingInputs inputs;
    inputs.vsync_enabled = Preferences().vsync_enabled;
    inputs.present_setting = Preferences().present_through_dwm;
    inputs.compositor_available = NoCompositorFlush().Available();
    inputs.now = glfwGetTime();
    // A change of the compositor preference looks for the window's monitor again.
    if (inputs.present_setting != last_present_setting) MonitorRedetectRequested() = true;
    last_present_setting = inputs.present_setting;
    GlfwFullScreenWindow access(window);
    PresentPacingWindow present;
    present.window = window != nullptr ? &access : nullptr;
    if (window != nullptr) {
        present.client = access.ClientArea();
        present.minimized = access.IsMinimized();
        present.monitor_refresh_rate = [window] { return MonitorRefreshRate(window); };
    }
    UpdatePresentPacing(pacing, WindowFullScreen(), present, inputs, [](int interval) { glfwSwapInterval(interval); });
}

FrameEndHooks GlfwFrameEndHooks(GLFWwindow* window, std::function<ThemeColour()> background) {
    FrameEndHooks hooks;
    hooks.clock = [] { return glfwGetTime(); };
    hooks.render = [window, background = std::move(background)] { RenderInterface(window, background); };
    hooks.monitor_refresh_rate = [window] { return MonitorRefreshRate(window); };
    // Read with the rate, every 2 s, so a move to another monitor is seen.
    hooks.display_has_refresh = [window] {
        static double last_read = -1.0e9;
        static bool has_refresh = true;
        const double now = glfwGetTime();
        if (now - last_read > kRefreshReadEverySeconds) {
            GLFWmonitor* monitor = MonitorOfWindow(window);
            const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
            has_refresh = mode != nullptr && mode->refreshRate > 0;
            last_read = now;
        }
        return has_refresh;
    };
    hooks.prepare_swap = [window] { UpdateWindowPresentState(window); };
    hooks.swap_buffers = [window] {
        ReadAskedColour(window);
        glfwSwapBuffers(window);
    };
    // A script's request or a session message ends the pacing sleep: the frame
    // goes out early and the next tick answers it.
    hooks.flush_compositor = [] {
        static NoCompositorFlush flush;
        FlushCompositorAfterSwap(PresentPacingState(), flush, glfwGetTime());
    };
    hooks.sleep = [](double seconds) {
        constexpr uint32_t kAnsweringWakes =
            (uint32_t{1} << static_cast<int>(WakeReason::Ipc)) | (uint32_t{1} << static_cast<int>(WakeReason::Session));
        SleepUnlessWoken(seconds, kAnsweringWakes);
    };
    return hooks;
}
