#include "app/loop/frame_end.h"
#include "app/loop/drawn_frame_record.h"
#include "app/input/mouse_button_pacing.h"
#include "app/shared_state/window_full_screen.h"
#include "app/paint/paint_colour_pick.h"
#include "app/loop/player_loop_start.h"
#include "app/loop/turn_diagnostics.h"

#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "settings/preference_store.h"
#include "ui/layout/full_screen_glfw.h"
#include "ui/layout/swap_pacing.h"
#include "ui/toolkit/closed_popup_frame.h"
#include "ui/toolkit/texture_upload.h"
#include "ui/window_settling.h"
#include "viewer/thumbnail_textures.h"
#include "viewer/viewer_draw_state.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

struct FramebufferSize {
    int width = 0;
    int height = 0;
};

// The framebuffer the frame was laid out for, as the interface's new frame
// read it this turn: asking the window again is a round trip to the display
// server, which a loaded machine answers late, and a resize since then is
// drawn by the next frame anyway.
FramebufferSize FramebufferSizeOf(const ImDrawData& data) {
    return {static_cast<int>(std::lround(data.DisplaySize.x * data.FramebufferScale.x)),
            static_cast<int>(std::lround(data.DisplaySize.y * data.FramebufferScale.y))};
}

void RenderInterfaceOverBlack() {
    const FramebufferSize size = FramebufferSizeOf(*ImGui::GetDrawData());
    glViewport(0, 0, size.width, size.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The window system asks for the content again when part of the window was
// uncovered or it came back from an icon: what it showed is gone.
bool& WindowContentLost() {
    static bool lost = false;
    DOVRANE_MAIN_THREAD_STATIC(lost);
    return lost;
}

GLFWwindowrefreshfun& ChainedRefresh() {
    static GLFWwindowrefreshfun chained = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(chained);
    return chained;
}

void NoteContentLost(GLFWwindow* window) {
    WindowContentLost() = true;
    if (ChainedRefresh() != nullptr) ChainedRefresh()(window);
}

}  // namespace

// Just before each swap: the monitor's refresh period and the interval,
// which follows "vsync_enabled" and is set only when it changes. With no
// compositor wait on this platform the interval keeps the plain vsync rule,
// and whether the window covers its monitor is not asked. Main thread only.
void UpdateWindowPresentState(GLFWwindow* window) {
    SwapPacingState& pacing = PresentPacingState();
    static bool last_present_setting = Preferences().present_through_dwm;
    DOVRANE_MAIN_THREAD_STATIC(last_present_setting);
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
    // Where the window lies on its monitors decides only the compositor wait
    // and a monitor looked for again; each read is a round trip to the
    // display server, which a loaded machine answers late, every frame.
    const bool window_facts_used = inputs.compositor_available || MonitorRedetectRequested();
    present.window = window != nullptr && window_facts_used ? &access : nullptr;
    if (present.window != nullptr) {
        present.client = access.ClientArea();
        present.minimized = access.IsMinimized();
    }
    if (window != nullptr) present.monitor_refresh_rate = [window] { return MonitorRefreshRate(window); };
    UpdatePresentPacing(pacing, WindowFullScreen(), present, inputs, [](int interval) { glfwSwapInterval(interval); });
}

namespace {

// A thumbnail texture the frame draws was filled since the screen was drawn:
// a ring cell's or strip's texture written again, or a freed name reused.
bool FrameDrawsRefilledThumbnail(const ImDrawData& data) {
    if (!AnyThumbnailTextureFilledSinceDrawn()) return false;
    return FrameDrawsAnyTexture(data, [](std::uintptr_t texture) {
        return texture <= UINT32_MAX && ThumbnailTextureFilledSinceDrawn(static_cast<uint32_t>(texture));
    });
}

bool InterfaceHasQueuedInput() {
    return ImGui::GetCurrentContext() != nullptr && !ImGui::GetIO().InputQueueCharacters.empty();
}

class GlfwWindowSystem final : public WindowSystem {
public:
    explicit GlfwWindowSystem(GLFWwindow* window) : window_(window) {
        if (window != nullptr) ChainedRefresh() = glfwSetWindowRefreshCallback(window, NoteContentLost);
    }

    double Now() override { return glfwGetTime(); }
    void PollEvents() override {
        NoteEventReadStarts(false);
        glfwPollEvents();
        NoteEventReadEnds(glfwGetTime());
    }
    // Linux sleeps already wake within well under a millisecond: there is no
    // system timer resolution to raise while playback sleeps.
    void WaitEvents(double timeout_seconds) override {
        NoteEventReadStarts(true);
        glfwWaitEventsTimeout(timeout_seconds);
        NoteEventReadEnds(glfwGetTime());
    }
    bool HasQueuedInput() override { return InterfaceHasQueuedInput(); }
    FinishedFrame FinishInterfaceFrame() override {
        ImGui::Render();
        const FramebufferSize size = FramebufferSizeOf(*ImGui::GetDrawData());
        const bool same = drawn_.TakeAndCompare(*ImGui::GetDrawData(), size.width, size.height);
        // The picture is drawn by a callback: its grade and view switches are
        // not in the draw lists, so a change of them alone must draw too.
        const bool same_picture = picture_drawn_valid_ && picture_drawn_ == MainViewerDrawState() &&
                                  switches_drawn_ == MainViewerViewSwitches();
        // The press of a click whose release already came, or waits unread,
        // is not drawn: under software drawing that frame only delays the
        // click's result.
        if (FrameDrewAClosedPopup() || FrameWindowsOutdated() || MouseChangesWaitForNextFrame())
            return FinishedFrame::kOutdated;
        return same && same_picture && uploads_drawn_ == InterfaceTextureUploads() && !WindowContentLost() &&
                       !FrameDrawsRefilledThumbnail(*ImGui::GetDrawData())
                   ? FinishedFrame::kSame
                   : FinishedFrame::kChanges;
    }
    void RenderInterface() override {
        RenderInterfaceOverBlack();
        drawn_.KeepTaken();
        picture_drawn_ = MainViewerDrawState();
        switches_drawn_ = MainViewerViewSwitches();
        picture_drawn_valid_ = true;
        uploads_drawn_ = InterfaceTextureUploads();
        NoteThumbnailTexturesDrawn();
        WindowContentLost() = false;
    }
    double MonitorRefreshRate() override { return ::MonitorRefreshRate(window_); }
    bool DisplayHasRefresh() override { return MonitorReportsRefresh(window_); }
    void PrepareSwap() override { UpdateWindowPresentState(window_); }
    void SwapBuffers() override {
        ReadAskedColour(window_);
        glfwSwapBuffers(window_);
        NoteFrameShownForMonitor();
    }
    void FlushCompositor() override { FlushCompositorAfterSwap(PresentPacingState(), flush_, glfwGetTime()); }
    // A script's request or a session message ends the pacing sleep: the frame
    // goes out early and the next tick answers it.
    void Sleep(double seconds) override {
        constexpr uint32_t kAnsweringWakes =
            (uint32_t{1} << static_cast<int>(WakeReason::Ipc)) | (uint32_t{1} << static_cast<int>(WakeReason::Session));
        SleepUnlessWoken(seconds, kAnsweringWakes);
    }

private:
    GLFWwindow* window_;
    NoCompositorFlush flush_;
    DrawnFrameRecord drawn_;
    ViewerDrawState picture_drawn_;
    ViewerViewSwitches switches_drawn_;
    bool picture_drawn_valid_ = false;
    uint64_t uploads_drawn_ = 0;
};

}  // namespace

std::unique_ptr<WindowSystem> MakeGlfwWindowSystem(GLFWwindow* window) {
    return std::make_unique<GlfwWindowSystem>(window);
}
