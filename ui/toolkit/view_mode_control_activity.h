#pragma once
// The interface frame in which the view-mode control of the top bar was last
// active. The viewer writes it while the control is in use; the keyboard test
// of the interface reads it, so that shortcuts stay quiet while the control
// is being used and for one frame after. Main thread.
#include <cstdint>

void NoteViewModeControlActive(int32_t frame);

// True when the control was active in `frame` or the frame before it.
bool ViewModeControlActiveRecently(int32_t frame);
