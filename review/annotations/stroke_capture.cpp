/*
 * Turns pointer samples into stored stroke points while a stroke is being drawn. Brush samples
 * pass through AppendStrokePoint, which keeps the newest sample raw and replaces the one before it
 * with a smoothed curve as soon as the next arrives. Straight segments and brush samples share one
 * CaptureState, whose count tells whether the point list is still the one last written. Smoothing
 * works in plate units and results are converted back to picture fractions before storage.
 */
#include "review/annotations/stroke_capture.h"

#include <algorithm>
#include <cmath>

#include "model/stroke_json.h"

namespace {

// The floor of 1 keeps the plate conversions from dividing by zero when a side is 0.
float LargerSide(float w, float h) { return std::max({w, h, 1.0f}); }

float PlateDistance(PixelPoint a, PixelPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Restarts the buffer from the stroke's last stored point, so a brush line continues from there;
// an empty stroke leaves nothing buffered.
void SeedCapture(const std::vector<StrokePoint>& points, CaptureState& state, float w, float h) {
    state.p0 = state.p1 = {0.0f, 0.0f};
    state.pr0 = state.pr1 = 1.0f;
    state.n = 0;
    if (points.empty()) return;
    state.p0 = ToPlatePoint(points.back().x, points.back().y, w, h);
    state.pr0 = points.back().pressure;
    state.n = 1;
}

// Replaces the raw previous sample by the quadratic piece from the midpoint
// before it to the midpoint after it, with the previous sample as control.
void SmoothPreviousSample(std::vector<StrokePoint>& points, const CaptureState& state, PixelPoint incoming_q, float pr,
                          float size, float w, float h) {
    const PixelPoint a{(state.p0.x + state.p1.x) * 0.5f, (state.p0.y + state.p1.y) * 0.5f};
    const PixelPoint b{(state.p1.x + incoming_q.x) * 0.5f, (state.p1.y + incoming_q.y) * 0.5f};
    const std::size_t count = points.size();
    PixelPoint before = ToPlatePoint(points[count - 2].x, points[count - 2].y, w, h);
    // Usually the last smoothed piece already ends at the midpoint a. The direction from that
    // point would be zero, so the point before it supplies the incoming direction.
    const float gap = PlateDistance(before, a);
    if (gap <= 0.001f && count >= 3) before = ToPlatePoint(points[count - 3].x, points[count - 3].y, w, h);
    PixelPoint direction{a.x - before.x, a.y - before.y};
    // Strokes at full pressure store exactly 1.0, which later lets the mesh builder take its
    // constant-width path.
    const bool varies = pr != 1.0f || state.pr0 != 1.0f || state.pr1 != 1.0f;
    const float pa = (state.pr0 + state.pr1) * 0.5f, pb = (state.pr1 + pr) * 0.5f;
    std::vector<PixelPoint> flat{a};
    std::vector<float> params{0.0f};
    // Spacing is an eighth of the brush size but at least half a plate unit: size 20 gives 2.5,
    // size 2 gives 0.5.
    FlattenQuadraticPiece(flat, a, state.p1, b, std::max(std::max(size, 0.5f) / 8.0f, 0.5f), direction,
                          varies ? &params : nullptr);
    // The raw sample is dropped and the curve takes its place. The midpoint a is added just when
    // the list does not already end there, and the loop skips flat[0] because that is a itself.
    points.pop_back();
    if (gap > 0.001f) points.push_back(FromPlatePoint(a, w, h, varies ? NormalizePressure(pa) : 1.0f));
    for (std::size_t i = 1; i < flat.size(); ++i) {
        float pressure = 1.0f;
        if (varies) {
            const float t = params[i], u = 1.0f - t;
            pressure = NormalizePressure(u * u * pa + 2.0f * u * t * state.pr1 + t * t * pb);
        }
        points.push_back(FromPlatePoint(flat[i], w, h, pressure));
    }
}

}  // namespace

// On a 1600 by 900 picture x = 1 maps to 800 and y = 1 to 450, so distances count alike on both
// axes. FromPlatePoint is the exact inverse and needs the same w and h.
PixelPoint ToPlatePoint(float x, float y, float w, float h) {
    const float m = LargerSide(w, h);
    return {x * kPlateUnits * std::max(1.0f, w) / m, y * kPlateUnits * std::max(1.0f, h) / m};
}

StrokePoint FromPlatePoint(PixelPoint plate, float w, float h, float pressure) {
    const float m = LargerSide(w, h);
    return {plate.x * m / (std::max(1.0f, w) * kPlateUnits), plate.y * m / (std::max(1.0f, h) * kPlateUnits), pressure};
}

bool MovedEnough(const StrokePoint& last, float x, float y, float w, float h) {
    // Compared as squares to avoid a root: 0.25 is half a pixel squared.
    const float dx = (x - last.x) * std::max(1.0f, w), dy = (y - last.y) * std::max(1.0f, h);
    return dx * dx + dy * dy >= 0.25f;
}

void ResetCaptureState(CaptureState& state) { state = CaptureState{}; }

void AppendStrokePoint(std::vector<StrokePoint>& points, CaptureState& state, float x, float y, float size, float w,
                       float h, float pressure) {
    const float pr = pressure < 0.0f ? 1.0f : NormalizePressure(pressure);
    // A count that differs means the list changed elsewhere, and n below 1 means a fresh stroke or
    // a straight segment just dragged; either way the buffered positions no longer apply.
    if (static_cast<int32_t>(points.size()) != state.count || state.n < 1) SeedCapture(points, state, w, h);
    const PixelPoint q = ToPlatePoint(x, y, w, h);
    // With samples A, B, C the first two are stored raw. When C arrives, B is replaced by the
    // curve from mid(A, B) to mid(B, C), and C is stored raw until the next sample.
    if (state.n == 2 && points.size() > 1) SmoothPreviousSample(points, state, q, pr, size, w, h);
    if (state.n == 2) {
        state.p0 = state.p1;
        state.pr0 = state.pr1;
        state.p1 = q;
        state.pr1 = pr;
    } else {
        (state.n == 0 ? state.p0 : state.p1) = q;
        (state.n == 0 ? state.pr0 : state.pr1) = pr;
        ++state.n;
    }
    points.push_back({x, y, pr});
    state.count = static_cast<int32_t>(points.size());
}

void UpdateShapeEndPoint(std::vector<StrokePoint>& points, CaptureState& state, float x, float y, float pressure) {
    const float pr = pressure < 0.0f ? 1.0f : NormalizePressure(pressure);
    // The first call adds the moving end and later calls overwrite it. Requiring more than one
    // point keeps the start fixed: on an empty stroke the first two calls both add a point.
    if (state.n == -1 && static_cast<int32_t>(points.size()) == state.count && points.size() > 1) {
        points.back() = {x, y, pr};
    } else {
        points.push_back({x, y, pr});
        state.n = -1;
    }
    state.count = static_cast<int32_t>(points.size());
}

StrokePoint ConstrainShapeEndPoint(int32_t kind, int32_t shape_type, const StrokePoint& first, float x, float y,
                                   float w, float h, bool shift) {
    const StrokePoint pointer{x, y, 1.0f};
    if (!shift || w <= 0.0f || h <= 0.0f) return pointer;
    // Constraints are worked out in displayed pixels, because equal fractions are unequal lengths
    // on a picture that is not square.
    const float dx = (x - first.x) * w, dy = (y - first.y) * h;
    if (kind == kStrokeShape && shape_type == 0) {
        // The longer side wins and each axis keeps its sign. On 200 by 100 pixels, a drag of (20,
        // 30) becomes (30, 30), stored as an offset of (0.15, 0.3).
        const float m = std::max(std::fabs(dx), std::fabs(dy));
        const float sx = dx < 0.0f ? -1.0f : 1.0f, sy = dy < 0.0f ? -1.0f : 1.0f;
        return {first.x + sx * m / w, first.y + sy * m / h, 1.0f};
    }
    if (kind == kStrokeArrow) {
        const float length = std::hypot(dx, dy);
        if (!(length > 0.0f)) return pointer;
        constexpr float kEighthTurn = 0.7853982f;
        // The angle is rounded to the nearest eighth of a turn while the length is kept, so the
        // end stays as far from the start as the pointer is.
        const float angle = std::round(std::atan2(dy, dx) / kEighthTurn) * kEighthTurn;
        return {first.x + std::cos(angle) * length / w, first.y + std::sin(angle) * length / h, 1.0f};
    }
    return pointer;
}

float PressureFromPen(float raw) {
    // This must come before the clamp, which would let a NaN through; such a reading counts as
    // full pressure.
    if (!std::isfinite(raw)) raw = 1.0f;
    raw = std::clamp(raw, 0.0f, 1.0f);
    // The curve runs from 0.1 at no pressure to 1 at full, lifting light touches: 0.5 gives about
    // 0.63.
    return NormalizePressure(0.1f + 0.9f * std::pow(raw, 0.75f));
}
