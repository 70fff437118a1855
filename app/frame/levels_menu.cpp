/*
 * Draws the five level fields, their reset button, and the pickers with Auto Levels. The fields
 * and the reset write to the grade passed in and report whether a value changed. The pickers and
 * Auto Levels work through the main loop state instead, and are greyed while a refusal text is
 * set.
 */
#include "app/frame/levels_menu.h"

#include <imgui.h>

#include <cstdint>

#include "app/loop/colour_panel_tab.h"
#include "app/loop/main_loop_state.h"
#include "model/grading_params.h"
#include "model/grade_param_table.h"

namespace {

constexpr float kLevelsFieldWidth = 150.0f;
constexpr int32_t kLevelsParams[5] = {kParamInBlack, kParamInWhite, kParamInGamma, kParamOutBlack, kParamOutWhite};

bool DrawLevelsField(GradingParams& grade, int32_t id) {
    const GradeParamSpec& spec = GradeParamTable()[static_cast<size_t>(id)];
    float value = grade.ValueAt(id);
    ImGui::SetNextItemWidth(kLevelsFieldWidth);
    // ImGui hides the part after ## but uses it for the item's ID.
    const char* label = id == kParamInGamma ? "Midtones (Gamma)##Lev" : spec.label;
    if (!ImGui::DragFloat(label, &value, spec.drag_speed, spec.min, spec.max, "%.3f", ImGuiSliderFlags_AlwaysClamp))
        return false;
    // The stored value is compared before and after, so an edit that leaves it the same is not
    // reported as a change.
    const float before = grade.ValueAt(id);
    return grade.SetValueAt(id, value) != before;
}

void LevelsHoverText(const std::string& text) {
    // Disabled items count as hovered too, since that is when the tooltip has a refusal to
    // explain.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text.c_str());
}

}  // namespace

// A refusal replaces the usual hint; kind -1 reaches the default text for Auto Levels.
std::string LevelPickerHint(int kind, const std::string& refusal) {
    if (!refusal.empty()) return refusal;
    switch (kind) {
        case 0: return "Click a pixel of the picture: its luminance becomes Input Black";
        case 1: return "Click a pixel of the picture: the RGB Multiplier makes it neutral gray";
        case 2: return "Click a pixel of the picture: its luminance becomes Input White";
        default: return "Set the levels from the picture's histogram";
    }
}

void DrawLevelPickers(const MainLoopState& state) {
    static const char* const kLabels[3] = {"Black picker", "Gray picker", "White picker"};
    const std::string refusal = CurrentPickerRefusal(state);
    const int32_t armed = ColourPanel().picker;
    for (int kind = 0; kind < 3; ++kind) {
        if (kind > 0) ImGui::SameLine();
        // The tick is derived from the armed picker, so at most one box shows it; unticking that
        // box arms -1, which is none.
        bool ticked = armed == kind;
        ImGui::BeginDisabled(!refusal.empty());
        if (ImGui::Checkbox(kLabels[kind], &ticked)) {
            std::string why;
            ArmPicker(state, ticked ? kind : -1, why);
        }
        ImGui::EndDisabled();
        LevelsHoverText(LevelPickerHint(kind, refusal));
    }
    const std::string auto_refusal = CurrentAutoRefusal(state);
    ImGui::BeginDisabled(!auto_refusal.empty());
    if (ImGui::Button("Auto Levels")) RunAutoLevels(state);
    ImGui::EndDisabled();
    LevelsHoverText(LevelPickerHint(-1, auto_refusal));
}

bool DrawLevelsMenu(GradingParams& grade, const MainLoopState& state) {
    bool changed = false;
    // The |= operator always evaluates its right side, so every field is drawn even after one has
    // changed.
    for (const int32_t id : kLevelsParams) changed |= DrawLevelsField(grade, id);
    if (ImGui::Button("Reset Levels")) {
        for (const int32_t id : kLevelsParams) {
            const float before = grade.ValueAt(id);
            changed |= grade.SetValueAt(id, DefaultGradeParamValue(id)) != before;
        }
    }
    LevelsHoverText("Reset Levels");
    DrawLevelPickers(state);
    return changed;
}
