#pragma once
// Where the cards of the notice layer stand this frame: over the viewer,
// clear of the controls the layout puts there.
#include "viewer/toast_overlay.h"

// The viewer's window as the area, and, to keep clear of, the info bar and
// the info line over the picture, the view switch, the round handles of
// hidden panels at the window's edges and the paint bar. The technical check's card stands here.
ToastPlace NoticeLayerOverViewer();

// The same with the technical check's card to keep clear of too: the toasts
// stand above it.
ToastPlace ToastPlaceOverViewer();
