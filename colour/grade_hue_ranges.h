#pragma once
// The six hue ranges and the global lightness of a grade on the processor:
// the same maths and constants as the viewer program's hue-range stage
// (kHueRangeGlsl). Pure; any thread.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "colour/grade_colour_spaces.h"
#include "colour/grade_json.h"
#include "model/hue_ranges.h"

// Every range (0, 1, 0) and the global lightness 0; a NaN is never neutral.
bool HueRangesAreNeutral(const HueRanges& ranges);

// Towards black for l < 0, towards white (or the brightest channel above 1)
// for l > 0.
GradeRgb HueRangeLightness(const GradeRgb& rgb, float l);

// The value after the ranges; unchanged when the ranges are neutral.
GradeRgb ApplyHueRanges(const GradeRgb& rgb, const HueRanges& ranges);

inline float ClampRangeHue(float x) { return ClampHueRangeValue(HueRangeProperty::kHue, x); }
inline float ClampRangeSaturation(float x) { return ClampHueRangeValue(HueRangeProperty::kSaturation, x); }
inline float ClampRangeLightness(float x) { return ClampHueRangeValue(HueRangeProperty::kLightness, x); }

// "Reds" … "Magentas" for 0 to 5; empty for any other index.
std::string HueRangeLabel(int index);

// -1 "global", -2 "all", 0 "reds" … 5 "magentas"; empty for any other index.
std::string HueRangeName(int index);

// {"reds": {"hue", "saturation", "lightness"}, … , "lightness": global}.
nlohmann::json HueRangesToStateJson(const HueRanges& ranges);

// "Reds, Blues · L +0.20": the ranges that are not neutral and the global
// lightness when it is not 0; empty when all is neutral.
std::string HueRangesSummary(const HueRanges& ranges);
