#pragma once
// The A/B wipe divider: where it lies in the picture and on screen, its
// handle, moving and turning it with the pointer, and the small rules of its
// display. The divider is kept in picture space, so it stays on the same
// picture content when the view is flipped or turned by quarter turns.
#include <cstdint>
#include <string>

#include "review/annotations/stroke_geometry.h"

// The picture's rectangle on screen and its orientation: the drawings'
// mapping serves (MapToPixels, MapToPicture).
using WipeViewGeometry = PictureMapping;
using WipePoint = PixelPoint;
struct WipeSegment {
    WipePoint a, b;
};

// The wipe as the compare state keeps it.
struct WipeLine {
    float position = 0.5f;  // 0..1 along the direction (cos angle, sin angle)
    float angle = 0.0f;     // degrees: 0 splits left and right, 90 top and bottom
};

// The point's place along the wipe direction, 0 at the unit square's lowest
// corner and 1 at its highest, for a view-normalised point (u, v).
float WipeAxisFraction(float u, float v, float angle, bool flip_x, bool flip_y, int32_t rotation);
// Whether B shows at a view-normalised point: never with compare off or in
// view 0 (A alone), everywhere in view 2 (B alone), else past the wipe.
bool PointShowsB(bool compare_on, int32_t view, float u, float v, float position, float angle, bool flip_x, bool flip_y,
                 int32_t rotation);
// The centre of B's part of the picture, view-normalised, averaged over a
// 32 x 32 grid of samples; false when fewer than 32 samples show B.
bool WipeRegionCentre(float position, float angle, bool flip_x, bool flip_y, int32_t rotation, float& x, float& y);
// The same for a screen point.
float WipePositionAtPoint(float px, float py, float angle, const WipeViewGeometry& view);

// The divider's ends in picture-normalised coordinates and on screen.
WipeSegment WipeLineInUnitSquare(float position, float angle);
WipeSegment WipeLineGeometry(const WipeViewGeometry& view, float position, float angle);

// The handle the user grabs, in picture coordinates, and the wipe it was placed for.
struct WipePivot {
    bool valid = false;
    float u = 0.0f, v = 0.0f;
    float position = 0.0f, angle = 0.0f;
};
void SetWipeHandleAt(WipePivot& handle, const WipeViewGeometry& view, WipePoint screen);
void CenterWipeHandle(WipePivot& handle, float position, float angle, const WipeViewGeometry& view);
// The handle slides along with the divider rather than jumping to its middle.
void FollowWipeHandle(WipePivot& handle, float position, float angle, const WipeViewGeometry& view);
WipePoint WipeHandleCentre(WipePivot& handle, float position, float angle, const WipeViewGeometry& view);

// 0 -> 90 -> 45 -> 135 -> 0 (any other angle -> 0), turning around the handle.
void CycleWipeAngle(WipeLine& wipe, WipePivot& handle, const WipeViewGeometry& view);

struct WipeDrag {
    bool pressed = false;
    bool moved = false;
    WipePoint press;
    float position_at_press = 0.0f;
    float fraction_at_press = 0.0f;
    WipeViewGeometry view;
};
void BeginWipeDrag(WipeDrag& drag, WipePoint pointer, const WipeLine& wipe, const WipeViewGeometry& view);
// True while dragging, with the new position in `position`: the divider keeps
// its offset from the pointer instead of jumping under it.
bool DragWipe(WipeDrag& drag, WipePoint pointer, float angle, float threshold, float& position);

struct WipeRotate {
    bool on = false;
    bool started = false;
    WipePoint pivot;
    float pointer_angle_at_start = 0.0f;  // degrees around the pivot
    float screen_angle_at_start = 0.0f;   // the divider's normal on screen
};
void BeginWipeRotate(WipeRotate& rotate, WipePoint pointer, WipePoint pivot, const WipeLine& wipe,
                     const WipeViewGeometry& view, float scale);
// Turning the pointer by some degrees around the pivot turns the divider on
// screen by as many, whatever the picture's aspect, flips and turn.
void RotateWipeAroundPivot(WipeRotate& rotate, WipePoint pointer, WipeLine& wipe, WipePivot& handle,
                           const WipeViewGeometry& view, float scale);

float WipeAngleToScreen(float angle, const WipeViewGeometry& view);
float WipeAngleFromScreen(float screen_angle, const WipeViewGeometry& view);

// ---- Display rules ---------------------------------------------------------
bool WipeHintVisible(bool active, bool left_held, bool left_clicked, bool viewer_press_held);
bool WipeLineVisible(bool option_on, bool gesture, bool over_picture, bool auto_hide, double idle_seconds);
float StepWipeFade(float fade, bool visible, float step);
bool WipeFadeAnimating(float fade, bool visible);
float WipeHandleRadius(float scale);
// "50%" while dragging, else "A|B".
std::string WipeLabelText(bool dragging, float position);
uint32_t ScaleColourAlpha(float factor, uint32_t colour);

// a x + b y + c >= 0 is inside.
struct HalfPlane {
    float a = 0.0f, b = 0.0f, c = 1.0f;
};
// The sides of the divider on screen: A's where the wipe fraction is below the
// position, B's the rest. Nothing is cut for a picture without area.
struct WipeHalfPlanes {
    HalfPlane a, b;
};
WipeHalfPlanes WipeSides(const WipeViewGeometry& view, float angle, float position);

// Where a popover at (x, y) of size (w, h) goes so that it does not cover the
// circle: beside it left or right (the shorter move first), else above or
// below, within the bounds; unmoved when it does not touch the circle or no
// place fits.
struct PlacedRect {
    float x = 0.0f, y = 0.0f;
    bool moved = false;
};
PlacedRect MovePopupClearOfCircle(float x, float y, float w, float h, float cx, float cy, float r, float bx0, float by0,
                                  float bx1, float by1);
