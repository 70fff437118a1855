/*
 * Holds the state and decisions of the console windows apart from their drawing. For one frame,
 * BuildConsoleBodyModel turns the kept lines and a window's state into what is to be drawn, and
 * ApplyConsoleBodyOutput takes what the user did there back into the state, the history and the
 * hooks. Windows share one ConsoleView, but each has its own filters, selection, cleared mark and
 * level index. Lines are remembered by id across frames, while row lists hold positions in the
 * view and are good only until lines are added to it.
 */
#include "foundation/console_window_model.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/console_channel.h"
#include "foundation/text.h"
#include "platform/main_thread.h"

using nlohmann::json;

namespace {

// The order must match the numbers ConsoleGroupOf returns. The names are also the member names in
// the state JSON, so renaming one changes that output.
constexpr std::array<std::string_view, kConsoleGroupCount> kGroupNames = {"Errors", "Warnings", "Info", "Debug",
                                                                          "Commands"};
constexpr std::size_t kCommandsGroup = 4;

// The selection is an inclusive range of ids, not a set of rows; a first id of 0 means nothing is
// selected.
bool IsSelected(const ConsoleWindowState& state, uint64_t id) {
    return state.selection_first != 0 && id >= state.selection_first && id <= state.selection_last;
}

// A full recount is needed when the cleared mark moves, because Sync adjusts the counts only for
// lines that enter or leave the index.
void CountAgain(ConsoleLevelIndex& index) {
    index.counts.fill(0);
    for (const auto& [id, level] : index.entries) {
        if (id >= index.cleared_mark) ++index.counts[ConsoleGroupOf(level)];
    }
}

json RectJson(const ConsoleRect& rect) { return json::array({rect.min_x, rect.min_y, rect.max_x, rect.max_y}); }

json ConsoleCountsJson(const ConsoleGroupCounts& counts) {
    json object = json::object();
    for (std::size_t group = 0; group < kConsoleGroupCount; ++group) object[kGroupNames[group]] = counts[group];
    return object;
}

// The counts are as fresh as the caller's last Sync, but the number shown and the rectangles date
// from the window's last frame, so the two can differ for a moment.
json WindowJson(const ConsoleWindowState& state) {
    json filters = json::object();
    json pills = json::object();
    for (std::size_t group = 0; group < kConsoleGroupCount; ++group) {
        filters[kGroupNames[group]] = state.show[group];
        pills[kGroupNames[group]] = RectJson(state.pill_rects[group]);
    }
    return json{{"counts", ConsoleCountsJson(state.level_index.counts)},
                {"filters", std::move(filters)},
                {"shown", state.shown_count},
                {"follows", state.follows},
                {"pills", std::move(pills)},
                {"filter_field", RectJson(state.filter_rect)}};
}

}  // namespace

// ---- Level groups ---------------------------------------------------------------

std::size_t ConsoleGroupOf(ConsoleLevel level) {
    // Replies, notices and input warnings fall to the commands group along with the echo. An error
    // reply is therefore tagged "ERR" and yet counts and filters under "Commands", not "Errors".
    switch (level) {
        case ConsoleLevel::Error: return 0;
        case ConsoleLevel::Warning: return 1;
        case ConsoleLevel::Info: return 2;
        case ConsoleLevel::Debug: return 3;
        default: return kCommandsGroup;
    }
}

std::string_view ConsoleGroupName(std::size_t group) {
    return group < kConsoleGroupCount ? kGroupNames[group] : std::string_view();
}

void ConsoleView::Sync(ConsoleLevelIndex& filtered) const {
    // For an empty view this is the next id, so every entry leaves the index and the second loop
    // has nothing to do.
    const uint64_t oldest = lines_.empty() ? next_id_ : lines_.front().id;
    while (!filtered.entries.empty() && filtered.entries.front().first < oldest) {
        const auto [id, level] = filtered.entries.front();
        // Entries below the mark were not counted when they came in or were taken out by the
        // recount, so taking them off here would spoil the counts.
        if (id >= filtered.cleared_mark) --filtered.counts[ConsoleGroupOf(level)];
        filtered.entries.pop_front();
        ++filtered.changes;
    }
    // Starting at the later of the two ids passes over lines that came and went between two syncs.
    // The subtraction below is a valid position because the ids of kept lines are consecutive.
    for (uint64_t id = std::max(oldest, filtered.last_synced); id < next_id_; ++id) {
        const ConsoleLevel level = lines_[static_cast<std::size_t>(id - oldest)].level;
        filtered.entries.emplace_back(id, level);
        ++filtered.changes;
        if (id >= filtered.cleared_mark) ++filtered.counts[ConsoleGroupOf(level)];
    }
    filtered.last_synced = next_id_;
}

// ---- Window states ----------------------------------------------------------------

ConsoleWindowStateMap& ConsoleWindowStates() {
    static ConsoleWindowStateMap states;
    DOVRANE_MAIN_THREAD_STATIC(states);
    return states;
}

ConsoleWindowState& ConsoleWindowStateFor(std::string_view window_name) {
    ConsoleWindowStateMap& states = ConsoleWindowStates();
    auto found = states.find(window_name);
    if (found == states.end()) found = states.emplace(std::string(window_name), ConsoleWindowState{}).first;
    return found->second;
}

// ---- Lines shown, Clear, selection and copy ---------------------------------------

void ClearConsoleWindow(const ConsoleView& view, ConsoleWindowState& state) {
    const uint64_t mark = view.NextId();
    state.cleared_mark = mark;
    state.level_index.cleared_mark = mark;
    // A selection left on hidden lines would make the next copy come out empty.
    state.selection_anchor = state.selection_first = state.selection_last = 0;
    CountAgain(state.level_index);
}

// Returns positions in the view's lines, oldest first; UpdateConsoleFollowing relies on that
// order. The filter is trimmed, so one of blanks alone hides nothing, and the cheap id and level
// tests run before the text search.
std::vector<std::size_t> CollectShownRows(const ConsoleView& view, const ConsoleWindowState& state, uint64_t mark) {
    const std::string filter = ToLowerAscii(TrimConsoleText(state.filter));
    std::vector<std::size_t> rows;
    const auto& lines = view.Lines();
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const ConsoleLine& line = lines[at];
        if (line.id < mark || !state.show[ConsoleGroupOf(line.level)]) continue;
        if (!filter.empty() && ToLowerAscii(line.text).find(filter) == std::string::npos) continue;
        rows.push_back(at);
    }
    return rows;
}

void ClickConsoleRow(ConsoleWindowState& state, uint64_t id, bool shift) {
    // The anchor stays put while Shift is held: a click on 12, then Shift on 8, selects 8 to 12,
    // and Shift on 15 after that selects 12 to 15. Without an anchor, Shift acts as a plain click.
    if (shift && state.selection_anchor != 0) {
        state.selection_first = std::min(state.selection_anchor, id);
        state.selection_last = std::max(state.selection_anchor, id);
        return;
    }
    state.selection_anchor = state.selection_first = state.selection_last = id;
}

std::string CopyConsoleRows(const ConsoleView& view, const std::vector<std::size_t>& rows,
                            const ConsoleWindowState& state) {
    std::string text;
    const auto& lines = view.Lines();
    for (const std::size_t at : rows) {
        if (at >= lines.size()) continue;
        const ConsoleLine& line = lines[at];
        // With no selection, all the given rows are copied. With one, lines inside the range that
        // the filters hide stay out, since they are not among the rows.
        if (state.selection_first != 0 && !IsSelected(state, line.id)) continue;
        text += line.text;
        text += '\n';
    }
    return text;
}

// ---- Row looks ---------------------------------------------------------------------

ConsoleRowLook ComputeRowLook(const ConsoleLine& line, const ConsoleLine* previous_shown) {
    using namespace console_colour;
    ConsoleRowLook look;
    look.level_tag = std::string(ConsoleLevelName(line.level));
    look.no_tag = look.level_tag.empty();
    switch (line.level) {
        case ConsoleLevel::Error:
            look.tag_colour = kRed;
            look.text_colour = kText;
            break;
        case ConsoleLevel::Warning:
            look.tag_colour = kOrange;
            look.text_colour = kText;
            break;
        case ConsoleLevel::Info:
            look.tag_colour = kAccent;
            look.text_colour = kText;
            break;
        case ConsoleLevel::Debug:
            look.tag_colour = kDimText;
            look.text_colour = kDimText;
            break;
        case ConsoleLevel::Command:
            look.tag_colour = kGreen;
            look.text_colour = kText;
            break;
        case ConsoleLevel::Reply:
            look.tag_colour = kSecondaryText;
            look.text_colour = kSecondaryText;
            break;
        case ConsoleLevel::ReplyError:
            look.tag_colour = kRed;
            look.text_colour = kText;
            break;
        case ConsoleLevel::Notice:
            look.tag_colour = kSecondaryText;
            look.text_colour = kSecondaryText;
            break;
        case ConsoleLevel::InputWarning:
            look.tag_colour = kOrange;
            look.text_colour = kText;
            break;
        default:
            look.tag_colour = kSecondaryText;
            look.text_colour = kText;
            break;
    }
    // An untagged row leaves out a time equal to that of the row shown above it, so a long reply
    // under its command does not repeat the time on each line. Tagged rows keep theirs.
    const bool repeats_time = look.no_tag && previous_shown != nullptr && previous_shown->time == line.time;
    if (!repeats_time) look.time_text = line.time;
    return look;
}

// ---- Measures ---------------------------------------------------------------------

float ScaledPixels(float x, float ui_scale) {
    // Zero, negative and not-a-number scales all fail this test and count as 1.
    const float scale = ui_scale > 0.0f ? ui_scale : 1.0f;
    return std::round(x * scale);
}

float LevelPillWidth(float label_width, float count_width, float ui_scale) {
    // The fixed parts are rounded one by one before the sum: at scale 1.5 they are 12, 12 and 8,
    // so a label of 30.4 and a count of 9 give 71.4, which becomes 71.
    return std::round(ScaledPixels(8, ui_scale) + ScaledPixels(8, ui_scale) + ScaledPixels(5, ui_scale) + label_width +
                      count_width);
}

std::string FollowLabel(uint64_t new_lines) { return "Follow (" + std::to_string(new_lines) + " new)"; }

std::string ConfirmationQuestion(std::string_view cmd) { return "Send " + std::string(cmd) + "?"; }

std::string_view ConsoleInputHint(bool skinned) {
    if (skinned) return "status \xC2\xB7 Tab completes \xC2\xB7 \xE2\x86\x91 history";
    return "status, seek {\"frame\": 120}, {\"cmd\": \"status\"} -- Tab completes the command, Up and Down recall";
}

// ---- One frame of a window ----------------------------------------------------------

ConsoleBodyModel BuildConsoleBodyModel(const ConsoleView& view, ConsoleWindowState& state, bool skinned,
                                       float ui_scale) {
    // Must come before the counts are read below, or the pills would lag behind the rows, which
    // are collected straight from the view.
    view.Sync(state.level_index);
    ConsoleBodyModel model;
    model.skinned = skinned;
    model.ui_scale = ui_scale > 0.0f ? ui_scale : 1.0f;
    model.show = state.show;
    model.counts = state.level_index.counts;
    model.rows = CollectShownRows(view, state, state.cleared_mark);
    model.selection_first = state.selection_first;
    model.selection_last = state.selection_last;
    // A pending request to scroll holds the list at its end for this draw even if the user had
    // scrolled away; it is used up later, in UpdateConsoleFollowing.
    model.keep_at_end = state.follows || state.scroll_to_newest;
    model.follows = state.follows;
    model.new_lines = state.new_lines;
    model.confirmation_pending = state.confirmation.pending;
    model.confirmation_cmd = state.confirmation.cmd;
    model.focus_input = state.focus_input;
    state.focus_input = false;  // handed to the field by this draw
    state.shown_count = model.rows.size();
    return model;
}

void UpdateConsoleFollowing(const ConsoleView& view, const std::vector<std::size_t>& rows, ConsoleWindowState& state,
                            const ConsoleScrollFacts& scroll) {
    uint64_t arrived = 0;
    const auto& lines = view.Lines();
    // Walks back from the newest row and stops at the first one already seen. With 20 seen last
    // and rows 18, 19, 22 and 23 shown, two have arrived.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (*row >= lines.size() || lines[*row].id <= state.last_seen) break;
        ++arrived;
    }
    const bool cannot_scroll = scroll.scroll_max_y <= 0.0f;
    // Half a row of slack counts as the end: with a maximum of 400, a position of 392 and rows 18
    // high, the 8 left over is within 9.
    const bool at_end = scroll.scroll_max_y - scroll.scroll_y <= scroll.row_height * 0.5f;
    if (state.scroll_to_newest || cannot_scroll || at_end) {
        state.follows = true;
        state.new_lines = 0;
    } else {
        state.follows = false;
        // Adds up over frames, since the last seen id moves on below; following again sets it back
        // to zero.
        state.new_lines += arrived;
    }
    state.scroll_to_newest = false;
    // This is the newest id whether or not the filters show it, so lines revealed later by a
    // filter change are not announced as new.
    state.last_seen = view.NextId() - 1;
}

bool IsConsoleCopyKeys(const ConsoleModifiers& held) { return held.ctrl && !held.shift && !held.alt; }

bool IsConsoleCloseKeys(const KeyBinding& binding, const ConsoleModifiers& held) {
    // The caller has already seen the key itself, so only the modifiers are compared, and they
    // must match exactly. A binding without a key closes nothing.
    return binding.key != 0 && !held.super && held.ctrl == binding.ctrl && held.shift == binding.shift &&
           held.alt == binding.alt;
}

void AnswerConsoleConfirmationRow(ConsoleView& view, ConsoleWindowState& state, const ConsoleHooks& hooks, bool yes) {
    // The echo goes first so that a message caused by the answer stands below it.
    view.AddLinesNow(ConsoleLevel::Command, yes ? "> y" : "> n");
    PostConsoleInputResult(view, hooks, AnswerConsoleConfirmation(state.confirmation, yes));
    state.focus_input = true;
    state.scroll_to_newest = true;
}

void SubmitConsoleField(ConsoleView& view, ConsoleHistory& history, ConsoleWindowState& state,
                        const ConsoleHooks& hooks) {
    const std::string line = std::move(state.input);
    // A moved-from string has no guaranteed content, so the field is emptied explicitly.
    state.input.clear();
    if (SubmitConsoleInput(view, history, state.confirmation, hooks, line)) state.scroll_to_newest = true;
    state.focus_input = true;  // typing goes on
}

void ApplyConsoleBodyOutput(ConsoleView& view, ConsoleHistory& history, ConsoleWindowState& state,
                            const ConsoleHooks& hooks, const ConsoleBodyOutput& output) {
    // The order of the steps matters. Filters and Clear are applied before the rows are collected,
    // so the copy and the follow state use the new list, and a row click comes before the copy, so
    // it takes the new selection. The answer and the entered line come after all use of the rows,
    // because both can add lines and drop old ones, which shifts positions.
    for (std::size_t group = 0; group < kConsoleGroupCount; ++group) {
        if (output.group_toggled[group]) state.show[group] = !state.show[group];
    }
    if (output.filter_edited) state.filter = state.filter_buffer;
    state.pill_rects = output.pill_rects;
    state.filter_rect = output.filter_rect;
    if (output.clear_clicked) ClearConsoleWindow(view, state);
    // Used up by UpdateConsoleFollowing in this same call. The same flag set further down, by an
    // answer or an entered line, outlives the call and holds the next draw at the end.
    if (output.follow_clicked) state.scroll_to_newest = true;

    const std::vector<std::size_t> rows = CollectShownRows(view, state, state.cleared_mark);
    state.shown_count = rows.size();
    if (output.row_clicked) ClickConsoleRow(state, output.row_clicked->first, output.row_clicked->second);
    UpdateConsoleFollowing(view, rows, state, output.scroll);

    const bool copy = output.copy_clicked || (output.c_key_in_list && IsConsoleCopyKeys(*output.c_key_in_list));
    if (copy && hooks.copy) hooks.copy(CopyConsoleRows(view, rows, state));

    // Without the pending test, an answer that arrives when nothing waits would still be echoed.
    if (output.confirmation_answer && state.confirmation.pending) {
        AnswerConsoleConfirmationRow(view, state, hooks, *output.confirmation_answer);
    }
    if (output.input_entered) SubmitConsoleField(view, history, state, hooks);
    if (output.toggle_key_in_field && IsConsoleCloseKeys(hooks.toggle_binding, *output.toggle_key_in_field)) {
        // Leaves a mark only; ApplyConsoleCloseRequest acts on it and decides which window it can
        // hide.
        state.close_requested = true;
    }
}

// ---- The console window as a whole -------------------------------------------------

ConsoleVisibility& TheConsoleVisibility() {
    static ConsoleVisibility visibility;
    DOVRANE_MAIN_THREAD_STATIC(visibility);
    return visibility;
}

void ToggleConsoleWindow(ConsoleVisibility& visibility, InterfaceLevelRecord& level) {
    TogglePanelAtLevel(level, kLevelWindowConsole, visibility.visible);
    // Read after the toggle, so focus is requested when the window has just been shown and not
    // when it was hidden.
    if (visibility.visible) visibility.focus_request = true;
}

bool ShouldDrawConsoleWindow(const ConsoleVisibility& visibility, const InterfaceLevelRecord& level,
                             bool presentation_mode, bool console_on_own_viewport) {
    return PanelShownAtLevel(level, kLevelWindowConsole, visibility.visible) &&
           (!presentation_mode || console_on_own_viewport);
}

bool TakeConsoleFocusRequest(ConsoleVisibility& visibility, ConsoleWindowState& console_state, bool modal_open) {
    if (!visibility.focus_request) return false;
    // The request is used up even while a modal is open. The command field is still marked for
    // focus in that case, but the result is false.
    visibility.focus_request = false;
    console_state.focus_input = true;
    return !modal_open;
}

void ApplyConsoleCloseRequest(std::string_view window_name, ConsoleWindowState& state, ConsoleVisibility& visibility) {
    if (!state.close_requested) return;
    // Cleared for every window, though only the main one is hidden by it.
    state.close_requested = false;
    if (window_name == kMainConsoleWindow) visibility.visible = false;
}

void FeedConsoleView(ConsoleView& view, class ConsoleStore& store, IpcConsoleChannel* channel) {
    // Waiting log lines go in before the replies, so they stand above them. Without a channel, the
    // log alone is shown.
    view.DrainStore(store);
    if (channel == nullptr) return;
    std::string reply;
    while (channel->TakeReply(reply)) ShowDispatcherReply(view, reply);
}

json ConsoleStateJson(const ConsoleView& view, ConsoleWindowStateMap& states, bool skinned) {
    json windows = json::object();
    for (auto& [name, state] : states) {
        // The sync is why the states are taken as changeable: a window that has not been drawn
        // lately would otherwise report old counts.
        view.Sync(state.level_index);
        windows[name] = WindowJson(state);
    }
    json counts;
    const auto console = states.find(kMainConsoleWindow);
    // The overall counts are the main window's and so respect its Clear. If that window has no
    // state yet, a temporary index is built from the kept lines, and no state is created as a side
    // effect.
    if (console != states.end()) {
        counts = ConsoleCountsJson(console->second.level_index.counts);
    } else {
        ConsoleLevelIndex every_line;
        view.Sync(every_line);
        counts = ConsoleCountsJson(every_line.counts);
    }
    return json{{"skinned", skinned},
                {"lines", view.Lines().size()},
                {"newest_time", view.Lines().empty() ? std::string() : view.Lines().back().time},
                {"windows", std::move(windows)},
                {"counts", std::move(counts)}};
}
