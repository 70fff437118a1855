/*
 * Provides the hook as an empty body that ignores its context.
 */
#include "ui/toolkit/viewport_windows.h"

void HookViewportWindows(ImGuiContext* /*context*/) {}
