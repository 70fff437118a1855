#pragma once
// Putting the main window back where the user left it at start, and reading
// where it is at each save. The window itself belongs to the interface layer;
// it is reached through MainWindowAccess, which that layer implements over the
// windowing library (and tests over a fake).
#include <optional>
#include <vector>

#include "settings/window_placement.h"
#include "settings/window_placement_fit.h"

class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;

    // The work areas of the connected monitors, in the system's order.
    virtual std::vector<MonitorWorkArea> MonitorWorkAreas() const = 0;
    // The window's placement now, or nothing when the system gives none. The
    // full-screen flag is the player's own full-screen mode.
    virtual std::optional<WindowState> ReadPlacement() const = 0;
    virtual void SetSize(int32_t width, int32_t height) = 0;
    // False where the windowing system does not let a program place its
    // windows; the window then keeps the place the system gives it.
    virtual bool CanPlaceWindows() const = 0;
    virtual void SetPosition(int32_t x, int32_t y) = 0;
};

// The primary monitor's position and the size of its current video mode.
struct PrimaryMonitorFacts {
    int32_t x = 0;
    int32_t y = 0;
    int32_t video_width = 0;
    int32_t video_height = 0;
};

// At start, right after the main window was created (hidden, 1280 by 720):
// reads `window` from the settings file into the last saved placement,
// remembers the window for later captures, fits the placement to the
// monitors and sizes and places the window. When nothing fits, a 1280 by 720
// window is centred on the primary monitor when one is given. Returns whether
// the window should be maximised before it is shown: true when nothing was
// saved or nothing fits, so the first start opens maximised. `window` must
// outlive every later capture (or be forgotten with a null restore).
bool RestoreWindowPlacement(MainWindowAccess* window, const std::optional<PrimaryMonitorFacts>& primary);

// The same with the settings already in hand (no file is read).
bool RestoreWindowPlacementFrom(const nlohmann::json& settings, MainWindowAccess* window,
                                const std::optional<PrimaryMonitorFacts>& primary);

// The main window's placement now; all false and 0 while no window is known
// or the system gives no placement.
WindowState CurrentWindowState();

// What a save writes as `window`: the capture merged into the last saved
// placement, which it then replaces. While no placement was ever read or
// captured, the placement written is not valid and reads back as none.
void WindowPlacementToSave(nlohmann::json& settings);

// Before the window is hidden at close: takes its placement now and forgets
// the window, so the close's save writes it as it was shown (a hidden window
// is no longer maximised, and the system may have given back its normal size).
void KeepWindowPlacementBeforeHiding();
