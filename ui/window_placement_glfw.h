#pragma once
// The main window as the settings' window-placement code reaches it, over GLFW.
//
// GLFW gives no "normal" rectangle of a maximised window, unlike systems that
// keep a restore rectangle: this adapter remembers the last rectangle it saw
// while the window was neither maximised nor minimised. The main loop calls
// TrackNormalRect once per frame so that a move or resize is never missed;
// it reads the window again only after the window system reported a change.
#include <functional>
#include <optional>

#include "settings/window_placement_restore.h"

struct GLFWwindow;

class GlfwMainWindow final : public MainWindowAccess {
public:
    // `player_full_screen` answers whether the player's own full-screen mode is on.
    GlfwMainWindow(GLFWwindow* window, std::function<bool()> player_full_screen);

    void TrackNormalRect();

    std::vector<MonitorWorkArea> MonitorWorkAreas() const override;
    std::optional<WindowState> ReadPlacement() const override;
    void SetSize(int32_t width, int32_t height) override;
    bool CanPlaceWindows() const override;
    void SetPosition(int32_t x, int32_t y) override;

    // The primary monitor's position and video mode; nothing when there is none.
    static std::optional<PrimaryMonitorFacts> PrimaryMonitor();

private:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Rect CurrentRect() const;

    GLFWwindow* window_;
    std::function<bool()> player_full_screen_;
    std::optional<Rect> normal_;
    std::optional<unsigned> tracked_changes_;  // the figures' change count at the last reading
};

struct MonitorArea {
    int x = 0, y = 0, w = 0, h = 0;
};
// The work area of the monitor holding the window's centre (the primary
// monitor when none does); nothing without a monitor or when the area is
// less than 1 pixel wide or high.
std::optional<MonitorArea> WindowMonitorWorkArea(GLFWwindow* window);
