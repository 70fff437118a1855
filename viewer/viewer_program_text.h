#pragma once
// The texts of the viewer program: its vertex stage, the fragment template
// (colour conversions, grade, CDL, masks, A/B, difference, clipping) and the
// curves stage that goes into it.
#include <string>
#include <string_view>

// The vertex stage: the interface library's image quads, positions through
// ProjMtx; attribute locations Position 0, UV 1, Color 2 are bound at link.
extern const std::string_view kViewerVertexGlsl;

// The fragment template. Holds the grade-constants marker, the curves marker
// and the hue-range marker (colour/grade_shader_text.h), each on a line of its own, and each of the
// four stage lines the OpenColorIO variant replaces and "void main()" once.
extern const std::string_view kViewerFragmentTemplate;

// The comment line of the template where the curves stage goes.
inline constexpr std::string_view kCurvesMarker = "// curves stage: ShaderWithCurves puts it here";

// The curves stage: CurveLUT and its uniforms, CurveLinToCct, CurveCctToLin,
// CurveTable, CurveChannel and ApplyCurves.
extern const std::string_view kCurveGlsl;

// A copy of the text with the curves marker replaced by kCurveGlsl;
// unchanged when there is no marker.
std::string ShaderWithCurves(std::string_view shader);

// The template with the grade's shared constants and both stages put in: the
// fragment text that is compiled.
std::string AssembleViewerFragmentText();
