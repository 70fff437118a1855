#pragma once
// The main window's icon in four sizes, all scaled down from "logo.png"
// beside the program (Linux has no icon resource in the program itself).
#include <cstdint>
#include <string>
#include <vector>

struct WindowIconImage {
    int size = 0;               // square
    std::vector<uint8_t> rgba;  // size x size x 4, rows top to bottom
};

inline constexpr int kWindowIconSizes[4] = {16, 32, 48, 256};

// Box-filtered reduction of a width x height RGBA picture to target_width x
// target_height (rows packed, 4 bytes a pixel); each source pixel weighs by
// its alpha, so transparent edges do not darken. Empty when a size is 0 or less.
std::vector<uint8_t> DownscaleRgbaBox(const uint8_t* rgba, int width, int height, int target_width, int target_height);
// The four sizes from the logo file; empty when it cannot be read. Logs
// "[Brand] window icon: ..." with the sizes made, or "none".
std::vector<WindowIconImage> BuildWindowIcons(const std::string& logo_path);

struct GLFWwindow;
// Builds the icons from the logo beside the program and gives them to the window.
void SetMainWindowIcon(GLFWwindow* window);
