#pragma once
// Feeds the window frame rules from the window system and the interface's
// pointer state, and carries out what they ask. Main thread, inside an
// interface frame (after the title bar was drawn, so its items count as hovered).
#include "ui/shell/window_frame.h"

struct GLFWwindow;

void RunWindowFrame(GLFWwindow* window, WindowFrameState& state, bool full_screen, double bar_height);
