#pragma once
// The repeated pieces of the Essential level's two strips: the floating
// viewer toolbar's fold button, separators and dropdown buttons with the
// clamp of its drag offset, and the transport bar's pills and icon buttons.
// The views that call them own their models and outputs; each piece takes
// what it reads and writes as arguments and draws at the cursor (or at the
// position given) in the applied palette. Main thread, inside a window.
#include <cstdint>
#include <string>

#include "model/item_rect.h"

struct ImDrawList;

// What the viewer toolbar's pieces share: the scale (not positive counts as
// 1), the toolbar's height and corner rounding, and its draw list.
struct ToolbarPieceContext {
    float scale = 1.0f;
    float height = 0.0f;
    float rounding = 0.0f;
    ImDrawList* draw_list = nullptr;  // the current window's when null
};

// The fold state kept by the workspace.
struct ToolbarFold {
    bool folded = false;
    float offset_x = 0.0f, offset_y = 0.0f;  // the drag offset, kept while folded
};

// "##toolbar_fold", round(20 s) wide and as high as the toolbar: a click
// toggles the fold and sets `changed`. A chevron points right while folded,
// left while unfolded; `tooltip` (when not empty) shows on hover.
void DrawToolbarFoldButton(const ToolbarPieceContext& context, ToolbarFold& fold, bool& changed, ItemRect& rect,
                           const std::string& tooltip);

// The fold chevron's three points (an open polyline) around (cx, cy), h high
// on each side: the middle point is the tip.
struct FoldChevron {
    float x[3] = {}, y[3] = {};
};
FoldChevron FoldChevronPoints(bool folded, float cx, float cy, float h);

// An invisible button of `width` that opens `popup_id`; disabled unless
// `enabled`. Filled with the accent when lit, the hover colour while hovered
// or open; a chevron near its right edge. Returns the packed colour in which
// the caller draws the button's icon.
uint32_t DrawToolbarDropdownButton(const ToolbarPieceContext& context, const char* button_id, const char* popup_id,
                                   float width, bool lit, bool enabled, ItemRect& rect);

// A box of `width` x `height` at (x, y) moved the least way into the bounds
// less `margin` on every side (left and top win when it is larger).
struct PlacedBox {
    float x = 0.0f, y = 0.0f;
};
PlacedBox ClampBoxIntoRect(float x, float y, float width, float height, float left, float top, float bounds_width,
                           float bounds_height, float margin);

// The toolbar's drag offset corrected so that the toolbar (of `window_width`
// x `window_height` at base + offset) stays inside the bounds with a margin
// of round(6 s). Bounds without a positive width and height, or an offset of
// 0,0, leave the offset as it is.
struct ToolbarBounds {
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
};
PlacedBox ClampToolbarOffset(float base_x, float base_y, float offset_x, float offset_y, float window_width,
                             float window_height, const ToolbarBounds& bounds, float scale);

// The transport bar's pieces share the cursor they advance, the scale, the
// pill height and button size, and the clip's frame count (below 1 every
// piece is drawn disabled and reports no click, but keeps its tooltip).
struct TransportPieceContext {
    float x = 0.0f, y = 0.0f;
    float scale = 1.0f;
    float pill_height = 0.0f;
    float button_size = 0.0f;
    int32_t frame_count = 0;
};

// The transport element with its icon kind: 0 In, 1 previous shot (4),
// 2 first (100), 3 previous frame (6), 4 play (7), 5 next frame (8), 6 last
// (101), 7 next shot (9), 8 Out, 9 loop (16), 10 volume (14); -1 for the pills
// and for indexes outside 0..10.
int TransportIconKind(int32_t element);

// A rounded pill: the background, border and text in the given slots, a
// click reported only while enabled; its rectangle is remembered.
bool DrawEssentialPill(const char* id, const char* label, float width, float height, int background_slot, int text_slot,
                       int border_slot, float rounding, bool enabled, ItemRect& rect);

// round(2 round(10 s) + the label's width) in the transport font (0.9 x the
// unscaled font size).
float MeasureTransportPill(const TransportPieceContext& context, const char* label);

// The pill at the cursor; `clicked` is set on a click while the clip has
// frames. The cursor x advances by the pill's width.
void DrawTransportPill(TransportPieceContext& context, const char* id, const char* label, const std::string& tooltip,
                       bool& clicked, ItemRect& rect);

// The element's icon button (square, the button size) at the cursor;
// `clicked` is set on a click while the clip has frames. Advances the cursor
// x by the button size and returns the new x.
float DrawTransportIconButton(TransportPieceContext& context, int32_t element, const char* id, bool active,
                              const std::string& tooltip, bool& clicked, ItemRect& rect);
