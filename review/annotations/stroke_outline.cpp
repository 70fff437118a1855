/*
 * Selects drawings by testing sample points along their outlines, and turns screen outlines back
 * into drawing points. The rectangle and lasso queries differ only in the predicate they hand to
 * StrokesWhere, which samples each stroke through SampleStrokeOutline and collects the indices of
 * those with a sample inside. The sampling works in target pixels, so strokes are mapped first and
 * text boxes must already be in pixels. The last two functions go the other way, from pixels to
 * picture fractions.
 */
#include "review/annotations/stroke_outline.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr float kSampleSpacing = 2.0f;
constexpr float kPi = 3.14159265358979f;

// ceil(length / step) as an int, 1 to 4096; a count that is not a number
// or lies outside the int range gives 1.
int SegmentSampleCount(float length, float step) {
    // Checked as a double before the cast, because converting a value outside the int range is
    // undefined. A length of 5 with step 2 gives 3 samples; a length of 0 is raised to 1, so the
    // end point is still appended.
    const double count = std::ceil(static_cast<double>(length) / static_cast<double>(step));
    if (!std::isfinite(count) || count < static_cast<double>(std::numeric_limits<int>::min()) ||
        count > static_cast<double>(std::numeric_limits<int>::max()))
        return 1;
    return std::clamp(static_cast<int>(count), 1, 4096);
}

// The first corner is pushed here because AppendSegmentSamples leaves out its start; at the last
// step the modulo wraps to corner 0, so that corner appears at both ends of the loop.
void AppendClosed(std::vector<PixelPoint>& out, const std::vector<PixelPoint>& corners, float spacing) {
    if (corners.empty()) return;
    out.push_back(corners.front());
    for (std::size_t i = 1; i <= corners.size(); ++i)
        AppendSegmentSamples(out, corners[i - 1], corners[i % corners.size()], spacing);
}

}  // namespace

void AppendSegmentSamples(std::vector<PixelPoint>& out, PixelPoint a, PixelPoint b, float spacing) {
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const float step = spacing >= 0.5f ? spacing : 0.5f;  // a NaN spacing counts as 0.5 too
    const int count = SegmentSampleCount(length, step);
    for (int i = 1; i <= count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
}

namespace {

// Counts the edges crossed by a ray running right from `p`; an odd count means inside. In a square
// from (0, 0) to (10, 10), the point (4, 5) has only the edge at x = 10 to its right, so it flips
// once.
bool InsidePolygon(const std::vector<PixelPoint>& polygon, PixelPoint p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const PixelPoint& a = polygon[j];
        const PixelPoint& b = polygon[i];
        // Skips edges with both ends on the same side of the ray, horizontal ones included, so the
        // division below never meets a zero height. An end exactly at p.y counts as not above,
        // which keeps a corner shared by two edges from being counted twice.
        if ((a.y > p.y) == (b.y > p.y)) continue;
        const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (p.x < x) inside = !inside;
    }
    return inside;
}

std::vector<int32_t> StrokesWhere(const std::vector<Stroke>& strokes, const PictureMapping& mapping,
                                  const std::vector<const PixelBox*>& text_boxes,
                                  const std::function<bool(PixelPoint)>& inside) {
    std::vector<int32_t> hit;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        // A text stroke without a box yields no samples and so can't be selected; other types
        // ignore the box.
        const PixelBox* box = i < text_boxes.size() ? text_boxes[i] : nullptr;
        const std::vector<PixelPoint> samples = SampleStrokeOutline(strokes[i], mapping, kSampleSpacing, box);
        // The result holds indices into `strokes`, ascending and without repeats; the search stops
        // at a stroke's first sample inside.
        if (std::any_of(samples.begin(), samples.end(), inside)) hit.push_back(static_cast<int32_t>(i));
    }
    return hit;
}

}  // namespace

std::vector<PixelPoint> SampleStrokeOutline(const Stroke& stroke, const PictureMapping& mapping, float spacing,
                                            const PixelBox* text_box) {
    std::vector<PixelPoint> out;
    if (stroke.points.empty()) return out;
    if (stroke.type == kStrokeText) {
        if (!text_box) return out;
        const PixelBox& b = *text_box;
        AppendClosed(out, {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}}, spacing);
        // The centre lets a selection drawn wholly within the box, touching none of its edges,
        // still catch the text.
        out.push_back({(b[0] + b[2]) * 0.5f, (b[1] + b[3]) * 0.5f});
        return out;
    }
    if (stroke.type == kStrokeBrush) {
        // Brush points are joined by straight segments without building a mesh, so the smoothed
        // path is not used here. A brush of one point gives that single sample.
        PixelPoint previous = MapToPixels(mapping, stroke.points.front().x, stroke.points.front().y);
        out.push_back(previous);
        for (std::size_t i = 1; i < stroke.points.size(); ++i) {
            const PixelPoint next = MapToPixels(mapping, stroke.points[i].x, stroke.points[i].y);
            AppendSegmentSamples(out, previous, next, spacing);
            previous = next;
        }
        return out;
    }
    const StrokeMesh mesh = BuildPlacedStrokeMesh(stroke, mapping);
    switch (mesh.kind) {
        case MeshKind::kArrow:
            if (mesh.points.size() == 2) {
                out.push_back(mesh.points[0]);
                AppendSegmentSamples(out, mesh.points[0], mesh.points[1], spacing);
            }
            // The head is sampled as a closed triangle even when the mesh has no two shaft ends.
            AppendClosed(out, {mesh.head_left, mesh.tip, mesh.head_right}, spacing);
            break;
        case MeshKind::kRectangle:
            AppendClosed(out,
                         {{mesh.rect_min_x, mesh.rect_min_y},
                          {mesh.rect_max_x, mesh.rect_min_y},
                          {mesh.rect_max_x, mesh.rect_max_y},
                          {mesh.rect_min_x, mesh.rect_max_y}},
                         spacing);
            break;
        case MeshKind::kCircle: {
            const float around = 2.0f * kPi * mesh.radius / std::max(spacing, 0.5f);
            // A radius of 10 at spacing 2 gives 31.4, so 32 samples; the floor of 12 keeps a tiny
            // circle round. The loop stops before a full turn, so the first point is not repeated.
            const int n = std::clamp(static_cast<int>(std::ceil(around)), 12, 1024);
            for (int i = 0; i < n; ++i) {
                const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
                out.push_back(
                    {mesh.center_x + mesh.radius * std::cos(angle), mesh.center_y + mesh.radius * std::sin(angle)});
            }
            break;
        }
        default: break;
    }
    return out;
}

std::vector<int32_t> StrokesInRect(const std::vector<Stroke>& strokes, const PictureMapping& mapping,
                                   const std::vector<const PixelBox*>& text_boxes, const PixelBox& rect) {
    // Edges count as inside. `rect` must be ordered min before max, since swapped ends match no
    // point.
    return StrokesWhere(strokes, mapping, text_boxes, [&rect](PixelPoint p) {
        return p.x >= rect[0] && p.x <= rect[2] && p.y >= rect[1] && p.y <= rect[3];
    });
}

std::vector<int32_t> StrokesInLasso(const std::vector<Stroke>& strokes, const PictureMapping& mapping,
                                    const std::vector<const PixelBox*>& text_boxes,
                                    const std::vector<PixelPoint>& polygon) {
    if (polygon.size() < 3) return {};
    // Starts inverted so that the first corner replaces all four values. The box then rejects far
    // samples cheaply before the walk over every polygon edge.
    PixelBox bounds{1e30f, 1e30f, -1e30f, -1e30f};
    for (const PixelPoint& p : polygon)
        bounds = {std::min(bounds[0], p.x), std::min(bounds[1], p.y), std::max(bounds[2], p.x),
                  std::max(bounds[3], p.y)};
    return StrokesWhere(strokes, mapping, text_boxes, [&](PixelPoint p) {
        return p.x >= bounds[0] && p.x <= bounds[2] && p.y >= bounds[1] && p.y <= bounds[3] &&
               InsidePolygon(polygon, p);
    });
}

// With the picture at x = 100 and 400 wide, a point at 200 becomes u = 0.25, or 0.75 when flipped.
// Values are not clamped, so points off the picture fall outside 0..1.
void AppendOutlinePoint(const PictureMapping& mapping, std::vector<StrokePoint>& out, PixelPoint point) {
    // `> 0` is false for a size that is not a number as well.
    float u = mapping.w > 0.0f ? (point.x - mapping.x) / mapping.w : 0.0f;
    float v = mapping.h > 0.0f ? (point.y - mapping.y) / mapping.h : 0.0f;
    if (mapping.flip_x) u = 1.0f - u;
    if (mapping.flip_y) v = 1.0f - v;
    out.push_back({u, v, 1.0f});
}

std::vector<StrokePoint> PolygonToStrokePoints(const std::vector<PixelPoint>& corners, const PlateRect& mapping) {
    std::vector<StrokePoint> out;
    const size_t n = corners.size();
    if (n < 2) return out;
    const auto toward = [](PixelPoint from, PixelPoint to) {
        constexpr float kShare = 0.002f;
        return PixelPoint{from.x + (to.x - from.x) * kShare, from.y + (to.y - from.y) * kShare};
    };
    // Starting in the middle of an edge puts the path's two ends on a straight run, so corner 0 is
    // framed like the others.
    const PixelPoint start{(corners[0].x + corners[1].x) * 0.5f, (corners[0].y + corners[1].y) * 0.5f};
    out.reserve(3 * n + 2);
    AppendOutlinePoint(mapping, out, start);
    // Visits corners 1 to n - 1 and then 0, following on from the start between corners 0 and 1.
    // Three points per corner plus the start twice make the 3n + 2 reserved.
    for (size_t step = 1; step <= n; ++step) {
        const size_t i = step % n;
        const PixelPoint corner = corners[i];
        // For a corner at (100, 0) between (0, 0) and (100, 100), the frame is (99.8, 0) and (100,
        // 0.2), so smoothing through midpoints bends the path only within that short stretch.
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at corner 0.
        AppendOutlinePoint(mapping, out, toward(corner, corners[(i + n - 1) % n]));
        AppendOutlinePoint(mapping, out, corner);
        AppendOutlinePoint(mapping, out, toward(corner, corners[(i + 1) % n]));
    }
    AppendOutlinePoint(mapping, out, start);
    return out;
}
