#pragma once
// How large the clip on screen must be decoded so that the viewer never shows
// it below the display's own resolution: the screen-fit scale. Smart RAM-Fit
// asks it for the clip on screen and for track B; the viewer publishes the
// box it draws in each frame.
#include <cstdint>

struct ScreenFitInput {
    int32_t width = 0;  // the picture
    int32_t height = 0;
    int32_t viewer_width = 0;  // the viewer box, in framebuffer pixels
    int32_t viewer_height = 0;
    int32_t monitor_width = 0;
    int32_t monitor_height = 0;
    bool fullscreen = false;
    double zoom = 0.0;  // screen pixels per picture pixel; 0 while the view fits the picture
    bool scopes_open = false;
    bool full_quality_forced = false;
    bool quarter_turn = false;  // the picture is rotated by 90 or 270 degrees
};

// One of 1, 0.5, 0.25, 0.125: the smallest tier scale that still gives the
// viewer (or, while reduced, the larger of viewer and monitor) a source pixel
// for every screen pixel. Full size while the scopes are open, full quality is
// forced, or the picture is shown at its own size or larger.
float ScreenProxyScale(const ScreenFitInput& input);

// What the viewer publishes each frame it draws the picture (main thread).
struct ScreenViewFacts {
    int32_t viewer_width = 0;
    int32_t viewer_height = 0;
    bool fullscreen = false;
    double zoom = 0.0;
    bool quarter_turn = false;
    int32_t monitor_width = 0;  // for the memory record
    int32_t monitor_height = 0;
    bool scopes_open = false;
};
void PublishScreenViewFacts(const ScreenViewFacts& facts);
ScreenViewFacts PublishedScreenViewFacts();
