#pragma once
// The picture a guest stream sends: the viewer picture, rendered by the
// interface library's OpenGL renderer into whatever framebuffer is bound.
// Main thread, with the OpenGL context current.
#include <imgui.h>

#include "viewer/viewer_draw_state.h"

// The viewer picture under the overlay; drawn only when ready.
struct StreamViewerPicture {
    const ViewerDrawState* state = nullptr;
    ImTextureID texture_a = nullptr;  // track A's picture
    bool ready = false;
};

// What the stream publisher composes: the viewer picture.
struct StreamCompositeTarget {
    StreamViewerPicture picture;
};

// Where the picture lies in the stream frame, in pixels from its top left.
struct StreamPictureRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Renders the viewer picture (when ready) over `rect` into a frame `width` x `height`, through one draw list kept for
// the process and bound to the interface's shared draw data only while it renders.
void StreamCompositeCallback(const StreamCompositeTarget& target, const StreamPictureRect& rect, int width, int height);
