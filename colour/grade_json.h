#pragma once
// The JSON form of a grade, shared by playlist rows, the last session, colour
// presets, session messages and automation reports. Reading never fails: a
// missing or unusable key reads as the neutral value.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/grading_params.h"

// Full form (flag false) adds "mask", "input_space" and "display_space"; the
// look form (true) leaves them out.
nlohmann::json GradeToJson(const GradingParams& grade, bool look_form);
// The neutral grade when the value is not an object.
GradingParams GradeFromJson(const nlohmann::json& value);

// Key readers: a finite number within the type's range, else `fallback`.
float ReadJsonFloat(const nlohmann::json& object, const char* key, float fallback);
int32_t ReadJsonInt(const nlohmann::json& object, const char* key, int32_t fallback);
// An array of exactly three elements; each usable number replaces its own
// element of `values`.
void ReadJsonFloat3(const nlohmann::json& object, const char* key, std::array<float, 3>& values);

// "stages_off": the words of set bits 0-9 in bit order, and back (an integer
// above 0 from older files gives its low 10 bits).
nlohmann::json StagesOffToJson(int32_t stages_off);
int32_t StagesOffFromJson(const nlohmann::json& value);
int32_t ReadStagesOff(const nlohmann::json& object);

// Curves under "curve_master", "curve_r", "curve_g", "curve_b" + suffix; an
// identity curve has no key.
void CurvesToJson(nlohmann::json& object, const GradeCurves& curves, std::string_view suffix);
GradeCurves CurvesFromJson(const nlohmann::json& object, std::string_view suffix);
nlohmann::json CurveToJson(const GradeCurve& curve);
// False (and the identity) for any shape but 2 to 64 pairs of two numbers
// that CurveFromPoints makes into a curve.
bool ReadCurvePointsJson(const nlohmann::json& value, GradeCurve& curve);
// Finite points clamped to 0..1, sorted by x keeping the order of equal x,
// ends at x 0 and 1, inner points at least 0.01 past the last kept and at most
// 0.99, at most 16 kept, unused slots zero; false leaves the identity.
bool CurveFromPoints(std::vector<CurvePoint> points, GradeCurve& curve);
// "x:y;x:y…" as used by export options; false leaves the identity.
bool CurveFromText(std::string_view text, GradeCurve& curve);
// {"master", "r", "g", "b"}: every curve's points, identity or not.
nlohmann::json CurvesToJsonByChannel(const GradeCurves& curves);
// The stored identity: two points (0, 0) and (1, 1), every other slot zero.
// A curve with more points on the diagonal is written, so it reads back as drawn.
bool IsStoredIdentityCurve(const GradeCurve& curve);

// Hue ranges under "range_<name>_<property>" + suffix and "lightness" + suffix;
// only values that are not neutral are written, and the key of a neutral one
// is removed, so writing over an earlier grade leaves none of its ranges.
// A target that is not an object becomes an empty one first.
enum class HueRangeProperty { kHue, kSaturation, kLightness };
float ClampHueRangeValue(HueRangeProperty property, float value);
// One key: written unless neutral (then removed); read when it holds a
// number (clamped), else `value` is kept.
void WriteHueRangeKey(nlohmann::json& object, const std::string& key, HueRangeProperty property, float value);
void ReadHueRangeKey(const nlohmann::json& object, const std::string& key, HueRangeProperty property, float& value);
void WriteHueRangesJson(nlohmann::json& object, const HueRanges& ranges, std::string_view suffix);
void ReadHueRangesJson(const nlohmann::json& object, HueRanges& ranges, std::string_view suffix);
// The 19 key names, range by range (hue, saturation, lightness), then "lightness".
const std::vector<std::string>& HueRangeKeys();
// Key-by-key setting of hue ranges, as the export's grade options give them:
// "range_<name>_<property>" or "lightness" stores the clamped value and sets
// `matched`; nothing happens once `matched` is set or for any other key.
void SetHueRangeValueByKey(HueRanges& ranges, std::string_view key, float value, bool& matched);
