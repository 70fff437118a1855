#pragma once
// The grade's three pickers: one pixel of the picture sets the Levels' Input
// Black (black picker) or Input White (white picker) from its luminance as it
// enters the Levels, or the RGB Multiplier (grey picker) so that the pixel
// becomes a neutral grey of the same luminance. Also the sentences that say
// why a picker or auto levels cannot run now. Plain arithmetic on the
// processor's grade; main thread.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "colour/grade_mirror.h"
#include "model/grading_params.h"

enum LevelPickerKind : int32_t { kPickerNone = -1, kPickerBlack = 0, kPickerGrey = 1, kPickerWhite = 2 };

// "black", "grey", "white", or null (empty) for none.
const char* LevelPickerName(int32_t kind);
// The armed picker as the panel's report gives it: its name, or null for none
// (and any value that is no picker).
nlohmann::json PickerToJson(int32_t kind);

// Writes the picker's result to the target's grade(s) (both with A+B); the
// reference grade is B's for B alone, else A's. True when a grade changed;
// `message` is set either way for kinds 0 to 2 and left alone otherwise.
bool ApplyLevelPicker(int32_t kind, const float rgb[3], GradingTarget target, GradingParams& grade_a,
                      GradingParams& grade_b, std::string& message);

struct PickerFacts {
    bool has_rows = false;
    GradingTarget target = GradingTarget::kA;
    bool b_has_source = false;
};
// Empty when a picker may be armed.
std::string PickerRefusal(const PickerFacts& facts);

struct AutoLevelsFacts {
    GradingTarget target = GradingTarget::kA;
    bool before_applies = false;  // Before / After is on at the Complete level
    bool compare_on = false;
    int32_t ab_view = 0;  // 0 A alone, 1 wipe, 2 B alone
    bool histogram_measured = false;
};
// Empty when automatic levels may run.
std::string AutoLevelsRefusal(const AutoLevelsFacts& facts);
