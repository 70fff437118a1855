#pragma once
// The 21 scalar grade parameters by id, and the whole-record operations of a
// grade: clamping, neutral values, edits, reset, comparison, look copies and
// the grade clipboard. Every control, picker, report and command reads and
// writes a grade through this table, so ranges live in one place.
#include <array>
#include <cstdint>
#include <vector>

#include "model/grading_params.h"

struct GradeParamSpec {
    int32_t id = 0;     // equal to its position in the table
    int32_t stage = 0;  // the bit number of its stage in `stages_off`
    const char* key = "";
    const char* label = "";
    float min = 0.0f;
    float max = 0.0f;
    float drag_speed = 0.0f;  // value change per pixel of mouse drag
    float wheel_step = 0.0f;  // value change per wheel notch while hovered
    const char* format = "";
    bool integer = false;
};

inline constexpr int32_t kGradeParamCount = 21;

// Ids of the table, in table order (which is not the field order).
enum GradeParamId : int32_t {
    kParamInputSpace = 0,
    kParamWbTemp = 1,
    kParamWbTint = 2,
    kParamOffsetR = 3,
    kParamOffsetG = 4,
    kParamOffsetB = 5,
    kParamGainR = 6,
    kParamGainG = 7,
    kParamGainB = 8,
    kParamExposure = 9,
    kParamInBlack = 10,
    kParamInGamma = 11,
    kParamInWhite = 12,
    kParamOutBlack = 13,
    kParamOutWhite = 14,
    kParamBrightness = 15,
    kParamContrast = 16,
    kParamHue = 17,
    kParamSaturation = 18,
    kParamGamma = 19,
    kParamDisplaySpace = 20,
};

const std::array<GradeParamSpec, kGradeParamCount>& GradeParamTable();

// Not finite: the neutral value of the id. Then rounded (halves away from
// zero) for the integer rows and clamped to the row's range; an id outside
// 0..20 uses the nearest row.
float ClampGradeParam(int32_t id, float value);
// The neutral grade's value of the id; 0 outside 0..20.
float DefaultGradeParamValue(int32_t id);

struct GradeParamEdit {
    int32_t id = 0;
    float value = 0.0f;

    bool operator==(const GradeParamEdit&) const = default;
};

// What a set of panel controls writes to: the working grade they show, which
// changes at once, and the edits handed back for the real target(s).
struct GradeEditTarget {
    GradingParams& working;
    std::vector<GradeParamEdit>& edits;

    // Clamps; a value equal to the working one records nothing.
    void SetParam(int32_t id, float value);
};

// Each edit clamped and stored in list order; ids outside 0..20 are skipped.
void ApplyGradeParamEdits(GradingParams& grade, const std::vector<GradeParamEdit>& edits);

// The whole record becomes the neutral grade, channel view and spaces included.
void ResetGradeToNeutral(GradingParams& grade);

// True when any field but the channel view differs, compared as stored bits
// (0 and -0 differ, and so do unused curve slots).
bool GradeDiffers(const GradingParams& a, const GradingParams& b);

// The target takes the source's look and keeps its own channel view and spaces.
void ApplyGradeLook(const GradingParams& source, GradingParams& target);

// One copied grade; interface-thread state.
struct GradeClipboard {
    GradingParams grade{};
    bool full = false;
};

// Copies the whole grade (channel view and spaces included) and marks it full.
void CopyGrade(const GradingParams& grade, GradeClipboard& clipboard);
// Writes the clipboard into `target`, keeping only the target's channel view;
// false (and nothing written) while the clipboard is empty.
bool PasteGrade(const GradeClipboard& clipboard, GradingParams& target);

// The pixel aspect of a row's choice: 2 gives 1.33, 3 gives 1.5, 4 gives 2.0,
// 5 the custom value, anything else 1.0.
float PixelAspectOfIndex(int32_t index, float custom_value);
