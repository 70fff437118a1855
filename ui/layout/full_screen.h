#pragma once
// The player's full screen: not a video mode change but the main window,
// without its frame, moved and sized over one monitor. Leaving puts the window
// back where it was (maximised again when it was maximised).
#include <functional>
#include <string>
#include <vector>

#include "ui/layout/full_screen_geometry.h"
#include "ui/layout/present_decision.h"

struct FullScreenMonitor {
    ScreenBox box;  // position and video-mode size
    float content_scale = 1.0f;
};

// The main window as full screen reaches it; a fake in tests.
class FullScreenWindowAccess {
public:
    virtual ~FullScreenWindowAccess() = default;
    virtual ScreenBox Rect() const = 0;  // position and size
    virtual bool IsMaximized() const = 0;
    virtual void Restore() = 0;
    virtual void Maximize() = 0;
    virtual std::vector<FullScreenMonitor> Monitors() const = 0;
    virtual void SetDecorated(bool decorated) = 0;
    virtual void SetResizable(bool resizable) = 0;
    virtual void RemoveSizeLimits() = 0;
    virtual void MoveAndResize(const ScreenBox& rect) = 0;
};

// Process-wide in the player (main thread only); one per test.
struct FullScreenState {
    bool on = false;
    ScreenBox windowed{100, 100, 1280, 720};  // kept at entry from windows above 200 x 200
    bool was_maximized = false;
    ScreenBox monitor;  // the full-screen monitor
    float monitor_scale = 1.0f;
    DwmPresentDecision decision;
    bool not_exact = false;  // the window is not exactly the monitor
};

// What entering full screen asks of the system around the window.
struct FullScreenHooks {
    bool present_through_compositor = false;                  // the preference "present_through_dwm"
    std::function<bool()> remote_session;                     // a remote desktop session; unset: false
    std::function<std::vector<std::string>()> process_names;  // running programs; asked only when not remote
    std::function<void(const std::string&)> log;
};

// The monitor used when none can be determined.
inline constexpr ScreenBox kFallbackFullScreenMonitor{0, 0, 1920, 1080};

// Enters (`on`) or leaves full screen; nothing when `window` is null or the
// state already has that value.
void SetFullscreen(FullScreenState& state, FullScreenWindowAccess* window, bool on, const FullScreenHooks& hooks);

// Places the window over the kept monitor (one pixel larger when presented
// through the compositor) and sets the not-exact flag.
void ApplyFullscreenWindowRect(FullScreenState& state, FullScreenWindowAccess& window, bool present_through_compositor);

// "present_through_dwm" on or the decision of the last entry on.
bool PresentsThroughCompositor(const FullScreenState& state, bool present_setting);
