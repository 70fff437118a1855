#pragma once
// The viewport's window: where it stands between the panels, the box it
// laid out and the colour it stands on. What it shows each frame is the
// frame's composition (app/loop/frame/viewport_frame.h).
#include <cstdint>

#include "ui/overlay_geometry.h"

struct MainLoopState;

// The viewport fills the window right of the left column and above the
// bottom strip; without docking it is one fixed window. Begin records its content area as the picture rectangle.
void BeginViewportWindow(MainLoopState& state, float bottom_strip_height = 0.0f, float left_column_width = 0.0f,
                         float top_strip_height = 0.0f, float right_column_width = 0.0f);
void EndViewportWindow();
// The viewer window's inside on screen as BeginViewportWindow last laid it
// out (the picture's own rectangle may be smaller: letterboxed or zoomed).
ScreenRect ViewerWindowBox();

// The applied theme's viewer background (packed RGBA), behind and around the picture.
uint32_t ViewerBackgroundColour();
