#include "ui/toolkit/viewport_windows.h"

bool WindowOnMainViewport(const char* /*window_name*/) { return true; }

void HookViewportWindows(ImGuiContext* /*context*/) {}
