#pragma once
// A grade's four tone curves (master first, then red, green and blue) as a
// monotone spline each and, together, as one lookup table on the ACEScct axis.
// The viewer uploads the table as a texture; the CPU grade can use it directly.
#include <array>
#include <vector>

#include "model/grade_curves.h"

// One curve prepared for evaluation (Fritsch-Carlson monotone cubic Hermite).
struct CurveSpline {
    int n = 2;
    std::array<double, GradeCurve::kMaxPoints> x{};
    std::array<double, GradeCurve::kMaxPoints> y{};
    std::array<double, GradeCurve::kMaxPoints> m{};  // tangents
    bool identity = true;
};

// The four curves of one grade sampled into a table of residuals.
struct CurveLut {
    // Until BuildCurveLut fills it the record holds no table (N and W 0).
    int size = 0;                                       // N: entries over the curve's 0..1 (2..8192 once built)
    int width = 0;                                      // W: entries in all, N + ceil((N - 1) / 2)
    float top = 1.0f;                                   // ACEScct coordinate of the last entry, (W - 1) / (N - 1)
    std::vector<float> table;                           // W entries of (R, G, B, 0): curve output minus input
    std::array<float, 3> low_slope{1.0f, 1.0f, 1.0f};   // used below ACEScct 0
    std::array<float, 3> high_slope{1.0f, 1.0f, 1.0f};  // used above `top`
    int channel_mask = 0;                               // bit 0 red, 1 green, 2 blue: channels the curves change
    bool identity = true;                               // all four curves are identity curves; the table is zeros

    // The linear value x of a channel (0 R, 1 G, 2 B) after the curves: encoded
    // to ACEScct, moved by the table (straight with the end slopes outside it)
    // and decoded. Channels the curves leave alone, NaN and infinity pass.
    float Apply(int channel, float x) const;
};

// Every point in use lies on the diagonal and the count is 2 to 16.
bool IsIdentityCurve(const GradeCurve& curve);
bool CurvesAreIdentity(const GradeCurves& curves);

CurveSpline BuildCurveSpline(const GradeCurve& curve);
// The segment used for x: how many interior points lie at or below x.
int FindCurveSegment(const CurveSpline& spline, double x);
// The curve's value at x; straight continuations with the end tangents outside 0..1.
double EvalCurveSpline(const CurveSpline& spline, double x);
// The curve's derivative at x.
double CurveSlopeAt(const CurveSpline& spline, double x);

// Samples the curves into a table of `size` entries over 0..1 (clamped to
// 2..8192), continued to `top`; the master curve feeds each channel's curve.
CurveLut BuildCurveLut(const GradeCurves& curves, int size);
