/*
 * Edits a curve's points in place, in a fixed array whose first count slots are in use. Adding and
 * removing shift the slots so that x stays ascending, and removing puts the freed slots back to
 * their default, because IsDefaultCurve compares the whole record. Refused edits return false or
 * -1 before anything is written.
 */
#include "colour/grade_curve_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "colour/grade_colour_spaces.h"

int FindCurvePointNear(const GradeCurve& curve, float x, float y, float rx, float ry) {
    const float ex = rx > 0.0f ? rx : 0.000001f;
    const float ey = ry > 0.0f ? ry : 0.000001f;
    int best = -1;
    // Distances are measured in half-axes, so 1 is the ellipse's edge: with rx 0.02, a point 0.01
    // to the side has d = 0.25. A point exactly on the edge still counts.
    float best_d = 1.0f;
    for (int i = 0; i < curve.count && i < GradeCurve::kMaxPoints; ++i) {
        const float dx = (curve.points[static_cast<size_t>(i)].x - x) / ex;
        const float dy = (curve.points[static_cast<size_t>(i)].y - y) / ey;
        const float d = dx * dx + dy * dy;
        if (d <= best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

bool RemoveCurvePoint(GradeCurve& curve, int index) {
    if (index < 1 || index > curve.count - 2) return false;
    for (int i = index; i + 1 < curve.count; ++i)
        curve.points[static_cast<size_t>(i)] = curve.points[static_cast<size_t>(i + 1)];
    --curve.count;
    for (int i = curve.count; i < GradeCurve::kMaxPoints; ++i) curve.points[static_cast<size_t>(i)] = {};
    return true;
}

bool IsDefaultCurve(const GradeCurve& curve) { return curve == GradeCurve{}; }

void ResetCurve(GradeCurve& curve) { curve = GradeCurve{}; }

int AddCurvePointAt(GradeCurve& curve, float x, float y) {
    if (curve.count >= GradeCurve::kMaxPoints || curve.count < GradeCurve::kMinPoints) return -1;
    if (!std::isfinite(x) || !std::isfinite(y) || x < kCurvePointGap || x > 1.0f - kCurvePointGap) return -1;
    // The search runs over interior slots only, so the new point lands after the first point and
    // no later than just before the last.
    int at = 1;
    while (at < curve.count - 1 && curve.points[static_cast<size_t>(at)].x < x) ++at;
    const float before = curve.points[static_cast<size_t>(at - 1)].x;
    const float after = curve.points[static_cast<size_t>(at)].x;
    if (x - before < kCurvePointGap || after - x < kCurvePointGap) return -1;
    for (int i = curve.count; i > at; --i)
        curve.points[static_cast<size_t>(i)] = curve.points[static_cast<size_t>(i - 1)];
    curve.points[static_cast<size_t>(at)] = {x, std::clamp(y, 0.0f, 1.0f)};
    ++curve.count;
    return at;
}

bool MoveCurvePoint(GradeCurve& curve, int index, float x, float y) {
    if (index < 0 || index >= curve.count) return false;
    CurvePoint& point = curve.points[static_cast<size_t>(index)];
    const CurvePoint was = point;
    if (std::isfinite(y)) point.y = std::clamp(y, 0.0f, 1.0f);
    const bool interior = index > 0 && index < curve.count - 1;
    if (interior && std::isfinite(x)) {
        const float low = curve.points[static_cast<size_t>(index - 1)].x + kCurvePointGap;
        const float high = curve.points[static_cast<size_t>(index + 1)].x - kCurvePointGap;
        // Neighbours less than two gaps apart make low exceed high, which std::clamp does not
        // allow; this form then settles on high.
        point.x = std::min(std::max(x, low), high);
    }
    // Compared after the limits are applied, so dragging against a limit reports no move.
    return !(point == was);
}

std::string AcescctLabel(float code) {
    char text[64];
    std::snprintf(text, sizeof(text), "ACEScct %.3f (linear %.3f)", static_cast<double>(code),
                  static_cast<double>(AcesCctDecode(code)));
    return text;
}
