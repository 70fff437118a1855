#pragma once
// The "Inspector & Tools" window in the main window's right column and its
// tabs: Color & Image (the colour panel), Metadata, Cache & Performance.
// Main thread only.
#include "app/inspector/inspector_player.h"

// The right column's width while the inspector is shown (0 otherwise or in
// full screen).
float InspectorColumnWidth(float full_width, float scale, bool full_screen);
// The window in its column: from `top` down to `bottom`, at the right edge;
// `slide` of it in view (the full-screen picture's panel slides in over it).
void DrawInspectorWindow(const InspectorPlayer& player, float width, float top, float bottom, float slide = 1.0f);
// The inspector's tabs inside the current window; `original` for the docked
// panel, whose tab places the snapshot reports.
void DrawInspectorContent(const InspectorPlayer& player, bool original);
