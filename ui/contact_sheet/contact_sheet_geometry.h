#pragma once
// Where the contact sheet's cards sit: the grid of the "Contact Sheet 2D"
// window and the fitted layout of every card inside the viewer, and the
// screen rectangles of one card. Canvas units are kept for positions; a
// canvas point (x, y) is drawn at origin + scroll + zoom * (x, y).
#include <array>
#include <cstdint>

struct ContactSheetRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct ContactSheetGridCell {
    int32_t column = 0, row = 0;
};

// The grid lines that fall within the canvas region, first to last inclusive.
struct ContactSheetLineRange {
    int32_t first_column = 0, last_column = 0, first_row = 0, last_row = 0;
};

struct ContactSheetGridGeometry {
    float origin_x = 0.0f, origin_y = 0.0f, width = 0.0f, height = 0.0f;  // canvas region, pixels
    float zoom = 1.0f, scroll_x = 0.0f, scroll_y = 0.0f;
    int32_t columns = 1;
    float card_w = 220.0f;  // picture slot width; its height is card_w * 0.5625
    float gap = 24.0f;
    float top = 0.0f;       // canvas y of the first row of cards
    float label_h = 60.0f;  // the band under the picture slot
    float aspect = 16.0f / 9.0f;

    float ColumnStep() const { return card_w + gap; }
    float RowStep() const { return card_w * 0.5625f + label_h + gap; }
    // The card point (slot's top-left corner) of index k laid out in reading order.
    float SlotX(int32_t k) const { return static_cast<float>(k % columns) * ColumnStep() + gap * 0.5f; }
    float SlotY(int32_t k) const { return static_cast<float>(k / columns) * RowStep() + top; }
    // The cell whose card point is nearest to the canvas point (x, y), halves away from zero.
    ContactSheetGridCell CellAt(float x, float y) const;
    // Screen x of vertical grid line k (the left edge of column k).
    float ColumnLineX(int32_t k) const;
    // Screen y of horizontal grid line l (the top edge of cell row l).
    float RowLineY(int32_t l) const;
    // The vertical and horizontal lines that the canvas region shows at this zoom and scroll.
    ContactSheetLineRange VisibleLineRange() const;
};

struct ContactSheetCardRects {
    ContactSheetRect cell, slot, picture, ground, label_band;
};

struct ContactSheetLayoutFit {
    int32_t columns = 1, rows = 0;
    float card_w = 0.0f;
    float offset_x = 0.0f, offset_y = 0.0f;  // where the block of cards starts in the viewer
    float total_w = 0.0f, total_h = 0.0f;
};

// floor(width / (card_w + gap)); 1 when that is below 2 or the inputs are not positive.
int32_t ContactSheetColumnsFor(float width, float card_w, float gap);

// The rectangles of a card whose slot's top-left corner is the canvas point
// (x, y); the picture letterboxed with the geometry's aspect.
ContactSheetCardRects ContactSheetCardRectsAt(const ContactSheetGridGeometry& geometry, float x, float y);

// Every card fitted into a viewer area of width x height: the column count that
// gives the widest card (the first such count), cards at least `smallest`
// wide (never below 48), as many columns of those as fit when the area is
// too small for all of them: the block then scrolls.
ContactSheetLayoutFit FitContactSheetLayout(float width, float height, int32_t count, float gap, float label_h,
                                            float smallest = 48.0f);

// The in-viewer layout's own zoom and pan over the fitted block. (fx, fy) is
// the fitted block's offset from the canvas origin; points are relative to it.
struct ContactSheetLayoutZoom {
    float zoom = 1.0f;         // 1: the fit
    float x = 0.0f, y = 0.0f;  // the block's offset once moved
    bool moved = false;

    // Zooms to `target` (kept in [1, 8]) keeping (px, py) still; at 1 the fit returns.
    void ZoomAbout(float fx, float fy, float target, float px, float py);
    void ZoomByWheel(float fx, float fy, float wheel, float px, float py);
    // Moves the zoomed block; the fit itself does not pan.
    void PanBy(float fx, float fy, float dx, float dy);
    float OffsetX(float fx) const { return moved ? x : fx; }
    float OffsetY(float fy) const { return moved ? y : fy; }
    // The wheel scrolls a fitted block taller than the view unless Ctrl asks to zoom.
    bool WheelScrolls(bool content_taller, bool ctrl_down) const { return !moved && content_taller && !ctrl_down; }
};

// The layout's vertical scroll kept between 0 and what the block overhangs the view.
float ClampLayoutScroll(float scroll, const ContactSheetLayoutFit& fit, float view_h);

// Clamps the zoom of the window's canvas to [0.15, 5].
float ClampCanvasZoom(float zoom);
// The card widths offered by the bar and the context menu.
struct ContactSheetCardSize {
    float width;
    const char* label;
};
const std::array<ContactSheetCardSize, 4>& ContactSheetCardSizes();

// 0 the grid, 1 the storyboard of every clip, 2 the storyboard of the
// current clip only, and their names in "status".
int32_t ContactSheetDisplayMode(bool storyboard, int32_t storyboard_mode);
const char* ContactSheetDisplayName(int32_t display_mode);
// The automation name of bar control i (0 to 7), "" for any other.
const char* ContactSheetBarControlName(int32_t i);

// Keeps the window canvas's scroll within [-20000, 20000] on both axes.
void ClampCanvasScroll(float& scroll_x, float& scroll_y);
