/*
 * Converts between picture fractions and target pixels, and turns stored strokes into meshes ready
 * to draw. BuildPlacedStrokeMesh builds the mesh with the picture at the origin and then moves it
 * into place; brush paths go through SmoothStrokePath, which joins quadratic pieces flattened by
 * FlattenQuadraticPiece. StrokeMeshBounds measures a finished mesh, while StrokePixelBounds
 * estimates an area from the stored points alone. The functions at the end lay out text lines on
 * the picture. No state is kept between calls; the flattening direction is handed from piece to
 * piece by the caller.
 */
#include "review/annotations/stroke_geometry.h"

#include <algorithm>
#include <cmath>

#include "ui/overlay_geometry.h"

namespace {

PixelPoint Mid(PixelPoint a, PixelPoint b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }
float PointDistance(PixelPoint a, PixelPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

PixelPoint Quadratic(PixelPoint a, PixelPoint b, PixelPoint c, float t) {
    const float u = 1.0f - t;
    return {u * u * a.x + 2.0f * u * t * b.x + t * t * c.x, u * u * a.y + 2.0f * u * t * b.y + t * t * c.y};
}

float QuadraticValue(float a, float b, float c, float t) {
    const float u = 1.0f - t;
    return u * u * a + 2.0f * u * t * b + t * t * c;
}

// Pixels per plate unit, with a floor of 0.05 that takes effect when the longer side is under 40
// pixels.
float PlateScale(float w, float h) { return std::max(std::max(w, h) / kPlateUnits, 0.05f); }

void Widen(PixelBox& box, PixelPoint p, float margin) {
    box[0] = std::min(box[0], p.x - margin);
    box[1] = std::min(box[1], p.y - margin);
    box[2] = std::max(box[2], p.x + margin);
    box[3] = std::max(box[3], p.y + margin);
}

// Smooths and resamples a brush path, with per-point half widths when the
// pressure varies.
void BuildPathMesh(const Stroke& stroke, const PictureMapping& mapping, float scale, StrokeMesh& mesh) {
    std::vector<PixelPoint> mapped;
    std::vector<float> pressures;
    bool full_pressure = true;
    mapped.reserve(stroke.points.size());
    for (const StrokePoint& point : stroke.points) {
        mapped.push_back(MapToPixels(mapping, point.x, point.y));
        pressures.push_back(point.pressure);
        if (point.pressure != 1.0f) full_pressure = false;
    }
    // A quarter of the half width, but at least half a pixel: half width 10 gives points up to
    // about 2.5 pixels apart.
    const float spacing = std::max(mesh.half_width * 0.25f, 0.5f);
    mesh.kind = MeshKind::kPath;
    // Leaves half_widths empty, which tells the rasteriser to use the one half width for the whole
    // path.
    if (full_pressure) {
        mesh.points = SmoothStrokePath(mapped, spacing);
        return;
    }
    std::vector<float> out_pressures;
    mesh.points = SmoothStrokePath(mapped, spacing, &pressures, &out_pressures);
    mesh.half_widths.reserve(out_pressures.size());
    // Each width is held to at least one pixel, the same floor StrokeWidthPixels applies to
    // constant strokes.
    for (float pressure : out_pressures)
        mesh.half_widths.push_back(std::max(scale * pressure * stroke.size, 1.0f) * 0.5f);
}

void BuildArrowMesh(const Stroke& stroke, const PictureMapping& mapping, float width, StrokeMesh& mesh) {
    const PixelPoint start = MapToPixels(mapping, stroke.points.front().x, stroke.points.front().y);
    const PixelPoint tip = MapToPixels(mapping, stroke.points.back().x, stroke.points.back().y);
    const float angle = std::atan2(tip.y - start.y, tip.x - start.x);
    const float head = ArrowHeadLength(width, mapping.h);
    mesh.tip = tip;
    // The head's sides leave the tip 0.5 radians either side of the shaft. For a rightward arrow
    // with its tip at (100, 50) and head 20, the back corners are about (82.4, 59.6) and (82.4,
    // 40.4).
    mesh.head_left = {tip.x - head * std::cos(angle - 0.5f), tip.y - head * std::sin(angle - 0.5f)};
    mesh.head_right = {tip.x - head * std::cos(angle + 0.5f), tip.y - head * std::sin(angle + 0.5f)};
    // The shaft stops a width short of the tip so its round cap stays inside the head.
    if (PointDistance(start, tip) > width)
        mesh.points = {start, {tip.x - width * std::cos(angle), tip.y - width * std::sin(angle)}};
    mesh.kind = MeshKind::kArrow;
}

void BuildShapeMesh(const Stroke& stroke, const PictureMapping& mapping, StrokeMesh& mesh) {
    const PixelPoint a = MapToPixels(mapping, stroke.points.front().x, stroke.points.front().y);
    const PixelPoint b = MapToPixels(mapping, stroke.points.back().x, stroke.points.back().y);
    // The first and last points are opposite ends of a diameter for a circle, and opposite corners
    // for a rectangle.
    if (stroke.shape_type != 0) {
        mesh.center_x = (a.x + b.x) * 0.5f;
        mesh.center_y = (a.y + b.y) * 0.5f;
        mesh.radius = PointDistance(a, b) * 0.5f;
        mesh.kind = MeshKind::kCircle;
        return;
    }
    // Sorted because the user may have dragged in any direction.
    mesh.rect_min_x = std::min(a.x, b.x);
    mesh.rect_min_y = std::min(a.y, b.y);
    mesh.rect_max_x = std::max(a.x, b.x);
    mesh.rect_max_y = std::max(a.y, b.y);
    mesh.kind = MeshKind::kRectangle;
}

void MovePoint(PixelPoint& point, float dx, float dy) {
    point.x += dx;
    point.y += dy;
}

}  // namespace

PixelPoint MapToPixels(const PictureMapping& mapping, float u, float v) {
    // The picture is turned first, then the turned picture is flipped.
    float a = u, b = v;
    // The mask wraps the quarter turns, so 4 acts as 0 and -1 as 3. With rotation 1 the picture's
    // top-left corner lands at the top right; mapping.w and mapping.h are therefore the sides of
    // the picture after turning.
    switch (mapping.rotation & 3) {
        case 1: a = 1.0f - v, b = u; break;
        case 2: a = 1.0f - u, b = 1.0f - v; break;
        case 3: a = v, b = 1.0f - u; break;
        default: break;
    }
    return {(mapping.flip_x ? 1.0f - a : a) * mapping.w + mapping.x,
            (mapping.flip_y ? 1.0f - b : b) * mapping.h + mapping.y};
}

PixelPoint PictureFractionOfPoint(float x, float y, float left, float top, float width, float height, bool flip_h,
                                  bool flip_v) {
    // A picture without size has no fractions, so its middle is returned instead of dividing by
    // zero.
    float u = width > 0.0f ? (x - left) / width : 0.5f;
    float v = height > 0.0f ? (y - top) / height : 0.5f;
    if (flip_h) u = 1.0f - u;
    if (flip_v) v = 1.0f - v;
    return {u, v};
}

// Undoes MapToPixels in reverse order: flips first, then the turn. For rotation 1 the forward step
// is a = 1 - v, b = u, hence u = b and v = 1 - a. The pressure is set to full, as a position
// carries none.
StrokePoint MapToPicture(const PictureMapping& mapping, float x, float y) {
    const PixelPoint fraction =
        PictureFractionOfPoint(x, y, mapping.x, mapping.y, mapping.w, mapping.h, mapping.flip_x, mapping.flip_y);
    const float a = fraction.x, b = fraction.y;
    switch (mapping.rotation & 3) {
        case 1: return {b, 1.0f - a, 1.0f};
        case 2: return {1.0f - a, 1.0f - b, 1.0f};
        case 3: return {1.0f - b, a, 1.0f};
        default: return {a, b, 1.0f};
    }
}

// Size 20 on a picture 1600 wide gives 40 pixels; size 1 on one 400 wide would give 0.5 and is
// raised to 1.
float StrokeWidthPixels(float size, float w, float h) { return std::max(PlateScale(w, h) * size, 1.0f); }

float ArrowHeadLength(float stroke_width, float picture_height) {
    const float fixed =
        std::isfinite(picture_height) && picture_height > 0.0f ? picture_height * 60.0f / 1080.0f : 0.0f;
    // Between 1.5 and 2.5 stroke widths, aiming at the height's share. At height 1080 the aim is
    // 60: width 20 gives 50, width 30 gives 60 and width 50 gives 75. An unusable height falls
    // back to 1.5 widths.
    return std::max(1.5f * stroke_width, std::min(2.5f * stroke_width, fixed));
}

// Walks the curve in fine steps and keeps a point where the spacing would be exceeded or the path
// has turned enough. The start a is not written, so the caller must already hold it. The direction
// of the last kept chord is read on entry and updated on return, which lets the next piece judge
// its first turn.
void FlattenQuadraticPiece(std::vector<PixelPoint>& out, PixelPoint a, PixelPoint b, PixelPoint c, float spacing,
                           PixelPoint& direction, std::vector<float>* params) {
    spacing = std::max(spacing, 0.05f);
    const double length = PointDistance(a, b) + PointDistance(b, c);
    // Steps are an eighth of the spacing, measured along the control polygon, which is at least as
    // long as the curve. Length 10 with spacing 2 gives 40 steps; the limits bound the work for
    // tiny and huge pieces.
    const int n = static_cast<int>(std::clamp(std::ceil(length / (spacing * 0.125)), 2.0, 8192.0));
    PixelPoint anchor = a, previous = a, pending = a;
    int pending_index = 0;
    float accumulated = 0.0f;
    for (int i = 1; i <= n; ++i) {
        // The last step uses c itself, so rounding cannot leave a gap to the next piece.
        const PixelPoint q = i == n ? c : Quadratic(a, b, c, static_cast<float>(i) / n);
        const float d = PointDistance(q, previous);
        if (d == 0.0f) continue;
        bool emit = accumulated + d > spacing;
        if (!emit && (direction.x != 0.0f || direction.y != 0.0f) && (q.x != anchor.x || q.y != anchor.y)) {
            const float cx = q.x - anchor.x, cy = q.y - anchor.y;
            // The signed angle between the last kept chord and the line from the anchor to q;
            // above 0.07 radians, about 4 degrees, a point is needed to keep the bend smooth.
            const float turn = std::atan2(direction.x * cy - direction.y * cx, direction.x * cx + direction.y * cy);
            emit = std::fabs(turn) > 0.07f;
        }
        // The point kept is the previous step, the last one that still met both limits. With
        // nothing accumulated it would be the anchor again, hence the second test.
        if (emit && accumulated > 0.0f) {
            out.push_back(pending);
            if (params) params->push_back(static_cast<float>(pending_index) / n);
            direction = {pending.x - anchor.x, pending.y - anchor.y};
            anchor = pending;
            accumulated = 0.0f;
        }
        accumulated += d;
        previous = q;
        pending = q;
        pending_index = i;
    }
    // The end is written in every case, even for a piece without length, so each call adds at
    // least one point.
    out.push_back(c);
    if (params) params->push_back(1.0f);
    direction = {c.x - anchor.x, c.y - anchor.y};
}

// Runs through the midpoints between samples, using each inner sample as a control point. For A,
// B, C that is a line from A to mid(A, B), a curve to mid(B, C) bent towards B, and a line to C.
// Neighbouring pieces share a tangent where they meet, so the path has no corners there.
std::vector<PixelPoint> SmoothStrokePath(const std::vector<PixelPoint>& points, float spacing,
                                         const std::vector<float>* pressures, std::vector<float>* out_pressures) {
    const bool with_pressure = pressures && out_pressures && pressures->size() == points.size();
    std::vector<PixelPoint> kept;
    std::vector<float> kept_pressure;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Near-duplicates are dropped, keeping the first and its pressure, because they would give
        // pieces without a direction.
        if (!kept.empty() && PointDistance(points[i], kept.back()) <= 0.001f) continue;
        kept.push_back(points[i]);
        kept_pressure.push_back(with_pressure ? (*pressures)[i] : 1.0f);
    }
    // Set before the early return, so the pressures match the points even when there are too few
    // to smooth.
    if (with_pressure) *out_pressures = kept_pressure;
    if (kept.size() < 3) return kept;

    const std::size_t n = kept.size();
    std::vector<PixelPoint> result{kept[0]};
    // Starts over with the first point; each piece then adds one pressure for every point it adds.
    if (with_pressure) *out_pressures = {kept_pressure[0]};
    PixelPoint direction{0.0f, 0.0f};
    std::vector<float> params;
    auto piece = [&](PixelPoint a, PixelPoint b, PixelPoint c, float pa, float pb, float pc) {
        const std::size_t before = result.size();
        params.clear();
        FlattenQuadraticPiece(result, a, b, c, spacing, direction, with_pressure ? &params : nullptr);
        if (!with_pressure) return;
        // params holds where on this piece each new point lies, counted from the piece's first
        // addition, so pressure follows the same curve as position.
        for (std::size_t i = before; i < result.size(); ++i)
            out_pressures->push_back(QuadraticValue(pa, pb, pc, params[i - before]));
    };
    const auto& q = kept_pressure;
    auto r = [&](std::size_t i, std::size_t j) { return (q[i] + q[j]) * 0.5f; };
    const PixelPoint m01 = Mid(kept[0], kept[1]);
    // The control point lies on the line between the ends, so this piece is straight; the last
    // piece below is built the same way.
    piece(kept[0], Mid(kept[0], m01), m01, q[0], (q[0] + r(0, 1)) * 0.5f, r(0, 1));
    for (std::size_t i = 1; i + 1 < n; ++i)
        piece(Mid(kept[i - 1], kept[i]), kept[i], Mid(kept[i], kept[i + 1]), r(i - 1, i), q[i], r(i, i + 1));
    const PixelPoint mlast = Mid(kept[n - 2], kept[n - 1]);
    piece(mlast, Mid(mlast, kept[n - 1]), kept[n - 1], r(n - 2, n - 1), (r(n - 2, n - 1) + q[n - 1]) * 0.5f, q[n - 1]);
    return result;
}

StrokeMesh BuildStrokeMesh(const Stroke& stroke, const PictureMapping& mapping) {
    StrokeMesh mesh;
    if (stroke.points.empty() || stroke.type == kStrokeText) return mesh;
    const float width = StrokeWidthPixels(stroke.size, mapping.w, mapping.h);
    mesh.half_width = width * 0.5f;
    // Feather is limited to 0..1 and taken as a share of the half width: 0.5 with half width 10
    // gives a soft band of 5.
    mesh.soft = std::min(std::max(stroke.feather, 0.0f), 1.0f) * std::max(mesh.half_width, 0.0f);
    // Arrows and shapes need two ends; with a single point the mesh comes back without geometry,
    // while a brush dot is still built.
    const bool two_points = stroke.points.size() >= 2;
    if (stroke.type == kStrokeBrush) BuildPathMesh(stroke, mapping, PlateScale(mapping.w, mapping.h), mesh);
    else if (stroke.type == kStrokeArrow && two_points)
        BuildArrowMesh(stroke, mapping, width, mesh);
    else if (stroke.type == kStrokeShape && two_points)
        BuildShapeMesh(stroke, mapping, mesh);
    return mesh;
}

// Building at the origin makes the resampled points independent of where the picture lies, so
// panning moves a stroke without reshaping it through rounding.
StrokeMesh BuildPlacedStrokeMesh(const Stroke& stroke, const PictureMapping& mapping) {
    PictureMapping at_origin = mapping;
    at_origin.x = 0.0f;
    at_origin.y = 0.0f;
    StrokeMesh mesh = BuildStrokeMesh(stroke, at_origin);
    const float dx = mapping.x, dy = mapping.y;
    if (dx == 0.0f && dy == 0.0f) return mesh;
    for (PixelPoint& point : mesh.points) MovePoint(point, dx, dy);
    // Moved for every kind of mesh; readers look only at the fields their kind uses.
    MovePoint(mesh.tip, dx, dy);
    MovePoint(mesh.head_left, dx, dy);
    MovePoint(mesh.head_right, dx, dy);
    mesh.rect_min_x += dx;
    mesh.rect_max_x += dx;
    mesh.rect_min_y += dy;
    mesh.rect_max_y += dy;
    mesh.center_x += dx;
    mesh.center_y += dy;
    return mesh;
}

PixelBox StrokeMeshBounds(const StrokeMesh& mesh) {
    // Starts inside out so that the first Widen sets all four edges.
    PixelBox box{1e30f, 1e30f, -1e30f, -1e30f};
    const float margin = mesh.half_width + 1.0f;
    switch (mesh.kind) {
        case MeshKind::kNothing: return {0.0f, 0.0f, 0.0f, 0.0f};
        case MeshKind::kPath:
            for (const PixelPoint& point : mesh.points) Widen(box, point, margin);
            break;
        case MeshKind::kArrow:
            for (const PixelPoint& point : mesh.points) Widen(box, point, margin);
            // The head is a filled triangle without a line width, so a pixel for antialiasing is
            // enough.
            for (PixelPoint corner : {mesh.tip, mesh.head_left, mesh.head_right}) Widen(box, corner, 1.0f);
            break;
        case MeshKind::kRectangle:
            Widen(box, {mesh.rect_min_x, mesh.rect_min_y}, margin);
            Widen(box, {mesh.rect_max_x, mesh.rect_max_y}, margin);
            break;
        case MeshKind::kCircle: Widen(box, {mesh.center_x, mesh.center_y}, mesh.radius + margin); break;
    }
    return box;
}

// Needs no smoothing: the curve's control points are the samples and their midpoints, so the
// smoothed path stays within the box of the samples. False means there is nothing to draw, and box
// is then left as it was.
bool StrokePixelBounds(const Stroke& stroke, const PictureMapping& mapping, PixelBox& box) {
    if (stroke.points.empty() || stroke.type == kStrokeText) return false;
    if (stroke.type != kStrokeBrush && stroke.points.size() < 2) return false;
    const float width = StrokeWidthPixels(stroke.size, mapping.w, mapping.h);
    float margin = width * 0.5f + 3.0f;
    box = {1e30f, 1e30f, -1e30f, -1e30f};
    if (stroke.type == kStrokeBrush) {
        for (const StrokePoint& point : stroke.points) Widen(box, MapToPixels(mapping, point.x, point.y), 0.0f);
    } else {
        const PixelPoint a = MapToPixels(mapping, stroke.points.front().x, stroke.points.front().y);
        const PixelPoint b = MapToPixels(mapping, stroke.points.back().x, stroke.points.back().y);
        if (stroke.type == kStrokeShape && stroke.shape_type != 0) {
            // The circle's box comes from its centre and radius, since it reaches beyond the box
            // of its two end points.
            Widen(box, Mid(a, b), PointDistance(a, b) * 0.5f);
        } else {
            Widen(box, a, 0.0f);
            Widen(box, b, 0.0f);
        }
        // The back corners of the head can stick out further than half the stroke width.
        if (stroke.type == kStrokeArrow) margin = std::max(margin, ArrowHeadLength(width, mapping.h) + 3.0f);
    }
    box = {box[0] - margin, box[1] - margin, box[2] + margin, box[3] + margin};
    return true;
}

PixelBox GrowRect(const PixelBox& box, float d) { return {box[0] - d, box[1] - d, box[2] + d, box[3] + d}; }

PixelPoint TextBlockOnPicture(const PictureMapping& mapping, float left, float top, float width, float height,
                              float margin) {
    // Each axis is placed on its own. The block is grown by the margin on both sides for the
    // placement, and the margin is added back to give the start of the text itself.
    return {KeptInSpan(left - margin, width + 2.0f * margin, mapping.x, mapping.x + mapping.w) + margin,
            KeptInSpan(top - margin, height + 2.0f * margin, mapping.y, mapping.y + mapping.h) + margin};
}

namespace {

// How far left of the anchor a block of `width` starts, as a share of it.
float AlignmentShare(int32_t alignment) {
    if (alignment == 1 || alignment == 3) return 0.5f;
    return alignment == 2 ? 1.0f : 0.0f;
}

}  // namespace

// Treats the lines as one block, as wide as the widest and as high as their sum, places the block
// and then sets each line within it. Moving the block as a whole keeps the lines aligned with each
// other.
std::vector<PixelPoint> AlignedTextLineStarts(const PictureMapping& mapping, PixelPoint anchor,
                                              const std::vector<PixelPoint>& line_sizes, int32_t alignment,
                                              float margin, PixelBox* block) {
    float width = 0.0f, height = 0.0f;
    for (const PixelPoint& size : line_sizes) {
        width = std::max(width, size.x);
        height += size.y;
    }
    const float share = AlignmentShare(alignment);
    const PixelPoint at = TextBlockOnPicture(mapping, anchor.x - share * width, anchor.y, width, height, margin);
    if (block) *block = {at.x, at.y, at.x + width, at.y + height};
    std::vector<PixelPoint> starts;
    starts.reserve(line_sizes.size());
    float y = at.y;
    for (const PixelPoint& size : line_sizes) {
        // Shorter lines share out the spare width: for widths 100 and 60 the second starts 20
        // further right when centred and 40 when right-aligned.
        starts.push_back({at.x + share * (width - size.x), y});
        y += size.y;
    }
    return starts;
}

// Finds the widest block that fits both sides of the anchor. On a picture 1000 wide at x = 0 with
// margin 10 and centred text at 300, the left side allows 290 / 0.5 = 580 and the right 1380, so
// 580 is returned.
float TextWrapWidth(const PictureMapping& mapping, float anchor_x, int32_t alignment, float margin) {
    const float whole = std::max(0.0f, mapping.w - 2.0f * margin);
    const float share = AlignmentShare(alignment);
    float room = whole;
    // A share of 0 or 1 puts the whole block on one side of the anchor; the tests skip the other
    // side and so avoid a division by zero.
    if (share > 0.0f) room = std::min(room, (anchor_x - mapping.x - margin) / share);
    if (share < 1.0f) room = std::min(room, (mapping.x + mapping.w - margin - anchor_x) / (1.0f - share));
    // Near an edge the width does not fall below half the usable picture, so text is not squeezed
    // into a narrow column; such a block is wider than the room around its anchor.
    return std::clamp(room, 0.5f * whole, whole);
}

// Grows in whole steps with the font: size 32 gives 4, size 40 rounds 2.5 up to 3 and gives 6, and
// small sizes stay at 2.
float TextEdgeMargin(float font_size) { return 2.0f * std::max(1.0f, std::round(font_size / 16.0f)); }
