#pragma once
// The viewer's box published for the screen-fit scale, which sizes the clips'
// decode to what the screen can show.

// Publishes the viewer's box (framebuffer pixels), full screen, zoom (0 in
// Zoom Fit), the quarter turn and the scale of the frame on screen; called
// while the viewer window is current.
void PublishViewerBoxForFit(bool full_screen, double zoom, float shown_frame_scale);
