#pragma once
// Windows and system viewports. The interface library in use draws every
// window inside the main viewport (it has no windows of their own on the
// desktop), so a window is always on the main viewport and there is no
// window creation to watch.
struct ImGuiContext;

// Would log each system window the interface opens; with one viewport there
// is none, so it installs nothing.
void HookViewportWindows(ImGuiContext* context);
