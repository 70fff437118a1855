#pragma once
// The grade of a row, a track, an export job or a preset: plain data, copied as one block.
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "model/grade_curves.h"
#include "model/hue_ranges.h"

// Channel shown by `GradingParams::mask`.
enum GradeMask : int32_t {
    kMaskAll = 0,
    kMaskRed = 1,
    kMaskGreen = 2,
    kMaskBlue = 3,
    kMaskAlpha = 4,
    kMaskLuminance = 5,  // Rec. 709 weights
};

// Colour space a picture is read as; every code converts to linear ACEScg.
enum GradeInputSpace : int32_t {
    kInputLinearAcescg = 0,
    kInputSrgb = 1,
    kInputAces2065 = 2,
    kInputAdobeRgb = 3,
    kInputProPhotoRgb = 4,
    kInputLinearSrgb = 5,
    kInputArriLogC3 = 6,
    kInputArriLogC4 = 7,
};

// Colour space a picture is shown in, converted from linear ACEScg.
enum GradeDisplaySpace : int32_t {
    kDisplayLinearAcescg = 0,
    kDisplaySrgb = 1,
    kDisplayRec709 = 2,
    kDisplayDciP3 = 3,
    kDisplayRec2020 = 4,
    kDisplayP3 = 5,
    kDisplayAces1Sdr = 6,
    kDisplayAces2Sdr = 7,
};

// Bits of `GradingParams::stages_off`; the bit order is also the order the stages run in.
enum GradeStageBit : int32_t {
    kStageInputSpace = 1 << 0,
    kStageWhiteBalance = 1 << 1,
    kStageRgbGain = 1 << 2,
    kStageExposure = 1 << 3,
    kStageLevels = 1 << 4,
    kStageBrightnessContrast = 1 << 5,
    kStageHueSaturation = 1 << 6,  // also switches off the hue ranges
    kStageCurves = 1 << 7,
    kStageGamma = 1 << 8,
    kStageDisplayLut = 1 << 9,
};

inline constexpr int kGradeStageCount = 10;
inline constexpr int32_t kGradeStageMask = (1 << kGradeStageCount) - 1;

// The names under which a set of stages is written, by bit.
inline constexpr std::array<std::string_view, kGradeStageCount> kGradeStageNames = {
    "input_space",         "white_balance",  "rgb_gain", "exposure", "levels",
    "brightness_contrast", "hue_saturation", "curves",   "gamma",    "display_lut",
};

struct GradingParams {
    float exposure = 0.0f;  // stops
    float gamma = 1.0f;
    std::array<float, 3> rgb{1.0f, 1.0f, 1.0f};
    float brightness = 0.0f;
    float contrast = 1.0f;
    float in_black = 0.0f;
    float in_white = 1.0f;
    float in_gamma = 1.0f;
    float out_black = 0.0f;
    float out_white = 1.0f;
    float hue = 0.0f;
    float saturation = 1.0f;
    float white_balance_temp = 0.0f;
    float white_balance_tint = 0.0f;
    std::array<float, 3> offset{0.0f, 0.0f, 0.0f};
    int32_t mask = kMaskAll;
    int32_t input_space = kInputSrgb;
    int32_t display_space = kDisplaySrgb;
    int32_t stages_off = 0;
    GradeCurves curves{};
    HueRanges ranges{};

    // The field of a parameter id (model/grade_param_table.h) as a float; 0
    // for an id outside 0..20.
    float ValueAt(int32_t id) const;
    // Stores the value made legal by ClampGradeParam (nothing for an id
    // outside 0..20) and returns it.
    float SetValueAt(int32_t id, float value);

    // Member-wise and exact: a NaN anywhere makes two grades differ.
    bool operator==(const GradingParams&) const = default;
};

static_assert(std::is_trivially_copyable_v<GradingParams>, "a grade is copied and stored as one block");
