/*
 * Puts the main window back at start and captures its placement at each save. A restore stores the
 * saved placement and the window pointer; later captures read through that pointer and are merged
 * into the stored placement. At close, KeepWindowPlacementBeforeHiding has to run while the window
 * is still shown, and the save that follows then writes what it kept.
 */
#include "settings/window_placement_restore.h"

#include <algorithm>
#include <exception>
#include <fstream>

#include <nlohmann/json.hpp>

#include "settings/session_config.h"

namespace {

// Not owned. Null means that no window is known, and captures then come back empty.
MainWindowAccess* g_main_window = nullptr;

nlohmann::json ReadSettingsQuietly() {
    try {
        std::ifstream in(SessionConfigPath(), std::ios::binary);
        if (!in) return nullptr;
        // Malformed text gives a discarded value here, not an exception; the catch is for the
        // other calls.
        return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    } catch (const std::exception&) {
        return nullptr;  // an unusable profile folder: nothing saved
    }
}

std::vector<MonitorWorkArea> UsableMonitors(const MainWindowAccess& window) {
    std::vector<MonitorWorkArea> monitors = window.MonitorWorkAreas();
    // An empty work area must not become monitor 0, the fallback for a maximised window.
    std::erase_if(monitors, [](const MonitorWorkArea& m) { return m.width <= 0 || m.height <= 0; });
    return monitors;
}

}  // namespace

bool RestoreWindowPlacementFrom(const nlohmann::json& settings, MainWindowAccess* window,
                                const std::optional<PrimaryMonitorFacts>& primary) {
    // Stored before the null test, so a later save without a window still writes back what was
    // read.
    LastSavedWindowPlacement() = ReadWindowPlacement(settings);
    g_main_window = window;
    if (window == nullptr) return true;

    const PlacementFit fitted = FitPlacementToMonitors(LastSavedWindowPlacement(), UsableMonitors(*window));
    if (fitted.fits) {
        window->SetSize(fitted.width, fitted.height);
        if (window->CanPlaceWindows()) window->SetPosition(fitted.x, fitted.y);
    } else if (primary && window->CanPlaceWindows()) {
        // Only the position is set, as the window already has its default size. On a 1920 by 1080
        // monitor at 0, 0 it lands at 320, 180.
        window->SetPosition(primary->x + (primary->video_width - kDefaultWindowWidth) / 2,
                            primary->y + (primary->video_height - kDefaultWindowHeight) / 2);
    }
    // A placement that does not fit carries the default of true.
    return fitted.maximized;
}

bool RestoreWindowPlacement(MainWindowAccess* window, const std::optional<PrimaryMonitorFacts>& primary) {
    return RestoreWindowPlacementFrom(ReadSettingsQuietly(), window, primary);
}

WindowState CurrentWindowState() {
    if (g_main_window == nullptr) return {};
    const std::optional<WindowState> captured = g_main_window->ReadPlacement();
    if (!captured) return {};
    WindowState placement = *captured;
    // Set here, so the flag does not depend on what the window's implementation filled in.
    placement.shown = true;
    if (!placement.zoomed) {
        placement.max_x = 0;
        placement.max_y = 0;
    }
    return placement;
}

void KeepWindowPlacementBeforeHiding() {
    // The capture must come before the pointer is cleared. Afterwards captures are not `shown`,
    // and merging them returns the stored placement unchanged.
    LastSavedWindowPlacement() = MergeWindowPlacement(CurrentWindowState(), LastSavedWindowPlacement());
    g_main_window = nullptr;
}

void WindowPlacementToSave(nlohmann::json& settings) {
    LastSavedWindowPlacement() = MergeWindowPlacement(CurrentWindowState(), LastSavedWindowPlacement());
    WriteWindowPlacement(settings, LastSavedWindowPlacement());
}
