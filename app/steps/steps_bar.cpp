/*
 * Once per frame the steps are turned into a model, the bar is placed below the Essential overlays
 * and drawn, and what the user did comes back as one output. That output is first filed as boxes
 * in the Steps view's state and then applied to the shared steps stack. Adding a step can be
 * refused; the reason then goes to the refusal text instead of changing the stack.
 */
#include "app/steps/steps_bar.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/shared_state/essential/essential_panels_state.h"
#include "app/steps/steps_view.h"
#include "platform/main_thread.h"
#include "settings/interface_state_level.h"
#include "ui/overlay_geometry.h"
#include "foundation/main_loop_wake.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "versions/naming_rules.h"
#include "versions/step_line_marks.h"
#include "versions/steps_bar_view.h"
#include "versions/steps_load.h"
#include "viewer/presentation_mode.h"

namespace {

StepsBarModelCache& BarCache() {
    static StepsBarModelCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

std::array<float, 4> BoxOf(const ScreenRect& r) { return {r.x0, r.y0, r.x1, r.y1}; }

// A scale of zero or less counts as 1, so the bar's sizes cannot collapse.
float InterfaceScale() {
    const float scale = ImGui::GetIO().FontGlobalScale;
    return scale > 0.0f ? scale : 1.0f;
}

// Whether a step can be added is asked before the dialog opens, so a refusal comes before the user
// has picked a file.
void StepsChoosePlaylistFile() {
    std::string message;
    if (!CanAddStep(message)) {
        StepsRefusal() = message;
        return;
    }
    // Read now and captured by value: the load carries the stack's replace count as it stood when
    // the dialog was opened, not when it was answered.
    const uint64_t token = stack_replace_count;
    DialogRequest request{DialogKind::OpenFile,
                          "Open a playlist as a step",
                          {{"Playlists", "*.qjl *.json *.otio *.csv *.edl"}, {"All Files", "*"}}};
    StartDialogOffRenderThread(request.title, MakeDialogWork(request), [token](const DialogPaths& paths) {
        const DialogPaths chosen = NonEmptyDialogPaths(paths);
        if (chosen.empty()) return;
        StartStepLoad(chosen.front(), {}, token, TheStepRules().synonyms);
    });
}

// The popup's box is written only while the menu is open; afterwards it keeps its last value, so
// read it together with bar_popup_shown.
void KeepBarBoxes(const StepsBarOutput& out, StepsViewState& view) {
    view.bar_buttons.clear();
    for (const ScreenRect& r : out.step_rects) view.bar_buttons.push_back(BoxOf(r));
    view.bar_plus = BoxOf(out.plus_rect);
    view.bar_grid = BoxOf(out.grid_rect);
    view.bar_menu_open = out.add_menu_open;
    view.bar_popup_shown = out.add_menu_open;
    if (out.add_menu_open) view.bar_popup = BoxOf(out.add_menu_rect);
    view.bar_frame = ImGui::GetFrameCount();
}

// Negative numbers mean that nothing was clicked or chosen. A refused rename leaves its reason in
// StepsRefusal.
void ApplyBarOutput(const StepsBarOutput& out, StepsViewState& view, PlaylistManager* playlist) {
    StepsStack& stack = TheStepsStack();
    if (out.clicked_step >= 0) stack.SetCurrentStep(out.clicked_step);
    if (out.grid_toggled) view.display = view.display == 1 ? 0 : 1;
    if (out.add_choice >= 0) AddStepFromBar(out.add_choice, playlist);
    if (out.action_step < 0) return;
    switch (out.action) {
        case kStepsBarRename: {
            std::string message;
            if (!stack.RenameStep(out.action_step, out.new_name, message)) StepsRefusal() = message;
            break;
        }
        case kStepsBarRemove: stack.RemoveStepAt(out.action_step); break;
        case kStepsBarMoveLeft: stack.MoveStep(out.action_step, -1); break;
        case kStepsBarMoveRight: stack.MoveStep(out.action_step, 1); break;
        default: break;
    }
}

}  // namespace

// The wake at the end comes for a refusal as well as for a success, so the loop turns again in
// both cases.
void AddStepFromBar(int32_t kind, PlaylistManager* playlist) {
    if (kind == 0) {
        std::string message;
        if (!TheStepsStack().AddStep(StepFromPlaylistOnScreen(playlist), message)) StepsRefusal() = message;
    } else if (kind == 1) {
        StepsChoosePlaylistFile();
    } else if (kind == 2) {
        std::string message;
        if (!FindStepsByName(playlist, message)) RefuseSteps(message, "Find steps by name: ");
    }
    RequestMainLoopWake(2);
}

ScreenRect EssentialContextLineBox() {
    if (!IsEssentialInterface() || ImGui::GetCurrentContext() == nullptr) return {};
    const EssentialDrawn& drawn = EssentialLastDrawn();
    // A box drawn in frame 99 still counts in frame 100 and is gone in frame 101.
    if (ImGui::GetFrameCount() - drawn.context_frame > 1 || !drawn.context_line.line.drawn) return {};
    const ItemRect& line = drawn.context_line.line;
    return {line.min_x, line.min_y, line.max_x, line.max_y};
}

// The Essential drawing toolbar floats over the viewer's top too.
ScreenRect EssentialToolbarBox() {
    if (!IsEssentialInterface() || ImGui::GetCurrentContext() == nullptr) return {};
    const EssentialDrawn& drawn = EssentialLastDrawn();
    if (ImGui::GetFrameCount() - drawn.toolbar_frame > 1 || !drawn.toolbar.bar.drawn) return {};
    const ItemRect& bar = drawn.toolbar.bar;
    return {bar.min_x, bar.min_y, bar.max_x, bar.max_y};
}

void StepsBarFrame(int32_t line, int32_t playlist_rows, PlaylistManager* playlist) {
    if (PresentationModeOn()) return;
    const StepsStack& stack = TheStepsStack();
    const StepLineMarks& marks = CurrentStepLineMarks();
    const StepsBarModel& model =
        BarCache().Update(stack, marks.content_generation, LineMarkText(marks, stack, line), line, playlist_rows);
    StepsViewState& view = TheStepsView();
    const float s = InterfaceScale();
    // Sizes are rounded to whole pixels after scaling: at scale 1.5 the margin is 15 and the gap
    // 6.
    const float p = std::round(10.0f * s), g = std::round(4.0f * s);
    const float h = std::round(ImGui::GetFontSize() + std::round(s * 12.0f));
    const float w = StepsBarWidth(model, s);
    // Its own window over the viewer, so the picture never covers it.
    const ImVec2 origin = ImGui::GetWindowPos();
    const float x = origin.x + ImGui::GetWindowContentRegionMin().x + p;
    const float y = StackBelowOverlaps(x, x + w, origin.y + ImGui::GetWindowContentRegionMin().y + p, h,
                                       {EssentialContextLineBox(), EssentialToolbarBox()}, g);
    // The model is drawn as it stood before this frame's clicks. The boxes are filed before the
    // clicks are applied, so they match the buttons on screen even when a click removes or moves a
    // step.
    const StepsBarOutput out = DrawStepsBar(model, {{x, y, x + w, y + h}, s, view.display == 1});
    KeepBarBoxes(out, view);
    ApplyBarOutput(out, view, playlist);
}
