#pragma once
// Where the toasts stand this frame: over the viewer, clear of the controls
// the layout puts there.
#include "viewer/toast_overlay.h"

// The viewer's window as the area, and, to keep clear of, the info bar and
// the info line over the picture and the round handles of hidden panels at
// the window's edges.
ToastPlace ToastPlaceOverViewer();
