#pragma once
// The viewer's copy of both tracks' curve tables as one texture (row 0 track
// A, row 1 track B), rebuilt only when the curves change, and the curve
// uniforms of the viewer program.
#include <cstdint>

#include "colour/grade_curve_lut.h"
#include "model/grade_curves.h"
#include "model/grading_params.h"

inline constexpr int kViewerCurveLutSize = 1024;
inline constexpr int kCurveTextureUnit = 3;

struct CurveTexture {
    uint32_t texture = 0;
    GradeCurves curves_a{};
    GradeCurves curves_b{};
    CurveLut lut_a;
    CurveLut lut_b;
    bool built = false;
    uint64_t changes = 0;  // counts the uploads

    // Rebuilds both tables and uploads them when the texture is missing or
    // either set of curves differs from the one it was built from. Leaves
    // texture unit 0 active.
    void Update(const GradeCurves& a, const GradeCurves& b);
};

// The viewer's one curve texture, made on the first draw; main thread only.
CurveTexture& ViewerCurveTexture();

// Brings the texture up to date with both grades' curves, sets CurveLUT (3),
// CurveLutSize, CurveLutWidth, CurveLutTop, CurvesOnA/B and the end slopes,
// binds the texture on unit 3 and leaves unit 0 active.
void SetViewportCurveUniforms(uint32_t program, CurveTexture& table, const GradingParams& grade_a,
                              const GradingParams& grade_b);
