#pragma once
// The main window's full screen over GLFW: a borderless window moved and sized
// over the monitor (no video mode change, so other windows and the mouse keep
// working across monitors).
#include "ui/layout/full_screen.h"

struct GLFWwindow;

class GlfwFullScreenWindow final : public FullScreenWindowAccess {
public:
    explicit GlfwFullScreenWindow(GLFWwindow* window) : window_(window) {}

    ScreenBox Rect() const override;
    bool IsMaximized() const override;
    void Restore() override;
    void Maximize() override;
    std::vector<FullScreenMonitor> Monitors() const override;
    void SetDecorated(bool decorated) override;
    void SetResizable(bool resizable) override;
    void RemoveSizeLimits() override;
    void MoveAndResize(const ScreenBox& rect) override;

    // The client area on the screen and whether the window is minimised, for the swap pacing.
    ScreenBox ClientArea() const;
    bool IsMinimized() const;

private:
    GLFWwindow* window_;
};

// Monitors that have a video mode: position, video-mode size and content scale.
std::vector<FullScreenMonitor> GlfwFullScreenMonitors();
