/*
 * Gives each scalar of a grade an id by which it is read, clamped and written, and handles grades
 * as whole records. Two field lookups turn an id into a member, and the table supplies the range
 * that ClampGradeParam enforces before a value is stored. GradeEditTarget changes a working grade
 * and logs the clamped values, which ApplyGradeParamEdits can replay on another grade. Look copies
 * and pastes keep the target's mask, while a reset replaces it as well.
 */
#include "model/grade_param_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Field of each id, as a pointer to the float it lives in (null: an integer field).
template <typename Grade>
auto FloatField(Grade& g, int32_t id) -> decltype(&g.exposure) {
    switch (id) {
        case kParamWbTemp: return &g.white_balance_temp;
        case kParamWbTint: return &g.white_balance_tint;
        case kParamOffsetR: return &g.offset[0];
        case kParamOffsetG: return &g.offset[1];
        case kParamOffsetB: return &g.offset[2];
        case kParamGainR: return &g.rgb[0];
        case kParamGainG: return &g.rgb[1];
        case kParamGainB: return &g.rgb[2];
        case kParamExposure: return &g.exposure;
        case kParamInBlack: return &g.in_black;
        case kParamInGamma: return &g.in_gamma;
        case kParamInWhite: return &g.in_white;
        case kParamOutBlack: return &g.out_black;
        case kParamOutWhite: return &g.out_white;
        case kParamBrightness: return &g.brightness;
        case kParamContrast: return &g.contrast;
        case kParamHue: return &g.hue;
        case kParamSaturation: return &g.saturation;
        case kParamGamma: return &g.gamma;
        default: return nullptr;
    }
}

// Grade is deduced as const or not and the pointer type follows, so ValueAt gets a read-only
// pointer and StoreValue a writable one from the same code.
template <typename Grade>
auto IntegerField(Grade& g, int32_t id) -> decltype(&g.input_space) {
    if (id == kParamInputSpace) return &g.input_space;
    if (id == kParamDisplaySpace) return &g.display_space;
    return nullptr;
}

bool IsTableId(int32_t id) { return id >= 0 && id < kGradeParamCount; }

// Stores an already legal value.
void StoreValue(GradingParams& grade, int32_t id, float value) {
    // An id belongs to at most one of the two lookups; when both give null, nothing is stored.
    if (float* field = FloatField(grade, id)) {
        *field = value;
    } else if (int32_t* whole = IntegerField(grade, id)) {
        *whole = static_cast<int32_t>(value);
    }
}

}  // namespace

const std::array<GradeParamSpec, kGradeParamCount>& GradeParamTable() {
    // The rows must stay in id order, because ClampGradeParam uses the id as the index; a row out
    // of place would lend its range to another parameter.
    static const std::array<GradeParamSpec, kGradeParamCount> table{{
        {0, 0, "input_space", "Input Color Space", 0, 7, 1, 1, "%.0f", true},
        {1, 1, "wb_temp", "WB Temp", -1, 1, 0.005f, 0.01f, "%+.2f", false},
        {2, 1, "wb_tint", "WB Tint", -1, 1, 0.005f, 0.01f, "%+.2f", false},
        {3, 1, "offset_r", "Offset R", -0.5f, 0.5f, 0.002f, 0.01f, "%+.3f", false},
        {4, 1, "offset_g", "Offset G", -0.5f, 0.5f, 0.002f, 0.01f, "%+.3f", false},
        {5, 1, "offset_b", "Offset B", -0.5f, 0.5f, 0.002f, 0.01f, "%+.3f", false},
        {6, 2, "gain_r", "R", 0, 10, 0.01f, 0.05f, "%.2f", false},
        {7, 2, "gain_g", "G", 0, 10, 0.01f, 0.05f, "%.2f", false},
        {8, 2, "gain_b", "B", 0, 10, 0.01f, 0.05f, "%.2f", false},
        {9, 3, "exposure", "Exposure", -20, 20, 0.05f, 0.05f, "%+.2f", false},
        {10, 4, "in_black", "Input Black", 0, 1, 0.005f, 0.005f, "%.3f", false},
        {11, 4, "in_gamma", "Midtones (Gamma)", 0.1f, 10, 0.01f, 0.01f, "%.2f", false},
        {12, 4, "in_white", "Input White", 0, 1, 0.005f, 0.005f, "%.3f", false},
        {13, 4, "out_black", "Output Black", 0, 1, 0.005f, 0.005f, "%.3f", false},
        {14, 4, "out_white", "Output White", 0, 1, 0.005f, 0.005f, "%.3f", false},
        {15, 5, "brightness", "Brightness", -1, 1, 0.01f, 0.01f, "%+.2f", false},
        {16, 5, "contrast", "Contrast", 0, 5, 0.01f, 0.01f, "%.2f", false},
        {17, 6, "hue", "Hue", -180, 180, 1, 1, "%+.1f", false},
        {18, 6, "saturation", "Saturation", 0, 5, 0.01f, 0.01f, "%.2f", false},
        {19, 8, "gamma", "Gamma", 0.1f, 10, 0.05f, 0.05f, "%.2f", false},
        {20, 9, "display_space", "Display Space", 0, 7, 1, 1, "%.0f", true},
    }};
    return table;
}

float GradingParams::ValueAt(int32_t id) const {
    if (const float* field = FloatField(*this, id)) return *field;
    if (const int32_t* whole = IntegerField(*this, id)) return static_cast<float>(*whole);
    return 0.0f;
}

// Returns the value after clamping, which may differ from the one passed in. An id outside the
// table still returns a number, clamped by the nearest row, but stores nothing.
float GradingParams::SetValueAt(int32_t id, float value) {
    const float legal = ClampGradeParam(id, value);
    StoreValue(*this, id, legal);
    return legal;
}

// Neutral values come from a default-built record, so the table carries no copy that could drift
// from it.
float DefaultGradeParamValue(int32_t id) { return GradingParams{}.ValueAt(id); }

float ClampGradeParam(int32_t id, float value) {
    // This must come first, since rounding and clamping would let a NaN through. An infinity also
    // becomes the neutral value, not the end of the range.
    if (!std::isfinite(value)) value = DefaultGradeParamValue(id);
    const GradeParamSpec& row = GradeParamTable()[static_cast<size_t>(std::clamp(id, 0, kGradeParamCount - 1))];
    // Rounding before clamping keeps the result a whole number within range: an input space of 2.5
    // becomes 3, and 7.6 becomes 8 and then 7.
    if (row.integer) value = std::round(value);
    value = std::clamp(value, row.min, row.max);
    // -0 would compare equal to the min 0 but differ as stored bits.
    return value == 0.0f ? 0.0f : value;
}

void GradeEditTarget::SetParam(int32_t id, float value) {
    const float legal = ClampGradeParam(id, value);
    // The clamped value is compared, so dragging exposure to 25 when it already stands at 20 adds
    // no edit.
    if (legal == working.ValueAt(id)) return;
    working.SetValueAt(id, legal);
    edits.push_back({id, legal});
}

void ApplyGradeParamEdits(GradingParams& grade, const std::vector<GradeParamEdit>& edits) {
    for (const GradeParamEdit& edit : edits) {
        // Without this test an unknown id would be harmless to the grade, but it is skipped before
        // any clamping by a foreign row.
        if (IsTableId(edit.id)) grade.SetValueAt(edit.id, edit.value);
    }
}

void ResetGradeToNeutral(GradingParams& grade) { grade = GradingParams{}; }

bool GradeDiffers(const GradingParams& a, const GradingParams& b) {
    GradingParams b_with_a_mask = b;
    // Giving the copy the mask of a takes that field out of the comparison without touching b.
    b_with_a_mask.mask = a.mask;
    // Bitwise on purpose: a NaN that stays a NaN is no change (every member is four bytes, no padding).
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    return std::memcmp(&a, &b_with_a_mask, sizeof(GradingParams)) != 0;
}

void ApplyGradeLook(const GradingParams& source, GradingParams& target) {
    // The three kept fields are saved first because the assignment below overwrites the whole
    // record.
    const int32_t mask = target.mask;
    const int32_t input_space = target.input_space;
    const int32_t display_space = target.display_space;
    target = source;
    target.mask = mask;
    target.input_space = input_space;
    target.display_space = display_space;
}

void CopyGrade(const GradingParams& grade, GradeClipboard& clipboard) {
    clipboard.grade = grade;
    clipboard.full = true;
}

// Unlike ApplyGradeLook, a paste also brings the clipboard's input and display spaces.
bool PasteGrade(const GradeClipboard& clipboard, GradingParams& target) {
    if (!clipboard.full) return false;
    const int32_t mask = target.mask;
    target = clipboard.grade;
    target.mask = mask;
    return true;
}

float PixelAspectOfIndex(int32_t index, float custom_value) {
    switch (index) {
        case 2: return 1.33f;
        case 3: return 1.5f;
        case 4: return 2.0f;
        case 5: return custom_value;
        // Indices 0 and 1 land here too and mean square pixels.
        default: return 1.0f;
    }
}
