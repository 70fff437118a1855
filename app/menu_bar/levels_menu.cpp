/*
 * Draws the levels fields, their reset and the row of picture pickers for the Color menu. Fields
 * and reset write to the grade passed in and are reported by the return value; the pickers and
 * "Auto Levels" work through the state and are not part of that result. A refusal text both
 * disables a control and replaces its hover text, so the reason can be read on the greyed item.
 */
#include "app/menu_bar/levels_menu.h"
#include "app/menu_bar/adjustment_menus.h"
#include "app/menu_bar/menu_body_items.h"

#include <imgui.h>

#include <cstdint>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/shared_state/main_loop_state.h"
#include "model/grading_params.h"
#include "model/grade_param_table.h"

namespace {

constexpr int32_t kLevelsParams[5] = {kParamInBlack, kParamInWhite, kParamInGamma, kParamOutBlack, kParamOutWhite};

void LevelsHoverText(const std::string& text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text.c_str());
}

}  // namespace

std::string LevelPickerHint(int kind, const std::string& refusal) {
    if (!refusal.empty()) return refusal;
    switch (kind) {
        case 0: return "Click a pixel of the picture: its luminance becomes Input Black";
        case 1: return "Click a pixel of the picture: the RGB Multiplier makes it neutral gray";
        case 2: return "Click a pixel of the picture: its luminance becomes Input White";
        // Reached with -1, the value DrawLevelPickers passes for "Auto Levels".
        default: return "Set the levels from the picture's histogram";
    }
}

void DrawLevelPickers(const MainLoopState& state) {
    static const char* const kLabels[3] = {"Black picker", "Gray picker", "White picker"};
    const std::string refusal = CurrentPickerRefusal(state);
    // One number holds the armed picker, so at most one box is ticked. It is read before the loop:
    // with 0 armed, a click on "Gray picker" arms 1, and "Black picker" loses its tick on the next
    // draw.
    const int32_t armed = ColourPanel().picker;
    for (int kind = 0; kind < 3; ++kind) {
        if (kind > 0) ImGui::SameLine();
        bool ticked = armed == kind;
        ImGui::BeginDisabled(!refusal.empty());
        if (ImGui::Checkbox(kLabels[kind], &ticked)) {
            std::string why;
            // Unticking the armed box passes -1, which stands for no picker.
            ArmPicker(state, ticked ? kind : -1, why);
        }
        NoteMenuBodyItem(kLabels[kind], ticked);
        ImGui::EndDisabled();
        LevelsHoverText(LevelPickerHint(kind, refusal));
    }
    // Auto Levels has its own refusal, so it can be available while the pickers are not, and the
    // reverse.
    const std::string auto_refusal = CurrentAutoRefusal(state);
    ImGui::SameLine();
    ImGui::BeginDisabled(!auto_refusal.empty());
    if (ImGui::Button("Auto Levels")) RunAutoLevels(state);
    NoteMenuBodyItem("Auto Levels");
    ImGui::EndDisabled();
    LevelsHoverText(LevelPickerHint(-1, auto_refusal));
}

bool DrawLevelsMenu(GradingParams& grade, const MainLoopState& state) {
    bool changed = false;
    for (const int32_t id : kLevelsParams)
        changed |= DrawMenuGradeField(grade, id, "%.3f", id == kParamInGamma ? "Midtones (Gamma)##Lev" : nullptr);
    if (ImGui::Button("Reset Levels")) {
        for (const int32_t id : kLevelsParams) {
            const float before = grade.ValueAt(id);
            // Compared per value, so resetting untouched levels does not count as a change.
            changed |= grade.SetValueAt(id, DefaultGradeParamValue(id)) != before;
        }
    }
    NoteMenuBodyItem("Reset Levels");
    LevelsHoverText("Reset Levels");
    DrawLevelPickers(state);
    return changed;
}
