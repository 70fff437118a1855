#pragma once
// The viewer's zoom relative to the zoom that fits the picture in the viewer:
// 1 right after a fit, 2 after zooming in twice as far. Kept across frames so
// that a change of picture size measures against the new fit.

struct FitZoomRatio {
    bool valid = false;
    bool just_fitted = false;
    float last_zoom = 0.0f;
    float last_width = 0.0f;  // the picture's size at the last update
    float last_height = 0.0f;
    float ratio = 1.0f;

    // Called by the main loop each frame with the viewer's zoom, the zoom that
    // would fit the picture (0 when unknown) and the picture's size; returns
    // the ratio, clamped to 0.001..10000.
    float Update(bool fit_requested, float zoom, float fit_zoom, float picture_width, float picture_height);
};
