#pragma once
// What this seat shows, as the review session's "viewport" message carries
// it: the framing, the compare and the grades the sender gathers, completed
// here with the colour choices in force. Main thread.
#include "model/viewport_state.h"

// The CDL of both tracks (identity where a track's CDL is off) and, with an
// OpenColorIO configuration in use, its id, the input spaces of A and of B (B
// only while track B holds a source) and the display, view and look in force.
// Without a configuration the colour-management fields are left as they are.
void CaptureViewColourState(ViewportState& state);

// The state of `view` (the live framing, grades and layers), with the live
// compare and the colour part.
ViewportState CaptureViewportState(ViewportCapture view);
