#pragma once
// What the viewer feeds the scopes each frame: the read-back of the picture,
// queued as a draw callback right after the picture's own so overlays stay
// out of it, the columns of the picture that are visible, and the pixel under
// the pointer as the viewer shows it.
#include <cstdint>

#include "model/frame_data.h"

struct MainLoopState;
struct ViewerDrawState;

// The picture's rectangle on screen (top-left origin, interface units) cut by
// the clip rectangle, in framebuffer pixels counted from the bottom. False
// when nothing of it is left.
struct FramebufferCut {
    float left = 0, top = 0, right = 0, bottom = 0;  // relative to the main viewport
    float scale_x = 1, scale_y = 1;
    int32_t framebuffer_width = 0, framebuffer_height = 0;
};
bool FramebufferRectOf(const FramebufferCut& cut, int32_t rect[4]);

// What the viewer drew into the rectangle the scopes read. A change of any of
// it, of the view switches or of the rectangle is a new picture, which the
// scopes read once more even on a paused player.
struct ScopesShownPicture {
    const ViewerDrawState* draw = nullptr;  // as drawn: the held copy while a switch holds the old picture
    uint32_t texture = 0;
    int32_t frame = -1;
    uint64_t pictures = 0;  // the count of pictures put on the tracks' textures
};

// The draw list step: adds the capture callback and the render-state reset.
void ScheduleScopesReadback(float x0, float y0, float x1, float y1, const ScopesShownPicture& shown);
// The viewer shows no picture: the scopes let go of the results they hold.
void ScopesViewerShowsNothing();

// After the viewer is drawn: the visible columns and the pixel under the pointer.
void PublishPointerSample(const MainLoopState& state, bool mouse_over_viewer, const FrameDataPtr& frame_a,
                          const FrameDataPtr& frame_b);

// The colour the viewer shows for a point of the picture (u, v in 0..1 of the
// displayed picture, after the flips): the side of an A/B wipe, the grade and
// CDL as shown, non-finite values black as the viewer draws them, and the
// channel view. Also the paint tools' colour picker.
bool SamplePixelAt(const MainLoopState& state, const FrameDataPtr& frame_a, const FrameDataPtr& frame_b, float u,
                   float v, float rgb[3]);
