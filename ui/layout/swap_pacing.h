#pragma once
// The swap interval and the wait for the desktop compositor around each
// buffer swap. With vertical sync on, frames are presented with interval 1,
// except while presenting through the compositor onto a window it composes:
// then the interval is 0 and the player waits for the compositor after the
// swap. A compositor wait that fails, or that keeps returning far sooner than
// a refresh period, is paused for 5 seconds and vertical sync takes over.
//
// Linux has no call that waits for the compositor's next composition, so the
// player's compositor wait there is NoCompositorFlush: it reports itself
// unavailable, and presentation then always uses the plain vsync rule.
#include <functional>

#include "ui/layout/full_screen.h"

// The compositor wait; a fake in tests.
class CompositorFlush {
public:
    virtual ~CompositorFlush() = default;
    virtual bool Available() const = 0;
    virtual bool Flush() = 0;  // false when the wait failed
};

// The compositor wait of this platform: unavailable.
class NoCompositorFlush final : public CompositorFlush {
public:
    bool Available() const override { return false; }
    bool Flush() override { return false; }
};

inline constexpr double kCompositorPauseSeconds = 5.0;
inline constexpr int kShortFlushesBeforePause = 30;
inline constexpr double kRefreshReadSeconds = 2.0;

// Main thread only.
struct SwapPacingState {
    int applied_interval = -1;  // -1: never applied, so the first rule always calls the system
    int wanted_interval = 1;
    bool flush_wanted = false;
    double flush_paused_until = 0.0;
    double last_flush = -1.0;  // -1: none known
    int short_flushes = 0;
    double display_refresh_period = 1.0 / 60.0;
    double refresh_read_at = -1.0;             // -1: never read
    bool window_not_covering_monitor = false;  // the client area is not exactly its monitor
    bool monitor_redetect_requested = false;
};

// The running player's present state, kept by UpdateWindowPresentState just
// before each swap. Main thread only.
SwapPacingState& PresentPacingState();
// Set when the compositor preference changes: the next present looks for the
// full-screen window's monitor again.
bool& MonitorRedetectRequested();

struct SwapPacingInputs {
    bool vsync_enabled = true;     // the preference "vsync_enabled"
    bool present_setting = false;  // the preference "present_through_dwm"
    bool compositor_available = false;
    double now = 0.0;  // window-clock seconds
};

// Decides the interval and whether to wait for the compositor, and calls
// `set_interval` only when the interval differs from the last applied one.
int ApplySwapInterval(SwapPacingState& state, const FullScreenState& full_screen, const SwapPacingInputs& inputs,
                      const std::function<void(int)>& set_interval);

// Right after the swap: waits for the compositor when wanted and keeps the
// pause bookkeeping.
void FlushCompositorAfterSwap(SwapPacingState& state, CompositorFlush& flush, double now);

// Whether a client area of `client` is composed by the compositor: false
// while minimised or empty, or when it is exactly the monitor nearest it.
bool IsClientAreaComposed(const ScreenBox& client, bool minimized, const std::vector<ScreenBox>& monitors);

struct PresentPacingWindow {
    FullScreenWindowAccess* window = nullptr;  // null: no native window
    ScreenBox client;                          // the client area on the screen
    bool minimized = false;
    std::function<double()> monitor_refresh_rate;  // Hz of the window's monitor; 0 or less: unknown
};

// Once a frame just before the swap: follows a signalled monitor change in
// full screen, sets the composed flag, reads the refresh period every 2
// seconds and applies the swap interval.
int UpdatePresentPacing(SwapPacingState& state, FullScreenState& full_screen, const PresentPacingWindow& window,
                        const SwapPacingInputs& inputs, const std::function<void(int)>& set_interval);
