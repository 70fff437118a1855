/*
 * Rasterises a stroke into a float coverage mask and blends such a mask over an RGBA buffer.
 * RasterizeStrokeCoverage rejects strokes outside the clip, builds the placed mesh, sizes a mask
 * from its bounds, checks the cost and then stamps the mesh's parts. Each stamp gives StampBox a
 * box and a signed distance function, positive inside the shape, and StampBox turns distances into
 * coverage. Mask and target share one pixel grid, so the mask's x and y are offsets into the
 * target and may be negative.
 */
#include "review/annotations/stroke_coverage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/debug_log.h"
#include "viewer/small_display_helpers.h"

namespace {

constexpr int32_t kLongestMaskSide = 16384;
// Far enough outside any target to be clipped away, small enough to convert.
constexpr double kFarthestCoordinate = 1.0e8;

// Keeps later conversions to integers in range, since converting an oversized float to an integer
// is undefined.
double ClampCoordinate(float value) {
    return std::clamp(static_cast<double>(value), -kFarthestCoordinate, kFarthestCoordinate);
}

float CoverageOf(float distance, float soft) {
    const float t = std::clamp((distance + 0.5f) / std::max(soft, 1.0f), 0.0f, 1.0f);
    return (3.0f - 2.0f * t) * t * t;
}

// Visits every pixel of the box inside the mask, giving each centre's signed
// distance (positive inside) to the shape and keeping the larger coverage.
template <typename Distance>
void StampBox(CoverageMask& mask, double bx0, double by0, double bx1, double by1, float soft, Distance distance) {
    // The negated comparisons also turn away a box with NaN in it.
    if (mask.Empty() || !(bx0 <= bx1) || !(by0 <= by1)) return;
    const int64_t row0 = std::max<int64_t>(static_cast<int64_t>(std::floor(ClampCoordinate(by0))), mask.y);
    const int64_t row1 = std::min<int64_t>(static_cast<int64_t>(std::ceil(ClampCoordinate(by1))), mask.y + mask.h - 1);
    const int64_t col0 = std::max<int64_t>(static_cast<int64_t>(std::floor(ClampCoordinate(bx0))), mask.x);
    const int64_t col1 = std::min<int64_t>(static_cast<int64_t>(std::ceil(ClampCoordinate(bx1))), mask.x + mask.w - 1);
    for (int64_t row = row0; row <= row1; ++row) {
        float* line = mask.values.data() + (row - mask.y) * mask.w;
        for (int64_t col = col0; col <= col1; ++col) {
            // Sampled at the pixel's centre, hence the half.
            const float d = distance(PixelPoint{col + 0.5f, row + 0.5f});
            if (d <= -0.5f) continue;
            float& value = line[col - mask.x];
            // Taking the larger value instead of adding keeps joints and self-crossings of one
            // stroke from becoming denser than the rest.
            value = std::max(value, CoverageOf(d, soft));
        }
    }
}

float Cross(PixelPoint a, PixelPoint b, PixelPoint p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Positive on one side of the edge only, so the winding matters to callers. An edge without length
// answers far outside, so a minimum over edges covers nothing.
float EdgeDistance(PixelPoint a, PixelPoint b, PixelPoint p) {
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    return length > 0.0f ? Cross(a, b, p) / length : -1e9f;
}

// What stamping the mesh would cost in pixel visits, each stamp's box cut to
// the mask.
double StampedPixels(const StrokeMesh& mesh, const CoverageMask& mask) {
    const double w = mask.w, h = mask.h;
    // The extra 2 allows for rounding the box outward to whole pixels. A dot of radius 4 has r = 5
    // here and costs 12 x 12 = 144 visits.
    auto capped = [&](double area_w, double area_h) { return std::min(area_w + 2.0, w) * std::min(area_h + 2.0, h); };
    double total = 0.0;
    if (mesh.kind == MeshKind::kPath) {
        const bool own = mesh.half_widths.size() == mesh.points.size();
        for (std::size_t i = 0; i < mesh.points.size(); ++i) {
            // The first point is paired with itself, which adds one disc to the estimate and
            // covers a stroke of a single point.
            const PixelPoint a = mesh.points[i == 0 ? 0 : i - 1], b = mesh.points[i];
            const double r = (own ? mesh.half_widths[i] : mesh.half_width) + 1.0;
            total += capped(std::fabs(a.x - b.x) + 2.0 * r, std::fabs(a.y - b.y) + 2.0 * r);
            // Stops once the limit is passed, or the sum is NaN, so a long stroke is not summed to
            // its end.
            if (!(total <= kMaxStampedPixelsPerStroke)) break;
        }
        return total;
    }
    // Other kinds are estimated as one pass over the mask. A mask of 8192 x 8192 is exactly at the
    // limit and still drawn.
    return w * h;
}

void StampPath(CoverageMask& mask, const StrokeMesh& mesh) {
    const float r = mesh.half_width, soft = mesh.soft;
    const std::vector<PixelPoint>& p = mesh.points;
    // Without one half width per point the stroke has a constant width, and a lone point becomes a
    // disc.
    if (mesh.half_widths.size() != p.size() || p.empty()) {
        if (p.size() == 1) StampCapsule(mask, p[0], p[0], r, soft);
        for (std::size_t i = 1; i < p.size(); ++i) StampCapsule(mask, p[i - 1], p[i], r, soft);
        return;
    }
    const std::vector<float>& w = mesh.half_widths;
    // The soft band shrinks with the local width so its share of the stroke stays the same: half
    // width 10 with soft 5 becomes soft 2 where the half width is 4.
    auto scaled_soft = [&](float width) { return r > 0.0f ? soft * width / r : 0.0f; };
    if (p.size() == 1) StampCapsule(mask, p[0], p[0], w[0], scaled_soft(w[0]));
    for (std::size_t i = 1; i < p.size(); ++i)
        StrokeSegmentBounds(mask, p[i - 1], p[i], w[i - 1], w[i], scaled_soft((w[i - 1] + w[i]) * 0.5f));
}

bool OutsideClip(const PixelBox& box, const PixelRect& clip) {
    // The clip's far edges are exclusive, so a box starting exactly at clip.x1 is outside.
    return std::ceil(ClampCoordinate(box[2])) <= clip.x0 || std::ceil(ClampCoordinate(box[3])) <= clip.y0 ||
           std::floor(ClampCoordinate(box[0])) >= clip.x1 || std::floor(ClampCoordinate(box[1])) >= clip.y1;
}

}  // namespace

CoverageMask MakeCoverageMask(const PixelBox& box, const PixelRect& clip) {
    CoverageMask mask;
    // One infinite or NaN edge gives the empty mask, since it could not be turned into pixel
    // columns.
    for (float value : box)
        if (!std::isfinite(value)) return mask;
    int64_t x0 = static_cast<int64_t>(std::floor(ClampCoordinate(box[0])));
    int64_t y0 = static_cast<int64_t>(std::floor(ClampCoordinate(box[1])));
    int64_t x1 = static_cast<int64_t>(std::ceil(ClampCoordinate(box[2])));
    int64_t y1 = static_cast<int64_t>(std::ceil(ClampCoordinate(box[3])));
    // An empty clip means no cutting, not that nothing is visible.
    if (!clip.Empty()) {
        x0 = std::max<int64_t>(x0, clip.x0);
        y0 = std::max<int64_t>(y0, clip.y0);
        x1 = std::min<int64_t>(x1, clip.x1);
        y1 = std::min<int64_t>(y1, clip.y1);
    }
    // Applied after the clip, so the 16384 pixels are counted from the first visible column and
    // row; anything further right or down is dropped.
    x1 = std::min(x1, x0 + kLongestMaskSide);
    y1 = std::min(y1, y0 + kLongestMaskSide);
    if (x0 >= x1 || y0 >= y1) return mask;
    mask.x = static_cast<int32_t>(x0);
    mask.y = static_cast<int32_t>(y0);
    mask.w = static_cast<int32_t>(x1 - x0);
    mask.h = static_cast<int32_t>(y1 - y0);
    mask.values.assign(static_cast<std::size_t>(mask.w) * static_cast<std::size_t>(mask.h), 0.0f);
    return mask;
}

void StampCapsule(CoverageMask& mask, PixelPoint a, PixelPoint b, float radius, float soft) {
    // A pixel of margin around the radius is enough, as coverage ends half a pixel outside the
    // edge.
    StampBox(mask, std::min(a.x, b.x) - radius - 1.0, std::min(a.y, b.y) - radius - 1.0,
             std::max(a.x, b.x) + radius + 1.0, std::max(a.y, b.y) + radius + 1.0, soft, [&](PixelPoint p) {
                 return radius - PointSegmentDistance({p.x, p.y}, {a.x, a.y}, {b.x, b.y});
             });
}

float SegmentCoverageDistance(PixelPoint p, PixelPoint a, PixelPoint b, float radius_a, float radius_b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // Clamping to the ends gives the segment round caps, and the zero-length case avoids dividing
    // by zero.
    const float t = length2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    // For a = (0, 0), b = (10, 0) and radii 2 to 4, the point (5, 1) has t = 0.5, radius 3 and
    // distance 1, so the result is 2.
    return radius_a + (radius_b - radius_a) * t - std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

void StrokeSegmentBounds(CoverageMask& mask, PixelPoint a, PixelPoint b, float radius_a, float radius_b, float soft) {
    const float reach = std::max(radius_a, radius_b) + 1.0f;
    StampBox(mask, std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
             std::max(a.y, b.y) + reach, soft,
             [&](PixelPoint p) { return SegmentCoverageDistance(p, a, b, radius_a, radius_b); });
}

void StampRing(CoverageMask& mask, PixelPoint centre, float radius, float half_width, float soft) {
    const double reach = static_cast<double>(radius) + half_width + 1.0;
    // Measures how far the point is from the centre line of the ring: with radius 10 and half
    // width 2, a point 11 from the centre gives 1 and one 13 away gives -1.
    StampBox(mask, centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach, soft,
             [&](PixelPoint p) { return half_width - std::fabs(std::hypot(p.x - centre.x, p.y - centre.y) - radius); });
}

void StampTriangle(CoverageMask& mask, PixelPoint tip, PixelPoint left, PixelPoint right, float soft) {
    // Twice the signed area; its sign tells the winding of the three corners.
    const float turn = Cross(tip, left, right);
    if (std::fabs(turn) < 1e-6f) return;  // degenerate: covers nothing
    // EdgeDistance is positive inside for one winding only, so the other is swapped to match.
    if (turn < 0.0f) std::swap(left, right);
    const float min_x = std::min({tip.x, left.x, right.x}), max_x = std::max({tip.x, left.x, right.x});
    const float min_y = std::min({tip.y, left.y, right.y}), max_y = std::max({tip.y, left.y, right.y});
    StampBox(
        mask, std::floor(min_x - 1.0f), std::floor(min_y - 1.0f), std::ceil(max_x + 1.0f), std::ceil(max_y + 1.0f),
        soft, [&](PixelPoint p) {
            return std::min({EdgeDistance(tip, left, p), EdgeDistance(left, right, p), EdgeDistance(right, tip, p)});
        });
}

void StampRectangleBand(CoverageMask& mask, const PixelBox& rect, float r, float soft) {
    // Plain copies, not a structured binding: clang 14 cannot capture bindings in a lambda.
    const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
    StampBox(mask, x0 - r - 1.0, y0 - r - 1.0, x1 + r + 1.0, y1 + r + 1.0, soft, [&](PixelPoint p) {
        // The band is the rectangle grown by r minus the one shrunk by r: outer is positive within
        // the first, inner is positive outside the second. When a side is shorter than 2r the hole
        // closes and the shape fills in. Both tests are per axis, so corners are cut square.
        const float outer = std::min({p.x - (x0 - r), (x1 + r) - p.x, p.y - (y0 - r), (y1 + r) - p.y});
        const float inner = std::max({(x0 + r) - p.x, p.x - (x1 - r), (y0 + r) - p.y, p.y - (y1 - r)});
        return std::min(outer, inner);
    });
}

CoverageMask RasterizeStrokeCoverage(const Stroke& stroke, const PictureMapping& mapping, const PixelRect& clip) {
    if (!clip.Empty()) {
        PixelBox quick;
        // A cheap test on the stored points, done before the mesh so that strokes off screen cost
        // no smoothing.
        if (!StrokePixelBounds(stroke, mapping, quick) || OutsideClip(quick, clip)) return {};
    }
    const StrokeMesh mesh = BuildPlacedStrokeMesh(stroke, mapping);
    if (mesh.kind == MeshKind::kNothing) return {};
    const PixelBox bounds = StrokeMeshBounds(mesh);
    CoverageMask mask = MakeCoverageMask({bounds[0], bounds[1], bounds[2] + 1.0f, bounds[3] + 1.0f}, clip);
    if (mask.Empty()) return mask;
    // Written as a negation so that a NaN estimate is refused as well.
    if (!(StampedPixels(mesh, mask) <= kMaxStampedPixelsPerStroke)) {
        WriteInfoLog("[Paint] a drawing of " + std::to_string(stroke.points.size()) +
                     " points was left undrawn: it would cost more than " +
                     std::to_string(static_cast<int64_t>(kMaxStampedPixelsPerStroke)) + " pixel visits");
        return {};
    }
    const float r = mesh.half_width, soft = mesh.soft;
    switch (mesh.kind) {
        case MeshKind::kNothing: break;
        case MeshKind::kPath: StampPath(mask, mesh); break;
        case MeshKind::kArrow:
            // A very short arrow has no shaft points and is drawn as its head alone.
            if (mesh.points.size() == 2) StampCapsule(mask, mesh.points[0], mesh.points[1], r, soft);
            StampTriangle(mask, mesh.tip, mesh.head_left, mesh.head_right, soft);
            break;
        case MeshKind::kRectangle:
            StampRectangleBand(mask, {mesh.rect_min_x, mesh.rect_min_y, mesh.rect_max_x, mesh.rect_max_y}, r, soft);
            break;
        case MeshKind::kCircle: StampRing(mask, {mesh.center_x, mesh.center_y}, mesh.radius, r, soft); break;
    }
    return mask;
}

void CompositeCoverage(float* rgba, int32_t width, int32_t height, const CoverageMask& mask, float red, float green,
                       float blue, float opacity) {
    if (rgba == nullptr || mask.Empty()) return;
    // The overlap of mask and buffer is found once here, which keeps the index arithmetic below
    // inside both arrays.
    const int32_t row0 = std::max(mask.y, 0), row1 = std::min<int64_t>(static_cast<int64_t>(mask.y) + mask.h, height);
    const int32_t col0 = std::max(mask.x, 0), col1 = std::min<int64_t>(static_cast<int64_t>(mask.x) + mask.w, width);
    for (int32_t row = row0; row < row1; ++row) {
        for (int32_t col = col0; col < col1; ++col) {
            const float a =
                std::min(mask.values[static_cast<std::size_t>(row - mask.y) * mask.w + (col - mask.x)], 1.0f) * opacity;
            // Skips untouched pixels, and NaN too, before any blending.
            if (!(a > 0.0f)) continue;
            float* pixel = rgba + (static_cast<std::size_t>(row) * width + col) * 4;
            pixel[0] = (1.0f - a) * pixel[0] + a * red;
            pixel[1] = (1.0f - a) * pixel[1] + a * green;
            pixel[2] = (1.0f - a) * pixel[2] + a * blue;
            // Alpha accumulates towards 1: 0.5 with a = 0.5 becomes 0.75. The colour channels are
            // mixed by a alone, without regard to the alpha already there.
            pixel[3] = pixel[3] + (1.0f - pixel[3]) * a;
        }
    }
}
