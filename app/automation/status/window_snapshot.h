#pragma once
// The "window" object of the interface snapshot: the main window's size,
// position, maximised and full-screen state, its monitor's work area and the
// interface and font scales.
#include <nlohmann/json_fwd.hpp>

struct GLFWwindow;
struct FullScreenState;

nlohmann::json WindowStateJson(GLFWwindow* window, const FullScreenState& full_screen);

// Keeps the main window's figures between answers, read again after the
// window system reports a move, resize, maximise, focus, iconify, scale or
// monitor change. Installed once, after the interface back end's callbacks
// (each one installed before is still called).
void WatchWindowFigures(GLFWwindow* window);
