#pragma once
// A popup closed while the frame that closes it is built (a menu's entry
// chosen, a click beside it) is still in that frame's draw lists: drawing
// the frame would show it one last time, a whole frame before the window
// shows what the choice did. The loop leaves such a frame undrawn and makes
// the next one at once. Main thread only.

// After NewFrame and whatever closes popups before the windows are drawn.
void NotePopupsOpenAtFrameStart();
// After Render: whether a popup open at the frame's start was drawn in it
// and is closed at its end.
bool FrameDrewAClosedPopup();
