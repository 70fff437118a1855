#pragma once
// The interface library's draw callbacks of the viewer picture. The caller
// adds the callback, then the image of texture A with UV (0, 0) to (1, 1),
// then the library's reset-render-state callback, which gives the library its
// own program and vertex setup back.
#include "viewer/viewer_draw.h"
#include "viewer/viewer_draw_state.h"

struct ImDrawList;
struct ImDrawCmd;

// Callback data of ViewerDrawCallback, 16 bytes: the state's address, then
// the off-screen target's width and height. The caller keeps it alive until
// the draw list is rendered.
struct ViewerTargetCallbackData {
    const ViewerDrawState* state = nullptr;
    float width = 0.0f;
    float height = 0.0f;
};
static_assert(sizeof(ViewerTargetCallbackData) == 16, "the off-screen callback data is 16 bytes");

// The display rectangle of the interface's current draw data (its display
// size before the first frame is rendered).
ViewerDrawTarget InterfaceDisplayTarget();

// The viewer window's callback; its data is the address of a ViewerDrawState
// (no copy). Refreshes the CDL first when that is the main draw state, then
// draws it with MainViewerViewSwitches and the projection of the library's
// current draw data.
void DrawViewerPicture(const ImDrawList* parent_list, const ImDrawCmd* cmd);

// The callback for off-screen targets; its data is a ViewerTargetCallbackData.
// Draws like DrawViewerPicture, then replaces the projection with the
// target's own, (0, 0) to (width, height).
void ViewerDrawCallback(const ImDrawList* parent_list, const ImDrawCmd* cmd);
