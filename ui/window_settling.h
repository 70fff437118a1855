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

// After Render: whether the next frame shows a window of this one otherwise
// than this one does, with nothing else changed. A window hidden while it is
// measured (one that just opened, a tooltip or menu shown again) shows in the
// next; and a window decides its scroll bars from the frame before, so one
// with a vertical bar its content of this frame takes away, or without one
// it now needs, is laid out again in the next (its widgets narrower or
// wider): a window that appears with more content than room, or whose
// content just grew past it, would show one frame laid out for the wrong
// width.
bool FrameWindowsOutdated();
