/*
 * Switches the main window in and out of full screen and keeps in the state what is needed to go
 * back. Entering saves the window, picks a monitor, decides how to present and then sizes the
 * window; leaving clears the decision and restores the saved form.
 */
#include "ui/layout/full_screen.h"

#include "media/decode/proxies/clip_measure_tables.h"

namespace {

constexpr int32_t kLeastKeptWindowSide = 200;

std::vector<ScreenBox> MonitorBoxes(const std::vector<FullScreenMonitor>& monitors) {
    std::vector<ScreenBox> boxes;
    boxes.reserve(monitors.size());
    for (const FullScreenMonitor& monitor : monitors) boxes.push_back(monitor.box);
    return boxes;
}

void LogDecision(const DwmPresentDecision& decision, const FullScreenHooks& hooks) {
    if (!decision.on || !hooks.log) return;
    std::string line = std::string("[Fullscreen] presented through DWM: ") + DwmPresentReasonName(decision.reason);
    if (!decision.tool.empty()) line += " (" + decision.tool + ")";
    hooks.log(line);
}

void Enter(FullScreenState& state, FullScreenWindowAccess& window, const FullScreenHooks& hooks) {
    state.on = true;
    // Read before Restore(), which would change it: the monitor is picked by where the window was
    // on entering.
    const ScreenBox rect = window.Rect();
    state.was_maximized = window.IsMaximized();
    if (state.was_maximized) {
        // The window system keeps the restored rectangle of a maximised window;
        // maximising again on leaving brings it back.
        window.Restore();
    } else if (rect.w > kLeastKeptWindowSide && rect.h > kLeastKeptWindowSide) {
        // A window of 200 px or less on either side is not recorded, so leaving goes back to the
        // earlier rectangle.
        state.windowed = rect;
    }
    const std::vector<FullScreenMonitor> monitors = window.Monitors();
    const int32_t index = PickMonitorForRect(rect, MonitorBoxes(monitors));
    state.monitor = index >= 0 ? monitors[index].box : kFallbackFullScreenMonitor;
    state.monitor_scale = index >= 0 ? monitors[index].content_scale : 1.0f;
    window.SetDecorated(false);
    window.SetResizable(false);
    // The decode scales fit frames to the monitor that now shows the window.
    SetDisplayBox(state.monitor.w, state.monitor.h);

    const bool remote = hooks.remote_session && hooks.remote_session();
    std::vector<std::string> names;
    // In a remote session the process list is not fetched and the decision gets an empty one.
    if (!remote && hooks.process_names) names = hooks.process_names();
    state.decision = DecideDwmPresentation(false, remote, names);
    LogDecision(state.decision, hooks);
    // Has to follow the decision, which PresentsThroughCompositor reads to choose the rectangle.
    ApplyFullscreenWindowRect(state, window, hooks.present_through_compositor);
}

void Leave(FullScreenState& state, FullScreenWindowAccess& window) {
    state.on = false;
    state.not_exact = false;
    state.decision = DwmPresentDecision{};
    // The main window draws its own title bar, so it stays undecorated.
    window.SetDecorated(false);
    window.SetResizable(true);
    window.RemoveSizeLimits();
    if (state.was_maximized) {
        window.Maximize();
    } else {
        window.MoveAndResize(state.windowed);
    }
}

}  // namespace

bool PresentsThroughCompositor(const FullScreenState& state, bool present_setting) {
    return present_setting || state.decision.on;
}

void ApplyFullscreenWindowRect(FullScreenState& state, FullScreenWindowAccess& window,
                               bool present_through_compositor) {
    // The monitors are asked for again on each call, while the target monitor stays the one picked
    // on entering.
    const ScreenBox target = DwmPresentRect(state.monitor, MonitorBoxes(window.Monitors()),
                                            PresentsThroughCompositor(state, present_through_compositor));
    state.not_exact = !(target == state.monitor);
    window.MoveAndResize(target);
}

void SetFullscreen(FullScreenState& state, FullScreenWindowAccess* window, bool on, const FullScreenHooks& hooks) {
    // Entering twice would save the full-screen rectangle as the windowed one, so a request for
    // the current state does nothing.
    if (window == nullptr || state.on == on) return;
    if (on) {
        Enter(state, *window, hooks);
    } else {
        Leave(state, *window);
    }
}
