#pragma once
// Edits of one grade curve as the curves editor makes them: finding, adding,
// moving and removing points, and the default curve. Every edit keeps the
// points in ascending x, the ends at x = 0 and x = 1, and neighbours at
// least kCurvePointGap apart. Pure; any thread.
#include <string>

#include "model/grade_curves.h"

inline constexpr float kCurvePointGap = 0.01f;

// The nearest point within the ellipse of half-axes rx, ry around (x, y), a
// later point winning a tie; -1 when none.
int FindCurvePointNear(const GradeCurve& curve, float x, float y, float rx, float ry);
// Removes an interior point; the end points stay.
bool RemoveCurvePoint(GradeCurve& curve, int index);
// Exactly (0, 0), (1, 1) with every other slot (0, 0).
bool IsDefaultCurve(const GradeCurve& curve);
void ResetCurve(GradeCurve& curve);
// A click on empty plot: inserts (x, y) when there is room, x lies in
// 0.01..0.99 and at least 0.01 from both neighbours. The new index, or -1.
int AddCurvePointAt(GradeCurve& curve, float x, float y);
// Moves a point: y into 0..1, an interior x between its neighbours (0.01
// short of each); the ends keep their x. A non-finite coordinate is left.
// True when the point moved.
bool MoveCurvePoint(GradeCurve& curve, int index, float x, float y);
// "ACEScct 0.413 (linear 0.180)".
std::string AcescctLabel(float code);
