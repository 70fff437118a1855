/*
 * Draws how a track's picture is read and how it is shown, either with the built-in spaces or with
 * the OCIO configuration. The submenu body picks the track, tries the OCIO input combo and falls
 * back to the built-in one when that returns false, then draws the display line. Input and display
 * are decided by different tests, so an OCIO input combo can stand above a built-in display combo.
 * Choices in the built-in combos go straight into the viewer's live grades, while OCIO input
 * choices go through SetTrackInputColorSpace.
 */
#include "app/menu_bar/colour_space_menu.h"

#include <imgui.h>

#include "app/menu_bar/menu_body_items.h"
#include "app/picture_colour/input_space_choice.h"
#include "app/shared_state/main_loop_state.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "app/picture_colour/shown_picture_space.h"
#include "app/shared_state/view_segments.h"
#include "colour/builtin_colour_spaces.h"
#include "colour/grade_colour_spaces.h"
#include "colour/ocio_config_loader.h"
#include "model/grade_param_table.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/field_popups.h"
#include "viewer/viewer_draw_state.h"

namespace {

GradingParams& GradeOfTrack(int32_t track) {
    return track == 1 ? MainViewerDrawState().grade_b : MainViewerDrawState().grade_a;
}

void HoverHint(const char* text) {
    // The flag keeps the hint available on a disabled item, which ImGui otherwise reports as not
    // hovered.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) SetTooltipInMainViewport("%s", text);
}

bool BuiltinColoursInForce() {
    // A loaded configuration is not enough: without a ScreenOcioTwin(), or with no display named
    // in the effective view, the display control still offers the built-in spaces.
    return !TheOcioConfigState().loaded || !ScreenOcioTwin() || EffectiveOcioView().display.empty();
}

// The built-in input spaces, each entry noted where it is drawn.
void DrawBuiltinInputSpaceCombo(int32_t track, GradingParams& grade) {
    const std::vector<const char*>& choices = ColorSpaceChoices();
    const int32_t shown = grade.input_space;
    // An index outside the list shows an empty preview instead of reading past the end.
    const char* preview = shown >= 0 && shown < static_cast<int32_t>(choices.size()) ? choices[shown] : "";
    if (BeginComboInMainViewport("Input Space", preview)) {
        for (size_t i = 0; i < choices.size(); ++i) {
            const bool chosen = static_cast<int32_t>(i) == shown;
            if (ImGui::Selectable(choices[i], chosen)) {
                grade.input_space = static_cast<int32_t>(ClampGradeParam(kParamInputSpace, static_cast<float>(i)));
                // Records that the user chose this track's space, separately from the edit mark
                // below, which exists for track A alone.
                MarkTrackSpaceUserSet(track);
                if (track == 0) MarkTrackAGradeEdited();
            }
            // Must follow its Selectable directly, since the rectangle noted is that of the last
            // item drawn.
            NoteMenuBodyItem(choices[i], chosen);
        }
        ImGui::EndCombo();
    }
    NoteMenuBodyItem("Input Space");
}

}  // namespace

bool DrawOcioInputSpaceCombo(int32_t track) {
    const OcioConfigState& ocio = TheOcioConfigState();
    // The false result is what makes the submenu body draw the built-in combo instead.
    if (!ocio.loaded || track < 0 || track > 1) return false;
    const std::string& current = TrackInputColorSpace(track).name;
    if (BeginComboInMainViewport("Input Color Space##ColorSpaceInputOcio",
                                 current.empty() ? "(none)" : current.c_str())) {
        for (size_t i = 0; i < ocio.listing.colour_spaces.size(); ++i) {
            const std::string& name = ocio.listing.colour_spaces[i];
            // The index keeps the ImGui ids of the entries apart whatever their names contain.
            ImGui::PushID(static_cast<int>(i));
            // Choosing the current space again does nothing, so it does not count as a new choice
            // by the user.
            if (ImGui::Selectable(name.c_str(), name == current) && name != current)
                SetTrackInputColorSpace(track, static_cast<int32_t>(i), true);
            NoteMenuBodyItem(name.c_str(), name == current);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // Noted under the visible label; the part after `##` in the combo's label only serves as its
    // id.
    NoteMenuBodyItem("Input Color Space");
    HoverHint("The color spaces of the OCIO config in use.");
    return true;
}

void DrawDisplayTransformControl(int32_t track) {
    if (BuiltinColoursInForce()) {
        GradingParams& grade = GradeOfTrack(track);
        const std::vector<std::string>& names = DisplaySpaceNames();
        if (BeginComboInMainViewport("Display Transform", SpaceNameAt(names, grade.display_space).c_str())) {
            for (size_t i = 0; i < names.size(); ++i) {
                const bool chosen = static_cast<int32_t>(i) == grade.display_space;
                if (ImGui::Selectable(names[i].c_str(), chosen)) {
                    grade.display_space = static_cast<int32_t>(i);
                    if (track == 0) MarkTrackAGradeEdited();
                }
                NoteMenuBodyItem(names[i].c_str(), chosen);
            }
            ImGui::EndCombo();
        }
        NoteMenuBodyItem("Display Transform");
        return;
    }
    const OcioViewChoice& view = EffectiveOcioView();
    // The look is added only when there is one: display "sRGB" with view "Film" reads "sRGB /
    // Film", and a look "Warm" makes it "sRGB / Film / Warm".
    const std::string text = view.display + " / " + view.view + (view.look.empty() ? "" : " / " + view.look);
    ImGui::TextWrapped("Display: %s", text.c_str());
    HoverHint("The OCIO config's view, one for the session: Color > OCIO Display / View.");
}

void DrawColourSpaceMenuBody(const MainLoopState& state) {
    // Editing both tracks shows A's spaces: edit_target 1 gives track 1 alone, but track 0 once
    // edit_both_tracks is set.
    const int32_t track = state.edit_target == 1 && !state.edit_both_tracks ? 1 : 0;
    ImGui::PushItemWidth(220.0f);
    if (!DrawOcioInputSpaceCombo(track)) {
        GradingParams& grade = GradeOfTrack(track);
        DrawBuiltinInputSpaceCombo(track, grade);
    }
    DrawDisplayTransformControl(track);
    ImGui::PopItemWidth();
}
