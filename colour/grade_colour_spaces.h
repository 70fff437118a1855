#pragma once
// The processor's side of the built-in colour spaces: conversions of a value
// into linear ACEScg from the eight input spaces and out of it to the eight
// display spaces, the ACEScct pair, the ARRI decodings, the sign-keeping
// power and the HSV pair of the hue stage. The viewer program computes the
// same with the same constants (grade_constants.h). Pure; any thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/grade_constants.h"

using GradeRgb = std::array<float, 3>;

GradeRgb MultiplyRows(const GradeMatrix& m, const GradeRgb& v);

// x^p, and -((-x)^p) below 0.
float SignedPow(float x, float p);

float AcesCctEncode(float linear);
float AcesCctDecode(float code);

// ARRI LogC3 at EI 800 and ARRI LogC4, code value to linear.
float LogC3ToLinear(float code);
float LogC4ToLinear(float code);

// A value of a built-in input space (0..7) in linear ACEScg; any other index
// returns the value unchanged.
GradeRgb ToLinearAcescgCpu(const GradeRgb& rgb, int32_t input_space);
// Linear ACEScg in a built-in display space (1..7); 0 and any other index
// return the value unchanged.
GradeRgb FromLinearAcescgCpu(const GradeRgb& rgb, int32_t display_space);

// The branch-free HSV pair of the viewer program; hue in turns (0..1).
GradeRgb rgb2hsv(const GradeRgb& rgb);
GradeRgb HsvToRgb(const GradeRgb& hsv);

// The name at `index`, or "-" outside the list.
std::string SpaceNameAt(const std::vector<std::string>& names, int index);

// The constants above as GLSL declarations (sRGB_to_AP1 … AP1_to_Rec2020 as
// mat3 with rows as written, kLumaWeights, the ACEScct numbers, the hue-range
// centres and sector widths), each float printed so that it reads back as the
// same single-precision value.
std::string GradeConstantsGlsl();
