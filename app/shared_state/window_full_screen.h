#pragma once
// The main window's full screen, entered and left when the toolbar or a
// command asks; the panels, the viewport and the clips' scale read it.
// Main thread.
#include "ui/layout/full_screen.h"

FullScreenState& WindowFullScreen();
