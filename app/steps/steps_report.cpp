/*
 * Gathers the Steps state into one JSON object at the moment of the call. StepsStateJson works out
 * the track-B plan afresh from the stack and the line on screen, then adds the marks, preload,
 * last send, wait gate and grade table figures from their owners. Screen boxes are given only for
 * parts drawn within the last few interface frames, because older ones no longer match the screen.
 */
#include "app/steps/steps_report.h"

#include <imgui.h>

#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "app/steps/steps_grid.h"
#include "app/steps/steps_send.h"
#include "app/steps/steps_preload.h"
#include "app/steps/steps_view.h"
#include "playback/transport/loop_modes.h"
#include "playback/playlist_rows/playlist_access.h"
#include "versions/step_line_marks.h"
#include "versions/steps_grade_table.h"
#include "versions/steps_load.h"

namespace {

using nlohmann::json;

json Box(const std::array<float, 4>& box) { return json::array({box[0], box[1], box[2], box[3]}); }

// At frame 100 a part drawn at 98 still counts and one drawn at 97 does not. The context is tested
// first, since ImGui has no frame count to give without one.
bool DrawnLately(int64_t frame) { return ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() - frame < 3; }

// Entries keep the stack's order, so a place in this array is the step number that "clock",
// "current" and the panes refer to. A clock of -1 matches no entry.
json StepsArray(const StepsStack& stack) {
    json steps = json::array();
    for (std::size_t i = 0; i < stack.steps.size(); ++i) {
        const StepsStack::Step& step = stack.steps[i];
        const int32_t index = static_cast<int32_t>(i);
        steps.push_back({{"name", step.name},
                         {"source", step.source},
                         {"rows", step.rows.size()},
                         {"clock", index == stack.clock},
                         {"on_screen", index == stack.current},
                         {"track", StepTrackOf(stack, index)}});
    }
    return steps;
}

// Null stands for a bar not drawn lately; within a drawn bar, "popup" alone is null while no popup
// is shown.
json BarJson(const StepsViewState& view) {
    if (!DrawnLately(view.bar_frame)) return nullptr;
    json buttons = json::array();
    for (const auto& box : view.bar_buttons) buttons.push_back(Box(box));
    return {{"buttons", buttons},
            {"plus", Box(view.bar_plus)},
            {"grid", Box(view.bar_grid)},
            {"menu_open", view.bar_menu_open},
            {"popup", view.bar_popup_shown ? Box(view.bar_popup) : json(nullptr)}};
}

// Unlike the bar, an undrawn grid gives an empty array and not null.
json PanesJson() {
    json panes = json::array();
    if (!StepsGridDrawnLately()) return panes;
    for (const StepsPaneState& pane : StepsPaneStates())
        panes.push_back({{"step", pane.step},
                         {"row", pane.row},
                         {"wanted", pane.wanted},
                         {"drawn", pane.drawn},
                         {"state", pane.state},
                         {"box", Box(pane.box)}});
    return panes;
}

}  // namespace

json StepsStateJson(const MainLoopState& state) {
    const StepsStack& stack = TheStepsStack();
    const StepsViewState& view = TheStepsView();
    const int32_t line = CurrentRowOnScreen();
    // The two displays plan track B differently, and the look matters only to the stack display.
    const StepsTrackBPlan plan =
        view.display == 1 ? StepsBPlanGrid(stack, line) : StepsBPlanStack(stack, line, view.look);
    json answer;
    answer["active"] = view.active;
    answer["max_steps"] = kMaxSteps;
    answer["display"] = view.display == 1 ? "layout" : "stack";
    answer["look"] = StepsLookName(view.look);
    // An empty stack reports -1 whatever its current index holds, while the clock is given as
    // stored.
    answer["current"] = stack.steps.empty() ? -1 : stack.current;
    answer["clock"] = stack.clock;
    answer["generation"] = stack.generation;
    answer["steps"] = StepsArray(stack);
    answer["line"] = line;
    const StepLineMarks& marks = CurrentStepLineMarks();
    // With no row on screen the line is negative and the mark stays empty, so LineMarkText is not
    // asked about a line that does not exist.
    answer["line_mark"] = line >= 0 ? LineMarkText(marks, stack, line) : std::string();
    json listed = json::array();
    // The list stops at 50 to bound the answer's size: 120 flagged lines give 50 entries. The
    // totals below come from the marks themselves, not from this list.
    for (std::size_t i = 0; i < marks.flagged.size() && i < 50; ++i) {
        const StepLineFlag& flag = marks.flagged[i];
        listed.push_back(
            {{"line", flag.line}, {"token_differs", flag.differ}, {"missing", flag.missing}, {"tokens", flag.codes}});
    }
    answer["marks"] = {
        {"lines", marks.lines}, {"differing", marks.differing}, {"missing", marks.missing}, {"listed", listed}};
    // "path" is what the plan wants on track B and "on_track_b" is what is there now, so the two
    // can differ while a change is under way.
    const std::string on_b = TrackBPathNow();
    answer["b"] = {{"step", plan.step},       {"path", plan.path},        {"mode", plan.mode},
                   {"missing", plan.missing}, {"asked", view.asked_path}, {"reasks", view.reasks},
                   {"ready", view.ready},     {"on_track_b", on_b},       {"compare_on", state.ab_compare_on}};
    // Without an active plan the sound is reported on A alone, whatever the plan's own flags say.
    answer["sound"] = {{"a", plan.sound_a || !plan.active}, {"b", plan.active && plan.sound_b}};
    answer["loading"] = StepsLoading().load();
    // The count starts again at 0 when the preload is withdrawn or its path changes, so it belongs
    // to the path beside it.
    const StepsPreloadState& preload = TheStepsPreload();
    answer["b_next"] = {{"path", preload.preload_path}, {"asked", preload.preload_asked.load()}};
    answer["send"] = StepsSendJson();
    answer["leaving"] = view.leaving;
    // A failed SendToStep leaves its reason here.
    answer["refusal"] = StepsRefusal();
    answer["bar"] = BarJson(view);
    answer["panes"] = PanesJson();
    const StepsWaitGate& gate = TheStepsWaitGate();
    answer["gate"] = {{"waiting", gate.waiting}, {"waits", gate.waits}, {"longest_wait_ms", gate.longest_wait_ms}};
    const StepsGridGrade::CacheFigures tables = StepsGridGrade::FiguresOf(StepsGridGrade::TheGradeTables());
    // The block size is widened to 64 bits before the multiplication: a 32-bit product would wrap
    // once a block reached 32768 bytes, as 32768 times 131072 is 2^32.
    answer["grade_table"] = {{"tables", tables.tables},
                             {"bytes", tables.bytes},
                             {"max_table_bytes", uint64_t{StepsGridGrade::kBlockBytes} * 131072u},
                             {"table_pictures", StepsGridGrade::TableGradedPictures().load()},
                             {"exact_pictures", StepsGridGrade::ExactGradedPictures().load()}};
    return answer;
}
