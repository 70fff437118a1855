/*
 * Gathers what the Color menu needs to know about the current grade and supplies the callbacks
 * that draw its submenu bodies. The facts are values copied at the time of the call, whereas the
 * callbacks look up the target grade again when they run. An edit made through them is written to
 * the live grade at once and, when the target is not B, marked as an edit of track A.
 */
#include "app/menu_bar/grade_menu_items.h"
#include "app/menu_bar/colour_space_menu.h"
#include "app/menu_bar/levels_menu.h"
#include "app/menu_bar/adjustment_menus.h"
#include "app/menu_bar/menu_body_items.h"

#include <imgui.h>

#include "app/colour_panel/colour_editor_windows.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/colour_panel/colour_presets_live.h"
#include "app/colour_panel/grade_target.h"
#include "app/shared_state/view_segments.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "app/shared_state/main_loop_state.h"
#include "colour/grade_mirror.h"
#include "model/grade_param_table.h"
#include "viewer/viewer_draw_state.h"

namespace {

// The menu's fields write the shown grade alone (A's with A+B); an edit of
// A's is marked so that the frame keeps it.
void WriteShownGrade(const MainLoopState& state, bool (*draw)(GradingParams&)) {
    // The draw call comes first in the `&&`, so the fields appear for B too; only the mark depends
    // on the target.
    if (draw(ReferenceGrade(state)) && !GradeTargetIsB(state)) MarkTrackAGradeEdited();
}

}  // namespace

GradeMenuFacts GradeMenuFactsOf(const MainLoopState& state, bool track_b_has_source) {
    GradeMenuFacts facts;
    facts.target = static_cast<int32_t>(GradeTargetOf(state));
    facts.track_b_has_source = track_b_has_source;
    facts.stages_off = ReferenceGrade(state).stages_off;
    facts.has_rows = Playlist().size() > 0;
    facts.grade_copied = ColourPanel().clipboard.full;
    facts.presets_loading = !ColorPresetsReady();
    facts.preset_names = ColorPresetNames();
    facts.curves_open = ColourEditors().curves_open;
    facts.hue_ranges_open = ColourEditors().hue_ranges_open;
    // The callbacks keep this pointer, not a copy, so `state` must outlive the returned facts.
    const MainLoopState* live = &state;
    facts.draw_white_balance = [live] { WriteShownGrade(*live, DrawWhiteBalanceMenu); };
    facts.draw_basic_adjustments = [live] { WriteShownGrade(*live, DrawBasicAdjustmentsMenu); };
    facts.draw_brightness_contrast = [live] { WriteShownGrade(*live, DrawBrightnessContrastMenu); };
    // DrawLevelsMenu also takes the state and does not fit WriteShownGrade's function pointer, so
    // the same marking rule is repeated here.
    facts.draw_levels = [live] {
        if (DrawLevelsMenu(ReferenceGrade(*live), *live) && !GradeTargetIsB(*live)) MarkTrackAGradeEdited();
    };
    facts.draw_hue_saturation = [live] { WriteShownGrade(*live, DrawHueSaturationMenu); };
    // Needs no marking here: the body's built-in combos mark track A themselves.
    facts.draw_color_space = [live] { DrawColourSpaceMenuBody(*live); };
    return facts;
}

bool DrawWhiteBalanceMenu(GradingParams& grade) {
    bool changed = false;
    // These fields use the table's own number format for each parameter, unlike the fixed three
    // decimals of the other adjustment menus. The list must match the one in the reset below, or
    // the button would leave a field untouched.
    for (const int32_t id : {kParamWbTemp, kParamWbTint, kParamOffsetR, kParamOffsetG, kParamOffsetB})
        changed |= DrawMenuGradeField(grade, id, GradeParamTable()[static_cast<size_t>(id)].format);
    if (ImGui::Button("Reset White Balance & Offset")) {
        for (const int32_t id : {kParamWbTemp, kParamWbTint, kParamOffsetR, kParamOffsetG, kParamOffsetB}) {
            const float before = grade.ValueAt(id);
            // Counts only values that really move, so a reset of a grade already at its defaults
            // returns false and marks nothing.
            changed |= grade.SetValueAt(id, DefaultGradeParamValue(id)) != before;
        }
    }
    NoteMenuBodyItem("Reset White Balance & Offset");
    return changed;
}
