/*
 * Converts a grade to and from JSON, with curves also readable from plain text. Reading starts
 * from a default GradingParams and replaces just the fields whose value is usable, so a bad or
 * missing key costs only that field. Writing leaves out default curves, neutral range values and
 * an empty stage list, since a missing key leaves the default in place on reading. JSON pairs and
 * text both end in CurveFromPoints, which sorts, thins and checks the points. Curve and range keys
 * take a suffix, so several sets can share one object.
 */
#include "colour/grade_json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// The largest finite float, kept as a double so that a JSON number can be checked before it is
// narrowed.
constexpr double kLargestFloat = 3.4028234663852886e38;
constexpr float kInnerPointGap = 0.01f;
constexpr std::size_t kMostCurvePairs = 64;
// Bounds the input before thinning; it may exceed what a curve holds, since close points are
// dropped before the count is checked.
constexpr std::array<const char*, 4> kCurveKeys = {"curve_master", "curve_r", "curve_g", "curve_b"};
constexpr std::array<const char*, HueRanges::kRangeCount> kHueRangeNames = {"reds",  "yellows", "greens",
                                                                            "cyans", "blues",   "magentas"};
// SetHueRangeValueByKey works out range and property from a position in HueRangeKeys, so both must
// use this order and length.
constexpr std::array<std::pair<const char*, HueRangeProperty>, 3> kRangeProperties = {
    {{"hue", HueRangeProperty::kHue},
     {"saturation", HueRangeProperty::kSaturation},
     {"lightness", HueRangeProperty::kLightness}}};

bool IsUsableFloat(const json& value) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    // A value such as 1e39 is finite as a double but too large for a float, so it counts as
    // unusable.
    return std::isfinite(number) && std::fabs(number) <= kLargestFloat;
}

std::string RangeKey(const char* range, const char* property, std::string_view suffix) {
    return std::string("range_") + range + "_" + property + std::string(suffix);
}

// Returns a reference into the caller's range, used for both reading and writing, so the range
// must outlive it.
float& RangeField(HueRange& range, HueRangeProperty property) {
    switch (property) {
        case HueRangeProperty::kHue: return range.hue;
        case HueRangeProperty::kSaturation: return range.saturation;
        default: return range.lightness;
    }
}

float NeutralOf(HueRangeProperty property) { return property == HueRangeProperty::kSaturation ? 1.0f : 0.0f; }

std::vector<CurvePoint> FinitePointsClamped(std::vector<CurvePoint> points) {
    // Non-finite points go first, because a NaN would break the ordering that the sort depends on.
    std::erase_if(points, [](const CurvePoint& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
    for (CurvePoint& p : points) {
        p.x = std::clamp(p.x, 0.0f, 1.0f);
        p.y = std::clamp(p.y, 0.0f, 1.0f);
    }
    std::stable_sort(points.begin(), points.end(), [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
    return points;
}

// A JSON number as a curve coordinate. Clamped while still a double: a value
// beyond float range would otherwise turn infinite and be dropped, not clamped.
float CurveCoordinate(const json& number) { return static_cast<float>(std::clamp(number.get<double>(), 0.0, 1.0)); }

// Reads a whole decimal number; false when anything is left over.
bool ParseWholeFloat(std::string_view text, float& out) {
    // strtof consumes nothing from an empty text, which would pass the end test below as a
    // complete number.
    if (text.empty()) return false;
    // strtof needs a terminating zero, which a string_view does not promise. It also accepts "nan"
    // and "inf"; points holding those are dropped later by FinitePointsClamped.
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}

}  // namespace

float ReadJsonFloat(const json& object, const char* key, float fallback) {
    auto it = object.find(key);
    return it != object.end() && IsUsableFloat(*it) ? it->get<float>() : fallback;
}

int32_t ReadJsonInt(const json& object, const char* key, int32_t fallback) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return fallback;
    const double number = it->get<double>();
    // Checked before the cast, since converting an out-of-range double to an integer is undefined.
    if (!std::isfinite(number) || number < INT32_MIN || number > INT32_MAX) return fallback;
    // Fractions are cut towards zero, so 2.9 reads as 2 and -2.9 as -2.
    return it->is_number_float() ? static_cast<int32_t>(number) : static_cast<int32_t>(it->get<int64_t>());
}

void ReadJsonFloat3(const json& object, const char* key, std::array<float, 3>& values) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() != 3) return;
    for (std::size_t i = 0; i < 3; ++i) {
        // Each component stands alone: [1.2, null, 0.9] changes the first and third and keeps the
        // second.
        if (IsUsableFloat((*it)[i])) values[i] = (*it)[i].get<float>();
    }
}

json StagesOffToJson(int32_t stages_off) {
    json words = json::array();
    for (int bit = 0; bit < kGradeStageCount; ++bit) {
        if (stages_off & (1 << bit)) words.push_back(std::string(kGradeStageNames[bit]));
    }
    return words;
}

int32_t StagesOffFromJson(const json& value) {
    if (value.is_number_integer()) {
        // An unsigned number is masked while still 64 bits wide, because one above the int64 range
        // would otherwise turn negative and read as 0, as negative numbers do.
        const int64_t number = value.is_number_unsigned()
                                   ? static_cast<int64_t>(value.get<uint64_t>() & kGradeStageMask)
                                   : value.get<int64_t>();
        return number > 0 ? static_cast<int32_t>(number & kGradeStageMask) : 0;
    }
    if (!value.is_array()) return 0;
    int32_t bits = 0;
    for (const json& word : value) {
        if (!word.is_string()) continue;
        auto found = std::find(kGradeStageNames.begin(), kGradeStageNames.end(), word.get_ref<const std::string&>());
        // The position in kGradeStageNames is the bit number, so this mirrors StagesOffToJson;
        // unknown words add nothing.
        if (found != kGradeStageNames.end()) bits |= 1 << (found - kGradeStageNames.begin());
    }
    return bits;
}

int32_t ReadStagesOff(const json& object) {
    auto it = object.find("stages_off");
    return it == object.end() ? 0 : StagesOffFromJson(*it);
}

// Stricter than IsIdentityCurve: a curve with an extra point at (0.5, 0.5) changes no colour, yet
// it is stored so the point survives.
bool IsStoredIdentityCurve(const GradeCurve& curve) { return curve == GradeCurve{}; }

json CurveToJson(const GradeCurve& curve) {
    json pairs = json::array();
    const int count = std::clamp(curve.count, 0, GradeCurve::kMaxPoints);
    for (int i = 0; i < count; ++i) pairs.push_back({curve.points[i].x, curve.points[i].y});
    return pairs;
}

bool CurveFromPoints(std::vector<CurvePoint> points, GradeCurve& curve) {
    // Reset first, so a refused input leaves the default curve, which CurvesFromJson depends on
    // because it ignores the result.
    curve = GradeCurve{};
    points = FinitePointsClamped(std::move(points));
    // The ends are compared exactly, but after clamping and sorting: a first x of -0.2 has become
    // 0 and passes, while 0.001 is refused.
    if (points.size() < 2 || points.front().x != 0.0f || points.back().x != 1.0f) return false;
    std::vector<CurvePoint> kept{points.front()};
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // The gap is measured from the last point kept: x of 0, 0.3, 0.305, 1 keeps 0, 0.3 and 1.
        if (points[i].x >= kept.back().x + kInnerPointGap && points[i].x <= 1.0f - kInnerPointGap)
            kept.push_back(points[i]);
    }
    kept.push_back(points.back());
    if (kept.size() > static_cast<std::size_t>(GradeCurve::kMaxPoints)) return false;
    curve.count = static_cast<int32_t>(kept.size());
    curve.points = {};
    std::copy(kept.begin(), kept.end(), curve.points.begin());
    return true;
}

bool ReadCurvePointsJson(const json& value, GradeCurve& curve) {
    curve = GradeCurve{};
    if (!value.is_array() || value.size() < 2 || value.size() > kMostCurvePairs) return false;
    std::vector<CurvePoint> points;
    for (const json& pair : value) {
        // One malformed pair refuses the whole curve rather than dropping a point and changing its
        // shape.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number()) return false;
        points.push_back({CurveCoordinate(pair[0]), CurveCoordinate(pair[1])});
    }
    return CurveFromPoints(std::move(points), curve);
}

bool CurveFromText(std::string_view text, GradeCurve& curve) {
    curve = GradeCurve{};
    std::vector<CurvePoint> points;
    std::size_t start = 0;
    // With <= the empty part after a final ';' is read too, so "0:0;1:1;" and an empty text are
    // both refused, while "0:0;0.5:0.6;1:1" gives three points.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        const std::size_t colon = part.find(':');
        CurvePoint point;
        if (colon == std::string_view::npos || !ParseWholeFloat(part.substr(0, colon), point.x) ||
            !ParseWholeFloat(part.substr(colon + 1), point.y) || points.size() == kMostCurvePairs)
            return false;
        points.push_back(point);
        start = end + 1;
    }
    return CurveFromPoints(std::move(points), curve);
}

void CurvesToJson(json& object, const GradeCurves& curves, std::string_view suffix) {
    if (!object.is_object()) object = json::object();
    for (int channel = 0; channel < GradeCurves::kCurveCount; ++channel) {
        const std::string key = kCurveKeys[channel] + std::string(suffix);
        // Erasing matters when the object already holds a grade: an old curve under this key would
        // otherwise be read back.
        if (IsStoredIdentityCurve(curves.channels[channel])) object.erase(key);
        else
            object[key] = CurveToJson(curves.channels[channel]);
    }
}

GradeCurves CurvesFromJson(const json& object, std::string_view suffix) {
    GradeCurves curves;
    for (int channel = 0; channel < GradeCurves::kCurveCount; ++channel) {
        auto it = object.find(kCurveKeys[channel] + std::string(suffix));
        if (it != object.end()) ReadCurvePointsJson(*it, curves.channels[channel]);
    }
    return curves;
}

json CurvesToJsonByChannel(const GradeCurves& curves) {
    return {{"master", CurveToJson(curves.channels[kCurveMaster])},
            {"r", CurveToJson(curves.channels[kCurveRed])},
            {"g", CurveToJson(curves.channels[kCurveGreen])},
            {"b", CurveToJson(curves.channels[kCurveBlue])}};
}

// Limits a finite value and turns NaN or infinity into the property's neutral value: saturation 3
// becomes 2, NaN becomes 1.
float ClampHueRangeValue(HueRangeProperty property, float value) {
    float clamped = 0.0f;
    switch (property) {
        case HueRangeProperty::kHue: clamped = std::isfinite(value) ? std::clamp(value, -180.0f, 180.0f) : 0.0f; break;
        case HueRangeProperty::kSaturation:
            clamped = std::isfinite(value) ? std::clamp(value, 0.0f, 2.0f) : 1.0f;
            break;
        case HueRangeProperty::kLightness:
            clamped = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
            break;
    }
    return clamped == 0.0f ? 0.0f : clamped;  // no negative zero
}

void WriteHueRangeKey(json& object, const std::string& key, HueRangeProperty property, float value) {
    if (!object.is_object()) object = json::object();
    if (value != NeutralOf(property)) object[key] = value;  // a NaN is written too
    else
        object.erase(key);
}

// A missing or non-numeric key leaves value as it was, so the caller must pass in the default it
// wants.
void ReadHueRangeKey(const json& object, const std::string& key, HueRangeProperty property, float& value) {
    if (!object.is_object()) return;
    const auto it = object.find(key);
    if (it != object.end() && it->is_number()) value = ClampHueRangeValue(property, it->get<float>());
}

void WriteHueRangesJson(json& object, const HueRanges& ranges, std::string_view suffix) {
    if (!object.is_object()) object = json::object();
    for (int r = 0; r < HueRanges::kRangeCount; ++r) {
        // A copy, because RangeField hands out a writable reference and ranges is const.
        HueRange range = ranges.ranges[r];
        for (const auto& [name, property] : kRangeProperties)
            WriteHueRangeKey(object, RangeKey(kHueRangeNames[r], name, suffix), property, RangeField(range, property));
    }
    WriteHueRangeKey(object, "lightness" + std::string(suffix), HueRangeProperty::kLightness, ranges.lightness);
}

void ReadHueRangesJson(const json& object, HueRanges& ranges, std::string_view suffix) {
    for (int r = 0; r < HueRanges::kRangeCount; ++r) {
        for (const auto& [name, property] : kRangeProperties)
            ReadHueRangeKey(object, RangeKey(kHueRangeNames[r], name, suffix), property,
                            RangeField(ranges.ranges[r], property));
    }
    ReadHueRangeKey(object, "lightness" + std::string(suffix), HueRangeProperty::kLightness, ranges.lightness);
}

// Built once on first use: six ranges times three properties in range order, then lightness, 19
// keys without suffix.
const std::vector<std::string>& HueRangeKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list;
        for (const char* range : kHueRangeNames) {
            for (const auto& [name, property] : kRangeProperties) list.push_back(RangeKey(range, name, ""));
        }
        list.push_back("lightness");
        return list;
    }();
    return keys;
}

void SetHueRangeValueByKey(HueRanges& ranges, std::string_view key, float value, bool& matched) {
    // A flag already set makes the call do nothing, so one flag can run through several setters
    // and the first match wins.
    if (matched) return;
    const std::vector<std::string>& keys = HueRangeKeys();
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) return;
    const std::size_t index = static_cast<std::size_t>(found - keys.begin());
    matched = true;
    if (index + 1 == keys.size()) {  // the global "lightness", listed last
        ranges.lightness = ClampHueRangeValue(HueRangeProperty::kLightness, value);
        return;
    }
    // Position 10 gives 10 % 3 = 1, saturation, and 10 / 3 = 3, cyans: the key
    // range_cyans_saturation.
    const HueRangeProperty property = kRangeProperties[index % kRangeProperties.size()].second;
    RangeField(ranges.ranges[index / kRangeProperties.size()], property) = ClampHueRangeValue(property, value);
}

json GradeToJson(const GradingParams& g, bool look_form) {
    json out = {{"exposure", g.exposure},
                {"gamma", g.gamma},
                {"rgb", {g.rgb[0], g.rgb[1], g.rgb[2]}},
                {"brightness", g.brightness},
                {"contrast", g.contrast},
                {"in_black", g.in_black},
                {"in_white", g.in_white},
                {"in_gamma", g.in_gamma},
                {"out_black", g.out_black},
                {"out_white", g.out_white},
                {"hue", g.hue},
                {"saturation", g.saturation},
                {"white_balance_temp", g.white_balance_temp},
                {"white_balance_tint", g.white_balance_tint},
                {"offset", {g.offset[0], g.offset[1], g.offset[2]}}};
    // Written only when a known stage is off; ReadStagesOff takes a missing key as 0.
    if (g.stages_off & kGradeStageMask) out["stages_off"] = StagesOffToJson(g.stages_off);
    CurvesToJson(out, g.curves, "");
    WriteHueRangesJson(out, g.ranges, "");
    // The look form leaves out the mask and the two colour spaces; GradeFromJson then gives them
    // their defaults.
    if (!look_form) {
        out["mask"] = g.mask;
        out["input_space"] = g.input_space;
        out["display_space"] = g.display_space;
    }
    return out;
}

GradingParams GradeFromJson(const json& value) {
    GradingParams g;
    if (!value.is_object()) return g;
    const GradingParams neutral;
    g.exposure = ReadJsonFloat(value, "exposure", neutral.exposure);
    g.gamma = ReadJsonFloat(value, "gamma", neutral.gamma);
    // Reads in place, so components that are missing or unusable keep the default already in g.
    ReadJsonFloat3(value, "rgb", g.rgb);
    g.brightness = ReadJsonFloat(value, "brightness", neutral.brightness);
    g.contrast = ReadJsonFloat(value, "contrast", neutral.contrast);
    g.in_black = ReadJsonFloat(value, "in_black", neutral.in_black);
    g.in_white = ReadJsonFloat(value, "in_white", neutral.in_white);
    g.in_gamma = ReadJsonFloat(value, "in_gamma", neutral.in_gamma);
    g.out_black = ReadJsonFloat(value, "out_black", neutral.out_black);
    g.out_white = ReadJsonFloat(value, "out_white", neutral.out_white);
    g.hue = ReadJsonFloat(value, "hue", neutral.hue);
    g.saturation = ReadJsonFloat(value, "saturation", neutral.saturation);
    g.white_balance_temp = ReadJsonFloat(value, "white_balance_temp", neutral.white_balance_temp);
    g.white_balance_tint = ReadJsonFloat(value, "white_balance_tint", neutral.white_balance_tint);
    ReadJsonFloat3(value, "offset", g.offset);
    g.mask = ReadJsonInt(value, "mask", neutral.mask);
    g.input_space = ReadJsonInt(value, "input_space", neutral.input_space);
    g.display_space = ReadJsonInt(value, "display_space", neutral.display_space);
    g.stages_off = ReadStagesOff(value);
    g.curves = CurvesFromJson(value, "");
    ReadHueRangesJson(value, g.ranges, "");
    return g;
}
