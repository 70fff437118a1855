/*
 * Draws numeric fields straight onto a grade: a value is copied out, edited by ImGui and written
 * back through SetValueAt. The results say whether a stored value really moved, which the Color
 * menu uses to mark track A's grade as edited. Each field is passed to NoteMenuBodyItem directly
 * after it is drawn, because that call records the rectangle of ImGui's last item.
 */
#include "app/menu_bar/adjustment_menus.h"

#include <imgui.h>

#include "app/menu_bar/menu_body_items.h"
#include "model/grade_param_table.h"
#include "model/grading_params.h"

namespace {

constexpr float kMenuFieldWidth = 150.0f;
constexpr float kMultiplierWidth = 220.0f;
constexpr const char* kMenuFormat = "%.3f";

bool DrawFields(GradingParams& grade, std::initializer_list<int32_t> ids) {
    bool changed = false;
    // `|=` does not short-circuit, so the fields after a changed one are still drawn in that
    // frame.
    for (const int32_t id : ids) changed |= DrawMenuGradeField(grade, id, kMenuFormat);
    return changed;
}

// The three gains as one HDR colour; each gain keeps the table's range.
bool DrawRgbMultiplier(GradingParams& grade) {
    float rgb[3] = {grade.rgb[0], grade.rgb[1], grade.rgb[2]};
    ImGui::SetNextItemWidth(kMultiplierWidth);
    const bool edited = ImGui::ColorEdit3("RGB Multiplier", rgb, ImGuiColorEditFlags_Float | ImGuiColorEditFlags_HDR);
    NoteMenuBodyItem("RGB Multiplier");
    if (!edited) return false;
    bool changed = false;
    for (int32_t i = 0; i < 3; ++i) {
        // Needs the three gain ids to be consecutive, in the order red, green, blue.
        const int32_t id = kParamGainR + i;
        const float before = grade.ValueAt(id);
        // The HDR flag lets the colour editor go above 1, so the stored value is compared, not the
        // entered one: a gain already at its limit and pushed further counts as unchanged.
        changed |= grade.SetValueAt(id, rgb[i]) != before;
    }
    return changed;
}

}  // namespace

bool DrawMenuGradeField(GradingParams& grade, int32_t id, const char* format, const char* label) {
    // The id is the table index itself, so callers must pass a valid kParam id.
    const GradeParamSpec& spec = GradeParamTable()[static_cast<size_t>(id)];
    float value = grade.ValueAt(id);
    ImGui::SetNextItemWidth(kMenuFieldWidth);
    const char* shown = label ? label : spec.label;
    const bool dragged =
        ImGui::DragFloat(shown, &value, spec.drag_speed, spec.min, spec.max, format, ImGuiSliderFlags_AlwaysClamp);
    NoteMenuBodyItem(shown);
    if (!dragged) return false;
    const float before = grade.ValueAt(id);
    return grade.SetValueAt(id, value) != before;
}

bool DrawBasicAdjustmentsMenu(GradingParams& grade) {
    const bool fields = DrawFields(grade, {kParamExposure, kParamGamma});
    // The multiplier stands first in the `||` so that it is drawn even when a field has changed;
    // the other way round it would vanish for that frame.
    return DrawRgbMultiplier(grade) || fields;
}

bool DrawBrightnessContrastMenu(GradingParams& grade) { return DrawFields(grade, {kParamBrightness, kParamContrast}); }

bool DrawHueSaturationMenu(GradingParams& grade) { return DrawFields(grade, {kParamHue, kParamSaturation}); }
