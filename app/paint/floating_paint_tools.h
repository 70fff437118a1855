#pragma once
// Where the floating paint tools sit over the viewer: clear of a text box
// being typed, beside the selected drawings while the user has not moved
// them, and clear of the view switch (which steps aside for a frame when the
// tools must stay over it); otherwise at their corner whenever it is clear.
#include <cstdint>

#include "ui/overlay_geometry.h"

struct FloatingPaintToolsFacts {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // the tools' window now
    float viewer_x = 0.0f, viewer_y = 0.0f, viewer_width = 0.0f, viewer_height = 0.0f;
    bool user_placed = false;  // the user dragged the tools
    float scale = 1.0f;
    int64_t frame = 0;                   // this interface frame
    bool selection = false;              // drawings are selected this frame
    ScreenRect selection_box;            // their box on screen
    ScreenRect view_switch;              // "##ViewSwitch" where it was last drawn
    int64_t view_switch_frame = -2;      // the frame it was drawn in
    ScreenRect text_field;               // the text box's field being typed this frame; empty when none
    float home_x = 0.0f, home_y = 0.0f;  // the tools' resting corner
};

struct FloatingPaintToolsPlace {
    bool remembered = false;  // a placement beside the selection is kept
    float x = 0.0f, y = 0.0f;
    int64_t overlap_frame = -2;  // the view switch steps aside in this frame
};

struct FloatingPaintToolsSpot {
    float x = 0.0f, y = 0.0f;
};

// The tools' position this frame; `place` keeps the remembered placement and
// the frame in which the view switch must step aside. The caller forgets the
// remembered placement when the selection changes or ends.
FloatingPaintToolsSpot PlaceFloatingPaintTools(const FloatingPaintToolsFacts& facts, FloatingPaintToolsPlace& place);

// Where a box of (width, height) goes beside `box`: right, left, below, then
// above it, `gap` apart, at least `margin` inside `bounds` and overlapping none
// of `avoid` (an empty rectangle is skipped). False when no side fits.
bool PlaceBesideBox(const ScreenRect& box, float width, float height, const ScreenRect& bounds, float margin, float gap,
                    const ScreenRect& avoid, FloatingPaintToolsSpot& spot);

// 0: the tools are not drawn (a modal popup is open); 1: drawn; 2: drawn just
// behind the lowest session panel window, which exists.
int32_t PaintToolsHost(bool modal_open, bool session_panel_host_exists);

struct PaintBarContext;
struct PaintCanvasContext;

// Draws the floating paint tools over the viewer (called inside the viewer
// window): not while a modal popup is open or in Presentation Mode; placed by
// PlaceFloatingPaintTools and kept above the viewer in the window order.
void DrawFloatingPaintTools(PaintBarContext bar, const PaintCanvasContext& canvas, bool presentation);

// The frame in which the tools had to stay over the view switch.
int64_t FloatingPaintToolsOverlapFrame();
