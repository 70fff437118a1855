/*
 * Chooses between vertical sync and waiting for the compositor, and falls back to vertical sync
 * when that wait does not work. UpdatePresentPacing runs before the swap and leaves its choice in
 * `flush_wanted`; FlushCompositorAfterSwap acts on it after the swap. A failed wait sets a pause
 * time in the shared state, which the next ApplySwapInterval reads to return to interval 1.
 */
#include "platform/main_thread.h"
#include "ui/layout/swap_pacing.h"

#include <cmath>

namespace {

void PauseFlush(SwapPacingState& state, double now) {
    state.flush_paused_until = now + kCompositorPauseSeconds;
    state.short_flushes = 0;
    // Forgetting the last flush keeps the first one after the pause from being measured against a
    // time before it.
    state.last_flush = -1.0;
}

std::vector<ScreenBox> MonitorBoxes(const FullScreenWindowAccess* window) {
    std::vector<ScreenBox> boxes;
    if (window == nullptr) return boxes;
    for (const FullScreenMonitor& monitor : window->Monitors()) boxes.push_back(monitor.box);
    return boxes;
}

}  // namespace

SwapPacingState& PresentPacingState() {
    static SwapPacingState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

bool& MonitorRedetectRequested() { return PresentPacingState().monitor_redetect_requested; }

int ApplySwapInterval(SwapPacingState& state, const FullScreenState& full_screen, const SwapPacingInputs& inputs,
                      const std::function<void(int)>& set_interval) {
    const bool through_compositor = inputs.compositor_available &&
                                    PresentsThroughCompositor(full_screen, inputs.present_setting) &&
                                    inputs.now >= state.flush_paused_until;
    const bool wait_for_compositor = inputs.vsync_enabled && through_compositor && state.window_not_covering_monitor;
    // The two ways of pacing exclude each other: waiting for the compositor means interval 0. With
    // vertical sync off the interval is 0 as well, but no wait is wanted.
    state.wanted_interval = inputs.vsync_enabled && !wait_for_compositor ? 1 : 0;
    state.flush_wanted = wait_for_compositor;
    if (state.wanted_interval != state.applied_interval) {
        if (set_interval) set_interval(state.wanted_interval);
        state.applied_interval = state.wanted_interval;
    }
    return state.wanted_interval;
}

void FlushCompositorAfterSwap(SwapPacingState& state, CompositorFlush& flush, double now) {
    if (!state.flush_wanted) {
        state.last_flush = -1.0;
        return;
    }
    if (!flush.Available()) {
        PauseFlush(state, now);
        return;
    }
    if (!flush.Flush()) {
        PauseFlush(state, now);
        return;
    }
    // At 60 Hz the limit is about 8.3 ms, so flushes 3 ms apart count as short. Only an unbroken
    // run of 30 starts the pause, since one longer gap sets the count back to zero.
    if (state.last_flush >= 0.0 && state.display_refresh_period > 0.0 &&
        now - state.last_flush < 0.5 * state.display_refresh_period) {
        // A compositor that returns at once is not pacing: give it up for a while
        // rather than let the loop spin.
        if (++state.short_flushes >= kShortFlushesBeforePause) {
            PauseFlush(state, now);
            return;
        }
        state.last_flush = now;
        return;
    }
    state.short_flushes = 0;
    state.last_flush = now;
}

bool IsClientAreaComposed(const ScreenBox& client, bool minimized, const std::vector<ScreenBox>& monitors) {
    if (minimized || client.w <= 0 || client.h <= 0) return false;
    const int32_t nearest = PickMonitorForRect(client, monitors);
    if (nearest < 0) return false;
    // On a 1920 by 1080 monitor, a client area of exactly that box gives false; one pixel more in
    // height gives true.
    return !(client == monitors[nearest]);
}

int UpdatePresentPacing(SwapPacingState& state, FullScreenState& full_screen, const PresentPacingWindow& window,
                        const SwapPacingInputs& inputs, const std::function<void(int)>& set_interval) {
    if (state.monitor_redetect_requested) {
        // The request is used up even outside full screen, where there is no window rectangle to
        // apply again.
        state.monitor_redetect_requested = false;
        if (full_screen.on && window.window != nullptr) {
            ApplyFullscreenWindowRect(full_screen, *window.window, inputs.present_setting);
        }
    }
    // Must be set before ApplySwapInterval, which reads it to decide on the wait.
    state.window_not_covering_monitor =
        window.window != nullptr && IsClientAreaComposed(window.client, window.minimized, MonitorBoxes(window.window));
    if (state.refresh_read_at < 0.0 || inputs.now - state.refresh_read_at > kRefreshReadSeconds) {
        // The time is noted before the rate is known, so a failed read is also retried only after
        // the 2 seconds.
        state.refresh_read_at = inputs.now;
        const double rate = window.monitor_refresh_rate ? window.monitor_refresh_rate() : 0.0;
        // 144 Hz gives a period of about 6.9 ms. An unknown or non-finite rate keeps the previous
        // period and avoids a division by zero.
        if (std::isfinite(rate) && rate > 0.0) state.display_refresh_period = 1.0 / rate;
    }
    return ApplySwapInterval(state, full_screen, inputs, set_interval);
}
