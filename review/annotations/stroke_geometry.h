#pragma once
// A drawing turned into pixel geometry for one target (the viewer, an export
// canvas): where the picture lies, how wide a stroke is, the smoothed centre
// line of a brush path and the outline of arrows, squares and circles.
// Text drawings have no geometry here; they are laid out with fonts.
#include <array>
#include <cstdint>
#include <vector>

#include "model/stroke.h"

// Where the picture lies on a pixel target.
struct PictureMapping {
    float x = 0.0f;  // pixel position of the picture's top-left corner
    float y = 0.0f;
    float w = 0.0f;  // the picture's size in target pixels
    float h = 0.0f;
    bool flip_x = false;
    bool flip_y = false;
    int32_t rotation = 0;  // the view's quarter turns clockwise, 0..3; w and h are the turned picture's
};
// The plate a drawing's fractions refer to: where the picture lies, flipped or not.
using PlateRect = PictureMapping;

struct PixelPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Integer pixel rectangle with exclusive ends; empty when x0 >= x1 or y0 >= y1.
struct PixelRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// A box of floats: min x, min y, max x, max y.
using PixelBox = std::array<float, 4>;

// Every side of the box moved out by `d`.
PixelBox GrowRect(const PixelBox& box, float d);

enum class MeshKind : int32_t { kNothing = 0, kPath = 1, kArrow = 2, kRectangle = 3, kCircle = 4 };

struct StrokeMesh {
    MeshKind kind = MeshKind::kNothing;
    std::vector<PixelPoint> points;  // path centre line, or the arrow's shaft ends
    PixelPoint tip, head_left, head_right;
    float rect_min_x = 0.0f, rect_min_y = 0.0f, rect_max_x = 0.0f, rect_max_y = 0.0f;
    float center_x = 0.0f, center_y = 0.0f, radius = 0.0f;
    float half_width = 0.5f;
    float soft = 0.0f;               // softness band in pixels, faded inward
    std::vector<float> half_widths;  // per point when the pressure varies; else empty
};

// The picture's larger side measures this many plate units.
inline constexpr float kPlateUnits = 800.0f;

PixelPoint MapToPixels(const PictureMapping& mapping, float u, float v);

// Where a text block of `width` x `height` meant to start at (left, top)
// stands so that it lies on the picture with `margin` to spare on every side
// (room for its outline): moved back from the edge it would run off (a note
// typed by the right edge ends there instead of being cut), from the
// picture's left or top when it is larger than the picture. The viewer and
// every export lay text out by it, so they agree.
PixelPoint TextBlockOnPicture(const PictureMapping& mapping, float left, float top, float width, float height,
                              float margin);

// Each line's top-left of a text drawing anchored at `anchor`, its lines
// `line_sizes` (width, height) stacked top down: the block stands left of the
// anchor by its alignment (0 left, 1 centred, 2 right, 3 justified, drawn
// centred), is kept on the picture as above, and each line takes the same
// alignment within the block. `block`, when given, receives the block's box.
// The viewer and every export place lines by it, so an aligned text lands on
// the same pixels in both.
std::vector<PixelPoint> AlignedTextLineStarts(const PictureMapping& mapping, PixelPoint anchor,
                                              const std::vector<PixelPoint>& line_sizes, int32_t alignment,
                                              float margin, PixelBox* block = nullptr);

// How wide a text drawing's lines may run before they wrap: the room its
// alignment leaves between the anchor and the picture's edges, so a long
// text stays where it was placed, but never under half the picture (a note
// by an edge is moved back rather than made a column of letters) nor over
// the whole of it, both less `margin` on each side.
float TextWrapWidth(const PictureMapping& mapping, float anchor_x, int32_t alignment, float margin);

// The margin a text of `font_size` pixels keeps from the picture's edges:
// twice its outline's offset, so the outline and a last letter's overhang
// stay on the picture.
float TextEdgeMargin(float font_size);
// The inverse: a target pixel as picture fractions (flips undone, then the turn).
StrokePoint MapToPicture(const PictureMapping& mapping, float x, float y);
// A screen point as fractions of the picture's box, flips undone, before any
// quarter turn; 0.5 across a box of no width (or height); not clamped.
PixelPoint PictureFractionOfPoint(float x, float y, float left, float top, float width, float height, bool flip_h,
                                  bool flip_v);
// The stroke's width in target pixels, never below one pixel.
float StrokeWidthPixels(float size, float w, float h);
// The arrow head's length: 60 pixels on a 1080-line picture, kept within 1.5
// to 2.5 stroke widths.
float ArrowHeadLength(float stroke_width, float picture_height);

// Flattens the quadratic piece a-b-c (a already in `out`) into points about
// `spacing` apart and wherever it turns; `direction` carries the last chord
// from piece to piece. `params`, when given, receives each point's t.
void FlattenQuadraticPiece(std::vector<PixelPoint>& out, PixelPoint a, PixelPoint b, PixelPoint c, float spacing,
                           PixelPoint& direction, std::vector<float>* params);

// The polyline smoothed through midpoints and resampled; starts and ends on
// the first and last input points. Pressures follow when both lists are given
// and `pressures` has one value per point.
std::vector<PixelPoint> SmoothStrokePath(const std::vector<PixelPoint>& points, float spacing,
                                         const std::vector<float>* pressures = nullptr,
                                         std::vector<float>* out_pressures = nullptr);

StrokeMesh BuildStrokeMesh(const Stroke& stroke, const PictureMapping& mapping);
// The mesh built at origin (0, 0) and moved to the mapping's origin.
StrokeMesh BuildPlacedStrokeMesh(const Stroke& stroke, const PictureMapping& mapping);
PixelBox StrokeMeshBounds(const StrokeMesh& mesh);
// Quick bounds without the mesh; false for a stroke with nothing to draw.
bool StrokePixelBounds(const Stroke& stroke, const PictureMapping& mapping, PixelBox& box);
