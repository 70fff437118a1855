/*
 * Turns a grade's control points into monotone cubic splines and samples them into a table that
 * moves values on the ACEScct axis. BuildCurveLut runs each grid position through the master
 * spline and then through a channel spline, and stores the result minus the position.
 * CurveLut::Apply encodes a linear value, adds the interpolated difference and decodes; outside
 * the table it goes on with the end slopes, which must therefore come from the same splines.
 */
#include "colour/grade_curve_lut.h"

#include <algorithm>
#include <cmath>

#include "colour/grade_colour_spaces.h"

namespace {

constexpr int kLargestLutSize = 8192;

// Holds a count outside the allowed range to it, so the spline has at least one segment and its
// indexes stay inside the arrays.
int PointsInUse(const GradeCurve& curve) {
    return std::clamp(curve.count, GradeCurve::kMinPoints, GradeCurve::kMaxPoints);
}

// Hermite basis on the segment k at x, with h its width and t the position in it.
struct SegmentPlace {
    int k = 0;
    double h = 1.0;
    double t = 0.0;
};

SegmentPlace PlaceOnSegment(const CurveSpline& s, double x) {
    SegmentPlace place;
    place.k = FindCurveSegment(s, x);
    place.h = s.x[place.k + 1] - s.x[place.k];
    place.t = place.h > 0.0 ? (x - s.x[place.k]) / place.h : 0.0;
    return place;
}

}  // namespace

bool IsIdentityCurve(const GradeCurve& curve) {
    if (curve.count < GradeCurve::kMinPoints || curve.count > GradeCurve::kMaxPoints) return false;
    for (int i = 0; i < curve.count; ++i) {
        if (!(curve.points[i].x == curve.points[i].y)) return false;
    }
    return true;
}

bool CurvesAreIdentity(const GradeCurves& curves) {
    return std::all_of(curves.channels.begin(), curves.channels.end(), IsIdentityCurve);
}

CurveSpline BuildCurveSpline(const GradeCurve& curve) {
    CurveSpline s;
    s.n = PointsInUse(curve);
    s.identity = IsIdentityCurve(curve);
    for (int k = 0; k < s.n; ++k) {
        s.x[k] = curve.points[k].x;
        s.y[k] = curve.points[k].y;
    }
    std::array<double, GradeCurve::kMaxPoints> d{};
    for (int k = 0; k + 1 < s.n; ++k) {
        const double dx = s.x[k + 1] - s.x[k];
        d[k] = dx > 0.0 ? (s.y[k + 1] - s.y[k]) / dx : 0.0;
    }
    s.m[0] = d[0];
    s.m[s.n - 1] = d[s.n - 2];
    for (int k = 1; k + 1 < s.n; ++k) {
        // Where the slope changes sign or vanishes the tangent is flat, so a peak stays at its
        // point; otherwise it is the mean, 1.25 for slopes 2 and 0.5.
        s.m[k] = d[k - 1] * d[k] <= 0.0 ? 0.0 : (d[k - 1] + d[k]) / 2.0;
    }
    // Fritsch-Carlson limiter: keeps each segment monotone, so no overshoot.
    for (int k = 0; k + 1 < s.n; ++k) {
        if (d[k] == 0.0) {
            s.m[k] = 0.0;
            s.m[k + 1] = 0.0;
            continue;
        }
        const double alpha = s.m[k] / d[k];
        const double beta = s.m[k + 1] / d[k];
        const double length = alpha * alpha + beta * beta;
        // Ratios 4 and 3 give length 25 and tau 0.6, so the tangents become 2.4 and 1.8 times the
        // slope. Tangents only ever shrink here, so a later segment cannot undo the limit of an
        // earlier one that shares a point.
        if (length > 9.0) {
            const double tau = 3.0 / std::sqrt(length);
            s.m[k] = tau * alpha * d[k];
            s.m[k + 1] = tau * beta * d[k];
        }
    }
    return s;
}

int FindCurveSegment(const CurveSpline& s, double x) {
    int k = 0;
    // The last point is left out, so k + 1 is a valid index even when x reaches the end.
    for (int i = 1; i + 1 < s.n; ++i) {
        if (s.x[i] <= x) ++k;
    }
    return k;
}

double EvalCurveSpline(const CurveSpline& s, double x) {
    if (s.identity) return x;
    if (x <= 0.0) return s.m[0] * x + s.y[0];
    if (x >= 1.0) return (x - 1.0) * s.m[s.n - 1] + s.y[s.n - 1];
    const SegmentPlace p = PlaceOnSegment(s, x);
    const double t = p.t;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double y0 = s.y[p.k];
    const double y1 = s.y[p.k + 1];
    const double value = (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * p.h * s.m[p.k] + (3 * t2 - 2 * t3) * y1 +
                         (t3 - t2) * p.h * s.m[p.k + 1];
    return std::clamp(value, std::min(y0, y1), std::max(y0, y1));
}

double CurveSlopeAt(const CurveSpline& s, double x) {
    if (s.identity) return 1.0;
    if (x <= 0.0) return s.m[0];
    if (x >= 1.0) return s.m[s.n - 1];
    const SegmentPlace p = PlaceOnSegment(s, x);
    if (p.h <= 0.0) return 0.0;
    const double t = p.t;
    const double t2 = t * t;
    // Derivative of the basis by t, divided by the width because t advances by 1 / h per unit of
    // x.
    return ((3 * t2 - 4 * t + 1) * p.h * s.m[p.k] + (6 * t2 - 6 * t) * s.y[p.k] + (6 * t - 6 * t2) * s.y[p.k + 1] +
            (3 * t2 - 2 * t) * p.h * s.m[p.k + 1]) /
           p.h;
}

CurveLut BuildCurveLut(const GradeCurves& curves, int size) {
    CurveLut lut;
    lut.size = std::clamp(size, 2, kLargestLutSize);
    // Size 5 gives 7 entries and a top of 6 / 4 = 1.5, so values above ACEScct 1 still get table
    // entries.
    lut.width = lut.size + lut.size / 2;  // N + ceil((N - 1) / 2)
    lut.top = static_cast<float>(static_cast<double>(lut.width - 1) / (lut.size - 1));
    lut.table.assign(static_cast<size_t>(lut.width) * 4, 0.0f);
    if (CurvesAreIdentity(curves)) return lut;

    lut.identity = false;
    const GradeCurve& master_curve = curves.channels[kCurveMaster];
    const bool master_identity = IsIdentityCurve(master_curve);
    for (int c = 0; c < 3; ++c) {
        // The master feeds all three channels, so a changed master sets every bit (mask 7).
        if (!master_identity || !IsIdentityCurve(curves.channels[kCurveRed + c])) lut.channel_mask |= 1 << c;
    }

    const CurveSpline master = BuildCurveSpline(master_curve);
    const CurveSpline channel[3] = {BuildCurveSpline(curves.channels[kCurveRed]),
                                    BuildCurveSpline(curves.channels[kCurveGreen]),
                                    BuildCurveSpline(curves.channels[kCurveBlue])};
    const double step = static_cast<double>(lut.size - 1);
    for (int i = 0; i < lut.width; ++i) {
        const double g = i / step;  // exactly 1 at N - 1 and exactly `top` at W - 1
        const double a = EvalCurveSpline(master, g);
        for (int c = 0; c < 3; ++c) {
            lut.table[static_cast<size_t>(i) * 4 + c] = static_cast<float>(EvalCurveSpline(channel[c], a) - g);
        }
    }

    const double low_master = master.identity ? 1.0 : master.m[0];
    const double high_master = master.identity ? 1.0 : master.m[master.n - 1];
    const double top = lut.top;
    for (int c = 0; c < 3; ++c) {
        // Chain rule: the slope of the master followed by the channel is the product of both, the
        // channel's taken at the master's output. Slopes 1.5 and 0.8 give 1.2.
        lut.low_slope[c] = static_cast<float>(low_master * CurveSlopeAt(channel[c], EvalCurveSpline(master, 0.0)));
        lut.high_slope[c] = static_cast<float>(high_master * CurveSlopeAt(channel[c], EvalCurveSpline(master, top)));
    }
    return lut;
}

float CurveLut::Apply(int channel, float x) const {
    if (channel < 0 || channel > 2 || (channel_mask & (1 << channel)) == 0 || !std::isfinite(x)) return x;
    float a = AcesCctEncode(x);
    // A table shorter than its entries (never built, or changed by hand) moves nothing.
    if (!identity && size > 1 && width > 1 && table.size() >= static_cast<size_t>(width) * 4) {
        const auto entry = [this, channel](int i) { return table[static_cast<size_t>(i) * 4 + channel]; };
        if (a < 0.0f) {
            // Equals the curve's output at 0 plus low_slope times a: with entry 0 and slope 1.2,
            // -0.1 becomes -0.12.
            a = a + entry(0) + (low_slope[channel] - 1.0f) * a;
        } else if (a > top) {
            a = a + entry(width - 1) + (high_slope[channel] - 1.0f) * (a - top);
        } else {
            const float t = a * static_cast<float>(size - 1);
            // Held to width - 2 so that entry(i + 1) exists when a is exactly top.
            const int i = std::min(static_cast<int>(t), width - 2);
            a = a + entry(i) + (entry(i + 1) - entry(i)) * (t - static_cast<float>(i));
        }
    }
    return AcesCctDecode(a);
}
