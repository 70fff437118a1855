/*
 * Sends rows of the playlist on screen to another step or a new one, and takes the last send back
 * within a time limit. The menu turns a click into a call to SendToStep, which checks the lines,
 * changes the stack and leaves the result, undo data and toast in one shared StepsSendState.
 * UndoLastSend, DrawStepsToast and StepsSendJson work from that state afterwards. Menu boxes are
 * recorded while drawing and reported for a few frames only.
 */
#include "app/steps/steps_send.h"

#include <imgui.h>

#include <array>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/steps/steps_view.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "ui/shortcut_label.h"

namespace {

// A menu entry's text and its screen rectangle as left, top, right, bottom.
struct SendMenuItem {
    std::string words;
    std::array<float, 4> box{};
};

// Times are in seconds on the steady clock. The starting values lie far in the past, so nothing
// counts as sent or drawn at first: at frame 0 a menu frame of -1000 is 1000 frames old, well over
// the limit of 3.
struct StepsSendState {
    SendUndo undo;
    double sent_at = -1e9;
    std::string toast;
    double toast_at = 0.0;
    SendResult last;
    int64_t menu_frame = -1000;
    std::array<float, 4> menu_box{};
    int64_t items_frame = -1000;
    std::vector<SendMenuItem> items;
};

StepsSendState& Send() {
    static StepsSendState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

double SteadyNowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives 0 without an ImGui context, so the report can be built before there is an interface.
int64_t FrameNow() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0; }

// Measures the item submitted last, so it has to be called before another item is added.
std::array<float, 4> ItemBox() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y};
}

void RecordSendMenuItem(const std::string& words) { Send().items.push_back({words, ItemBox()}); }

void ShowToast(const std::string& text) {
    Send().toast = text;
    Send().toast_at = SteadyNowMs() / 1000.0;
}

constexpr int32_t kUndoCommand = 46;
const char* kNoClockStep = "open View > Steps first: the playlist on screen becomes the first step";

nlohmann::json BoxJson(const std::array<float, 4>& box) { return {box[0], box[1], box[2], box[3]}; }

}  // namespace

// A negative step means a new one. One line out of range refuses the whole send before the stack
// is touched.
SendResult SendToStep(const std::vector<int32_t>& lines, int32_t step, const std::string& name,
                      PlaylistManager* playlist) {
    const std::vector<StepsStack::Row> rows = RowsOfPlaylistOnScreen(playlist);
    const int32_t count = static_cast<int32_t>(rows.size());
    StepsStack& stack = TheStepsStack();
    SendResult result;
    std::vector<SentLine> sent;
    for (const int32_t line : lines) {
        if (line < 0 || line >= count) {
            result.reason = "line " + std::to_string(line + 1) + " is not in the playlist on screen (" +
                            std::to_string(count) + " rows)";
            break;
        }
        sent.push_back({line, rows[static_cast<std::size_t>(line)]});
    }
    SendUndo undo;
    // An empty reason here means that no line was refused above.
    if (result.reason.empty()) {
        if (stack.clock < 0 || stack.steps.empty()) result.reason = kNoClockStep;
        else if (step < 0)
            result = SendLinesToNewStep(stack, sent, name.empty() ? "Sent" : name, &undo);
        else
            result = SendLinesToStep(stack, step, sent, &undo);
    }
    // The name is read after the send, because a new step joins the stack only then, and the index
    // is checked because a refused send may name no step.
    const bool inside = result.ok && result.step >= 0 && result.step < static_cast<int32_t>(stack.steps.size());
    const std::string step_name = inside ? stack.steps[static_cast<std::size_t>(result.step)].name : std::string();
    const std::string text = SendToastText(result, step_name, step < 0);
    ShowToast(text);
    StepsSendState& state = Send();
    state.last = result;
    // The undo is replaced on each call, so it belongs to the latest one and an earlier send can
    // no longer be taken back.
    state.undo = std::move(undo);
    state.sent_at = SteadyNowMs() / 1000.0;
    if (result.ok) WriteInfoLog("[Steps] " + text);
    else
        StepsRefusal() = result.reason;
    RequestMainLoopWake(2);
    return result;
}

// The time limit is tested first, and ApplyStepsUndo can still refuse. In both cases the toast on
// screen stays as it was.
bool UndoLastSend() {
    StepsSendState& state = Send();
    if (!IsWithinUndoWindow(state.undo.armed, SteadyNowMs() / 1000.0, state.sent_at)) return false;
    if (!ApplyStepsUndo(TheStepsStack(), state.undo)) return false;
    ShowToast("Send undone");
    WriteInfoLog("[Steps] send undone");
    RequestMainLoopWake(2);
    return true;
}

// Adds its entry to a menu the caller already has open.
void DrawSendToStepMenu(const std::vector<int32_t>& rows, PlaylistManager* playlist) {
    StepsSendState& state = Send();
    const StepsStack& stack = TheStepsStack();
    state.menu_frame = FrameNow();
    ImGui::Separator();
    const bool no_clock = stack.clock < 0 || stack.steps.empty();
    const bool enabled = !no_clock && !rows.empty();
    // The entry's own row: once its submenu is open the last item is another.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    state.menu_box = {at.x, at.y, at.x + ImGui::GetContentRegionAvail().x,
                      at.y + ImGui::GetTextLineHeightWithSpacing()};
    const bool open = ImGui::BeginMenu("Send to step", enabled);
    // ImGui reports no hover on a disabled item without this flag, and the hint is wanted just
    // when the entry is disabled.
    if (!enabled && no_clock && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", kNoClockStep);
    // EndMenu may be called only after BeginMenu gave true. The items of the last opening stay
    // stored and age out of the report by their frame number.
    if (!open) return;
    state.items.clear();
    state.items_frame = FrameNow();
    const std::string undo_keys = ShortcutLabelForCommand(kUndoCommand);
    // -2 means nothing was clicked, -1 a new step, and 0 or more a step's index.
    int32_t chosen = -2;
    for (std::size_t i = 0; i < stack.steps.size(); ++i) {
        // The clock step is left out but the others keep their index: with three steps and clock
        // 0, the menu offers 1 and 2.
        if (static_cast<int32_t>(i) == stack.clock) continue;
        // Steps may share a name, and ImGui would then give their entries the same ID.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::MenuItem(stack.steps[i].name.c_str())) chosen = static_cast<int32_t>(i);
        RecordSendMenuItem(stack.steps[i].name);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Each row goes to its line in this step; %s undoes it", undo_keys.c_str());
        ImGui::PopID();
    }
    ImGui::Separator();
    const bool room = static_cast<int32_t>(stack.steps.size()) < kMaxSteps;
    if (ImGui::MenuItem("New step", nullptr, false, room)) chosen = -1;
    RecordSendMenuItem("New step");
    if (!room && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("the stack is full: a stack holds %d steps at most", kMaxSteps);
    ImGui::EndMenu();
    // Sending waits until the menu is closed, since a new step would change the list the loop
    // above walks through.
    if (chosen >= -1) SendToStep(rows, chosen, {}, playlist);
}

void DrawStepsToast() {
    StepsSendState& state = Send();
    if (state.toast.empty()) return;
    // The toast stays up for the same number of seconds that the undo limit is named after, then
    // empties itself.
    if (SteadyNowMs() / 1000.0 - state.toast_at >= kSendUndoSeconds) {
        state.toast.clear();
        return;
    }
    // Asks for more turns of the main loop, so that the toast also goes away when no input
    // arrives.
    RequestMainLoopWake(2);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float s = std::max(ImGui::GetIO().FontGlobalScale, 1.0f);
    const float p = std::round(10.0f * s);
    const ImVec2 size = ImGui::CalcTextSize(state.toast.c_str());
    // Centres the padded box: in a viewport 1000 wide at 0, text 200 wide with padding 10 gives a
    // box from 390 to 610.
    const float x0 = viewport->Pos.x + (viewport->Size.x - size.x) / 2.0f - p;
    const float y0 = viewport->Pos.y + viewport->Size.y - size.y - 6.0f * p;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + size.x + 2 * p, y0 + size.y + p),
                        ImGui::GetColorU32(ImGuiCol_PopupBg), std::round(6.0f * s));
    draw->AddText(ImVec2(x0 + p, y0 + p / 2), ImGui::GetColorU32(ImGuiCol_Text), state.toast.c_str());
}

nlohmann::json StepsSendJson() {
    const StepsSendState& state = Send();
    const int64_t frame = FrameNow();
    // Being within the time limit is not enough: the undo must also still fit the stack as it
    // stands now.
    const bool armed = IsWithinUndoWindow(state.undo.armed, SteadyNowMs() / 1000.0, state.sent_at) &&
                       IsSendUndoValid(TheStepsStack(), state.undo);
    nlohmann::json items = nlohmann::json::array();
    if (frame - state.items_frame < 3)
        for (const SendMenuItem& item : state.items)
            items.push_back({{"words", item.words}, {"box", BoxJson(item.box)}});
    // The entry and its submenu age separately, because the entry can be drawn while the submenu
    // is closed.
    const bool drawn = frame - state.menu_frame < 3;
    return {{"toast", state.toast},
            {"undo_armed", armed},
            {"last",
             {{"ok", state.last.ok},
              {"step", state.last.step},
              {"replaced", state.last.replaced},
              {"filled", state.last.filled},
              {"reason", state.last.reason}}},
            {"menu_drawn", drawn},
            {"menu_box", drawn ? BoxJson(state.menu_box) : nlohmann::json(nullptr)},
            {"items", items}};
}
