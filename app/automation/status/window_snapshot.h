#pragma once
// The "window" object of the interface snapshot: the main window's size,
// position, maximised and full-screen state, its monitor's work area and the
// interface and font scales.
#include <nlohmann/json_fwd.hpp>

struct GLFWwindow;
struct FullScreenState;

nlohmann::json WindowStateJson(GLFWwindow* window, const FullScreenState& full_screen);
