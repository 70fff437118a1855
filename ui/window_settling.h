#pragma once
// Whether the interface's windows still need frames to show as they will
// stay. A window opened for the first time is hidden for a frame while its
// size is measured, an auto-sized one is fitted over the frames after (one
// fitted anew every frame only while its content differs from its fit), and
// its scroll bars follow the size the frame before gave it; a paused player
// that stopped drawing meanwhile would show the window only at its next wake.

// Called once per frame, after the windows were submitted: true while a
// window appeared or is measuring, and for two frames after; never for more
// than 30 frames in a row (a window that appears again every frame).
bool InterfaceWindowsSettling();
