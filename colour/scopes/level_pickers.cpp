/*
 * Turns one clicked pixel into grade values and words the reasons why a picker or auto levels
 * cannot run. ApplyLevelPicker grades the pixel with the reference grade, stopping just before the
 * stage the picker sets, then writes one result to every target grade and switches that stage on.
 * The refusal functions test their facts in a fixed order and return the first sentence that
 * applies.
 */
#include "colour/scopes/level_pickers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "colour/grade_cpu.h"
#include "model/grade_param_table.h"

namespace {

// The pixel is measured ahead of the stage being set; a later stop would count the present Levels
// or gains into their own new value.
constexpr int kLastStageBeforeLevels = 3;  // input space to exposure
constexpr int kLastStageBeforeGain = 1;    // input space and white balance
// Gains are a luminance divided by a channel, so channels at or below this floor are refused
// before the division.
constexpr float kNeutralFloor = 0.000001f;

float PickerLuma(const GradeRgb& p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

std::string Formatted(const char* format, float a, float b = 0.0f, float c = 0.0f) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<double>(a), static_cast<double>(b), static_cast<double>(c));
    return text;
}

// A target that is neither kA nor kB passes both tests and changes both grades.
void ForEachTargetGrade(GradingTarget target, GradingParams& a, GradingParams& b, auto&& change) {
    if (target != GradingTarget::kB) change(a);
    if (target != GradingTarget::kA) change(b);
}

bool GreyPicker(const GradeRgb& p, const GradingParams& reference, GradingTarget target, GradingParams& a,
                GradingParams& b, std::string& message) {
    const char* refusal = "Gray picker: that pixel has a black or negative channel, no gain makes it neutral";
    for (const float c : p)
        if (!std::isfinite(c) || !(c > kNeutralFloor)) {
            message = refusal;
            return false;
        }
    // The luminance is taken with the present gains applied, so picking again keeps the brightness
    // the multiplier already gives.
    const float y =
        0.2126f * p[0] * reference.rgb[0] + 0.7152f * p[1] * reference.rgb[1] + 0.0722f * p[2] * reference.rgb[2];
    if (!std::isfinite(y) || !(y > kNeutralFloor)) {
        message = refusal;
        return false;
    }
    std::array<float, 3> gains{};
    // With gains of 1, a pixel of 0.4, 0.5, 0.25 has luminance 0.461 and gets gains of about
    // 1.152, 0.921 and 1.843, which bring each channel to 0.461. A channel that would need more
    // than 10 stops there and stays short of neutral.
    for (size_t c = 0; c < 3; ++c) gains[c] = std::clamp(y / p[c], 0.0f, 10.0f);
    ForEachTargetGrade(target, a, b, [&](GradingParams& grade) {
        // Relies on the green and blue gain ids following the red one directly.
        for (int32_t c = 0; c < 3; ++c) grade.SetValueAt(kParamGainR + c, gains[static_cast<size_t>(c)]);
        grade.stages_off &= ~kStageRgbGain;
    });
    message = Formatted("Gray picker: RGB Multiplier %.3f, %.3f, %.3f", ClampGradeParam(kParamGainR, gains[0]),
                        ClampGradeParam(kParamGainG, gains[1]), ClampGradeParam(kParamGainB, gains[2]));
    return true;
}

}  // namespace

const char* LevelPickerName(int32_t kind) {
    switch (kind) {
        case kPickerBlack: return "black";
        case kPickerGrey: return "grey";
        case kPickerWhite: return "white";
        default: return "";
    }
}

nlohmann::json PickerToJson(int32_t kind) {
    const char* name = LevelPickerName(kind);
    return *name != '\0' ? nlohmann::json(name) : nlohmann::json(nullptr);
}

bool ApplyLevelPicker(int32_t kind, const float rgb[3], GradingTarget target, GradingParams& grade_a,
                      GradingParams& grade_b, std::string& message) {
    if (kind < kPickerBlack || kind > kPickerWhite) return false;
    const GradingParams reference = target == GradingTarget::kB ? grade_b : grade_a;
    const GradeRgb pixel{rgb[0], rgb[1], rgb[2]};
    if (kind == kPickerGrey)
        return GreyPicker(ApplyColorGradingToPixel(pixel, reference, kFirstGradeStage, kLastStageBeforeGain), reference,
                          target, grade_a, grade_b, message);
    float y = PickerLuma(ApplyColorGradingToPixel(pixel, reference, kFirstGradeStage, kLastStageBeforeLevels));
    const bool black = kind == kPickerBlack;
    // A luminance that is NaN or infinite falls back to the end of the range that the picker sets.
    if (!std::isfinite(y)) y = black ? 0.0f : 1.0f;
    const int32_t id = black ? kParamInBlack : kParamInWhite;
    // Keeps the two inputs at least 0.001 apart, within 0 to 1: with Input White at 0.8, a black
    // pick of 0.9 becomes 0.799.
    const float value = black ? std::max(0.0f, std::min(y, std::min(reference.in_white, 1.0f) - 0.001f))
                              : std::min(1.0f, std::max(y, std::max(reference.in_black, 0.0f) + 0.001f));
    ForEachTargetGrade(target, grade_a, grade_b, [&](GradingParams& grade) {
        grade.SetValueAt(id, value);
        grade.stages_off &= ~kStageLevels;
    });
    message = Formatted(black ? "Black picker: Input Black %.3f" : "White picker: Input White %.3f",
                        ClampGradeParam(id, value));
    return true;
}

std::string PickerRefusal(const PickerFacts& facts) {
    if (!facts.has_rows) return "Load a clip first: a picker reads the pixel you click";
    if (facts.target == GradingTarget::kB && !facts.b_has_source) return "Load a clip on track B first";
    return {};
}

std::string AutoLevelsRefusal(const AutoLevelsFacts& facts) {
    if (facts.before_applies) return "Turn Before / after off first: Auto reads the picture as graded";
    const bool target_b = facts.target == GradingTarget::kB;
    // While comparing, the screen must show the target track alone; a wipe (1) is refused for
    // either one. A target of both grades counts as A here.
    if (facts.compare_on && facts.ab_view != (target_b ? 2 : 0))
        return target_b ? "Auto reads the picture on screen: show track B alone"
                        : "Auto reads the picture on screen: show track A alone";
    if (facts.histogram_measured) return {};
    return "Auto reads the scopes' histogram: no picture measured yet";
}
