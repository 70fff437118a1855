#pragma once
// The picture in the viewport: its size on screen from the shown texture, its
// decode scale, the pixel aspect and the rotation; fit to window, wheel zoom
// about the pointer, middle-button pan and the grade drags; what to present
// this frame; and the picture rectangle every overlay works from. The sizing
// and the view changes are pure; DrawViewportPicture adds them to the
// interface frame.
#include <atomic>
#include <cstdint>

#include "model/frame_data.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/viewport_picture/viewport_picture_state.h"

struct MainLoopState;
struct ViewState;
struct DisplayedFramesState;
struct GradingParams;
struct PictureSwitchHold;

struct ViewportPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The zoom range of the viewport (1 = one picture pixel per screen pixel).
inline constexpr float kMinViewportZoom = 0.01f;
inline constexpr float kMaxViewportZoom = 100.0f;

// The decode scale the shown texture was made at: the fetched A picture's when
// above 0; while a switch hold keeps an old picture, the shown one's when
// above 0; the proxy scale in effect when above 0; else 1.
float PictureDecodeScale(const FrameData* fetched_a, bool hold_without_frame_on_a, float shown_scale,
                         float proxy_scale);

// The picture's size at zoom 1: the texture's size back at full resolution,
// widened by the pixel aspect, turned by the rotation (quarter turns).
PictureExtent FullResolutionSize(int32_t texture_width, int32_t texture_height, float decode_scale);
PictureExtent DisplaySizeOf(PictureExtent full, float pixel_aspect, int32_t quarter_turns);

// The zoom that fits the display size into the available area; 0 when any of
// the four is not above 0.
float FitZoom(PictureExtent display, PictureExtent avail);

// The pointer as the viewport saw it this frame.
struct ViewportPointer {
    bool hovered = false;            // the viewport window is hovered
    float wheel = 0.0f;              // wheel value of this frame
    ViewportPoint mouse;             // screen position
    ViewportPoint delta;             // movement this frame
    bool left_dragging = false;      // past the drag threshold
    bool hit_shape_pressed = false;  // a viewer control took the left button
    bool middle_dragging = false;
    bool middle_double_clicked = false;
};

// The buttons as one frame saw them, for following a press on the picture.
struct PictureDragFacts {
    bool pressed = false;          // a left or middle press came this frame
    bool down = false;             // either button is held
    bool past_threshold = false;   // a held button has moved past the drag threshold
    bool picture_hovered = false;  // the pointer is over the picture this frame
};

// A press drags the picture when it began over the picture and has moved past
// the threshold, wherever the pointer has gone since; a press that began
// elsewhere (a panel, the timeline) never does, even once it crosses the picture.
PictureDrag FollowPictureDrag(PictureDrag drag, const PictureDragFacts& facts);

// 1 exposure, 2 gamma, 3 contrast, 4 brightness: the first that is on; 0 none.
int32_t DragAdjustMode(bool exposure, bool gamma, bool contrast, bool brightness);

// One wheel step (whatever the wheel amount) about `mouse`, so the picture
// point under the pointer stays under it; `centre` is the available area's
// centre on screen. Turns fit and the second view off.
// Where a pan coordinate `a` goes when the zoom is multiplied by `t`, so that
// the point `b` from the view's centre (same axis) stays under the mouse:
// (1 - t) b + t a.
float ZoomPanLerp(float a, float b, float t);
// The view's zoom as other threads see it: 0 while the picture fits the
// window, else the zoom factor.
double ZoomToPublish(bool fit, float zoom);
void ApplyWheelZoom(ViewState& view, bool& second_view, float wheel, ViewportPoint mouse, ViewportPoint centre);

// Fit, then (while hovered) wheel zoom, grade drag or pan, and the
// middle-button double-click that brings fit back. `edit_grade` may be null.
void ApplyViewportZoomAndPan(ViewState& view, bool& second_view, PictureExtent display, PictureExtent avail,
                             ViewportPoint centre, const ViewportPointer& pointer, const GradeDragModes& modes,
                             GradingParams* edit_grade);

// Where the picture's top-left goes in the window: centred in the available
// area from `cursor`, then moved by the pan.
ViewportPoint PicturePlacement(ViewportPoint cursor, const ViewState& view, PictureExtent avail,
                               PictureExtent on_screen);

struct PresentFacts {
    bool no_picture = false;
    bool ring_used = false;
    bool hold_holding = false;
    bool switching = false;  // playlist transitioning or awaiting the first picture
    bool a_valid = false;    // A's texture exists and is at least 2 x 2
    bool on_a = false;       // a frame is on A's texture
};
PresentKind ChoosePresentKind(const PresentFacts& facts);

// What the tick brings that the loop state does not hold.
struct ViewportPictureInputs {
    int64_t playable_frame_count = 0;
    float proxy_scale = 0.0f;                 // the proxy decode scale in effect
    bool hold_holding = false;                // the switch hold keeps the old picture
    const PictureSwitchHold* hold = nullptr;  // its held viewer state; null: none
    GradeDragModes drag_modes;                // the keys' grade drag mode
    GradingParams* edit_grade = nullptr;      // the edit target's grade
};

// Inside the "Viewport" window, after its context menu and banner: sizes,
// places and draws the picture, then publishes state.picture_rect.
void DrawViewportPicture(MainLoopState& state, const DisplayedFramesState& shown, ViewportPictureState& picture,
                         const ViewportPictureInputs& inputs);
