#pragma once
#include <array>
#include <string>
// The one selection of drawings on the frame on screen and the select tool's
// gestures: a press picks the drawing under the pointer, a drag moves the
// selection, a drag on a box handle scales it about the opposite handle, a
// drag from just outside a corner turns it about its centre, and Delete
// removes it. Every change follows the history rule and commits.
#include <cstdint>
#include <vector>

#include "review/annotations/frame_drawings.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/stroke_geometry.h"

// The topmost drawing within `tolerance` pixels of the point, or -1.
int32_t TopmostStrokeAt(const FrameAnnotations& frame, const PictureMapping& mapping, PixelPoint point,
                        float tolerance);
// The screen box around the drawings of `indices`; false when there is none.
bool SelectionBox(const std::vector<Stroke>& strokes, const std::vector<int32_t>& indices,
                  const PictureMapping& mapping, PixelBox& box);

// The screen box of the selected drawings on the context's frame; false when
// nothing there is selected.
bool SelectedDrawingsBox(const PaintCanvasContext& context, PixelBox& box);

// Moves the drawings by (du, dv) of the picture.
void MoveStrokes(std::vector<Stroke>& strokes, const std::vector<int32_t>& indices, float du, float dv);
// Scales the drawings' points about the pivot (picture fractions); line
// widths and text sizes follow the mean of the two factors.
void ScaleStrokes(std::vector<Stroke>& strokes, const std::vector<int32_t>& indices, StrokePoint pivot, float sx,
                  float sy);

// Turns the drawings' points by `angle` radians about the pivot, as seen on a
// picture of w by h pixels (so a turn keeps shapes true on screen).
void RotateStrokes(std::vector<Stroke>& strokes, const std::vector<int32_t>& indices, StrokePoint pivot, float angle,
                   float w, float h);

// The selection's indexes, empty when nothing is selected.
const std::vector<int32_t>& SelectedStrokes();
void ClearDrawingSelection();
// Lets go of the selection for a reason the status report names.
void LetGoOfSelection(const char* why);
// Escape during a drag of the select tool: the drawings go back to the press
// and the selection stays. False when no gesture is under way.
bool CancelSelectGesture(DrawingsMap& map, int32_t track);
// True from a press of the select tool to its release.
bool SelectGestureUnderWay();
// Selects drawings of the frame of `map` (Select All, a paste).
void SelectStrokes(const DrawingsMap* map, int32_t frame, std::vector<int32_t> indices);
// The selection's indexes when it lies on this map and frame, else empty.
std::vector<int32_t> SelectionOn(const DrawingsMap* map, int32_t frame);

// How the select tool picks drawings on empty picture: a rectangle or a lasso.
inline constexpr int32_t kSelectRectangle = 0;
inline constexpr int32_t kSelectLasso = 1;
int32_t& SelectModeKind();

// Press, drag and release of the select tool and the Delete key; the
// selection box and its handles over the picture.
void RunSelectTool(const PaintCanvasContext& context);
void DrawSelectionOverlay(const PaintCanvasContext& context);

// What a press of the select tool hit. The eight box handles run clockwise
// from the top-left corner: corners are the odd values, edge midpoints the
// even ones, and the handle opposite h is four steps round.
enum class SelectionHandle : int32_t {
    kNone = 0,
    kInside,
    kPivot,
    kTopLeft,
    kTop,
    kTopRight,
    kRight,
    kBottomRight,
    kBottom,
    kBottomLeft,
    kLeft,
    kRotate
};
inline constexpr int32_t kFirstBoxHandle = 3;
inline constexpr int32_t kBoxHandleCount = 8;
const char* SelectionHandleName(SelectionHandle handle);
// A box handle's point on the box; the box's centre for any other value.
PixelPoint SelectionHandlePoint(const PixelBox& box, SelectionHandle handle);
SelectionHandle OppositeHandle(SelectionHandle handle);
// The handle within `reach` pixels (a square test), corners before edges;
// edges are skipped when `prefer_inside` (the pointer is on a selected
// drawing the press means to move). kNone when no handle is near.
SelectionHandle BoxHandleAt(const PixelBox& box, PixelPoint point, float reach, bool prefer_inside);

// What a press of the select tool started.
enum class GestureKind : int32_t {
    kNone = 0,
    kLetGo,
    kPivot,
    kScale,
    kRotate,
    kMove,
    kPick,
    kToggle,
    kMarquee,
    kMarqueeAdd
};
const char* GestureKindName(GestureKind kind);

// The factors a drag of a box handle from `press` to `now` scales by about
// the opposite handle (screen pixels): a corner scales both ways, a side one
// way; a drag past the anchor leaves a sliver instead of a mirror image.
struct HandleScale {
    float sx = 1.0f;
    float sy = 1.0f;
    PixelPoint anchor;
};
HandleScale ScaleFromHandle(SelectionHandle handle, const PixelBox& box, PixelPoint press, PixelPoint now);

// What the selection overlay drew last and the gesture under way, for the
// status report. Points and rectangles are screen pixels.
struct SelectionOverlayReport {
    int64_t drawn_frame = -1;  // the interface frame the box was last drawn in
    std::array<float, 4> box{};
    // The eight box handles in handle order, then the centre a turn goes about.
    std::array<std::array<float, 2>, kBoxHandleCount + 1> handles{};
    std::array<float, 4> rotate_cue{};
    GestureKind gesture = GestureKind::kNone;
    SelectionHandle handle = SelectionHandle::kNone;  // what the gesture's press took
    float angle = 0.0f;                               // the turn of a rotate gesture, radians
    int32_t nudges = 0;                               // arrow-key nudges of a selection since start
};
const SelectionOverlayReport& LastSelectionOverlay();
void CountSelectionNudge();

// The select tool's last press: where, on which frame's drawings, what it hit
// and what it started.
struct SelectPressRecord {
    bool set = false;
    int64_t frame = -1;  // interface frame
    float x = 0.0f;
    float y = 0.0f;
    int32_t track = -1;
    int32_t image_frame = -1;
    int32_t strokes = 0;
    int32_t hit = -1;             // the drawing under the pointer, -1 for none
    std::string handle = "none";  // SelectionHandleName of what the press hit
    std::string press = "none";   // GestureKindName of what it started
};
const SelectPressRecord& LastSelectPress();
// A press on the turn centre drags it elsewhere: turns then go about it.
bool SelectionPivotIsCustom();

// The last time a selection was let go, and why.
struct SelectionLetGo {
    std::string why;
    int64_t frame = -1;  // interface frame; -1 before the first
};
const SelectionLetGo& LastSelectionLetGo();
