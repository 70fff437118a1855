/*
 * Holds the GLSL of the curve stage and joins the pieces of the fragment text. The table stores
 * differences from the identity, so a texel of 0 leaves a value alone: with CurveLutSize 5, x =
 * 0.3 gives t = 1.2 and adds 0.8 of texel 1 and 0.2 of texel 2. The index stops at CurveLutWidth -
 * 2 so that its right neighbour exists. The `on` argument has one bit per channel, so 5 shapes red
 * and blue only. The kCct constants are not declared in this text, which must therefore land below
 * their declarations.
 */
#include "viewer/viewer_program_text.h"

#include "colour/grade_shader_text.h"

// The curves work on the ACEScct axis: encode, add the table's residual
// (interpolated between exact texel fetches), decode. Outside the table the
// curve continues straight with its end slopes, so highlights above ACEScct's
// top are still shaped rather than clipped.
const std::string_view kCurveGlsl = R"glsl(// curves: residuals on the ACEScct axis, row 0 track A, row 1 track B
        uniform sampler2D CurveLUT;
        uniform int CurveLutSize;
        uniform int CurveLutWidth;
        uniform float CurveLutTop;
        uniform int CurvesOnA;
        uniform int CurvesOnB;
        uniform vec3 CurveLoSlopeA;
        uniform vec3 CurveHiSlopeA;
        uniform vec3 CurveLoSlopeB;
        uniform vec3 CurveHiSlopeB;

        float CurveLinToCct(float x)
        {
            return x <= kCctLinearBreak ? x * kCctSlope + kCctIntercept : (log2(x) + 9.72) / 17.52;
        }

        float CurveCctToLin(float c)
        {
            return c <= kCctCodeBreak ? (c - kCctIntercept) / kCctSlope : exp2(17.52 * c - 9.72);
        }

        float CurveTexel(int i, int channel, int row)
        {
            return texelFetch(CurveLUT, ivec2(i, row), 0)[channel];
        }

        float CurveTable(float x, int channel, int row, float lo, float hi)
        {
            if (x < 0.0) return x + CurveTexel(0, channel, row) + (lo - 1.0) * x;
            if (x > CurveLutTop) return x + CurveTexel(CurveLutWidth - 1, channel, row) + (hi - 1.0) * (x - CurveLutTop);
            if (!(x >= 0.0)) return x;
            float t = x * float(CurveLutSize - 1);
            int i = min(int(t), CurveLutWidth - 2);
            float f = t - float(i);
            return x + mix(CurveTexel(i, channel, row), CurveTexel(i + 1, channel, row), f);
        }

        float CurveChannel(float v, int channel, int row, int on, float lo, float hi)
        {
            if ((on & (1 << channel)) == 0 || isnan(v) || isinf(v)) return v;
            return CurveCctToLin(CurveTable(CurveLinToCct(v), channel, row, lo, hi));
        }

        vec3 ApplyCurves(vec3 rgb, int row, int on, vec3 lo, vec3 hi)
        {
            return vec3(CurveChannel(rgb.r, 0, row, on, lo.r, hi.r),
                        CurveChannel(rgb.g, 1, row, on, lo.g, hi.g),
                        CurveChannel(rgb.b, 2, row, on, lo.b, hi.b));
        })glsl";

// Replaces the first marker with the curve functions and leaves any further marker as it is. A
// text without the marker comes back unchanged, with no error, so a call to ApplyCurves in it
// would fail only when the shader is compiled.
std::string ShaderWithCurves(std::string_view shader) {
    const size_t marker = shader.find(kCurvesMarker);
    if (marker == std::string_view::npos) return std::string(shader);
    std::string out;
    out.reserve(shader.size() + kCurveGlsl.size());
    out.append(shader.substr(0, marker));
    out.append(kCurveGlsl);
    // Skips the marker itself. kCurveGlsl ends at its closing brace without a newline, so whatever
    // follows the marker continues on that same line.
    out.append(shader.substr(marker + kCurvesMarker.size()));
    return out;
}

// Runs from the inside out: grade constants, then curves, then hue ranges. Where each piece lands
// depends on its marker in the template, and these sit above GradeStages because GLSL wants a
// function declared before it is called. The text is built anew at each call and nothing is
// compiled here.
std::string AssembleViewerFragmentText() {
    return ShaderWithHueRanges(ShaderWithCurves(ShaderWithGradeConstants(kViewerFragmentTemplate)));
}
