#pragma once
// The console window as a pure view. Each frame the interface builds a
// ConsoleBodyModel from the shared lines and the window's own state, draws
// it, and reports what the user did in a ConsoleBodyOutput; the functions here
// apply that output (level filters, text filter, Clear, selection, copy,
// following new lines, confirmation answers, the command line). All of it is
// main-thread only and testable without a window. Several windows (the
// "Console" window and panel copies) share the lines, the history and the
// completion names; each has its own filters, selection and command line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/console_command_line.h"
#include "foundation/console_store.h"
#include "foundation/level_windows.h"

class IpcConsoleChannel;

// ---- Level groups ---------------------------------------------------------------

// The five filter groups, in the order of the pills: Errors, Warnings, Info,
// Debug, Commands. Every command-line level (and any unknown value) is a Command.
inline constexpr std::size_t kConsoleGroupCount = 5;
std::size_t ConsoleGroupOf(ConsoleLevel level);
// "Errors", "Warnings", "Info", "Debug", "Commands".
std::string_view ConsoleGroupName(std::size_t group);

using ConsoleGroupCounts = std::array<uint64_t, kConsoleGroupCount>;

// One window's per-group counts, kept up to date with the view incrementally.
struct ConsoleLevelIndex {
    std::deque<std::pair<uint64_t, ConsoleLevel>> entries;  // (line id, level), oldest first
    ConsoleGroupCounts counts{};                            // entries whose id is at least the cleared mark
    uint64_t last_synced = 1;                               // the view's next id at the last sync
    uint64_t cleared_mark = 0;
    uint64_t changes = 0;  // entries removed or appended by ConsoleView::Sync, for change detection
};

// ---- One window's state ----------------------------------------------------------

// The last drawn rectangle of an item, in screen pixels.
struct ConsoleRect {
    float min_x = 0.0f;
    float min_y = 0.0f;
    float max_x = 0.0f;
    float max_y = 0.0f;

    bool operator==(const ConsoleRect&) const = default;
};

inline constexpr std::size_t kConsoleFilterBytes = 256;

struct ConsoleWindowState {
    std::array<bool, kConsoleGroupCount> show{true, true, true, true, true};
    std::string filter;
    std::string filter_buffer;      // the filter field's edit text (kConsoleFilterBytes buffer)
    bool follows = true;            // the list is kept scrolled to its newest line
    uint64_t new_lines = 0;         // lines that arrived while not following
    uint64_t selection_anchor = 0;  // line ids; 0 means none
    uint64_t selection_first = 0;
    uint64_t selection_last = 0;
    uint64_t cleared_mark = 0;  // lines below it are hidden in this window
    uint64_t last_seen = 0;     // the newest line id at the last draw
    std::string input;          // the command line's edit text (kConsoleInputBytes buffer)
    ConsoleConfirmation confirmation;
    bool focus_input = true;  // give the keyboard to the command line at the next draw
    bool scroll_to_newest = false;
    bool close_requested = false;
    std::size_t shown_count = 0;
    ConsoleLevelIndex level_index;
    std::array<ConsoleRect, kConsoleGroupCount> pill_rects{};
    ConsoleRect filter_rect;
};

using ConsoleWindowStateMap = std::map<std::string, ConsoleWindowState, std::less<>>;

// Every window's state by window name; an entry lives until the process ends,
// so a panel copy opened again finds its filters and command line.
ConsoleWindowStateMap& ConsoleWindowStates();
ConsoleWindowState& ConsoleWindowStateFor(std::string_view window_name);

inline constexpr std::string_view kMainConsoleWindow = "Console";

// ---- Lines shown, Clear, selection and copy ---------------------------------------

// Hides every line kept now, in this window only.
void ClearConsoleWindow(const ConsoleView& view, ConsoleWindowState& state);

// Positions in view.Lines() of the lines this window shows: at or above the
// mark, in a shown group, and holding the trimmed filter (ASCII case ignored;
// only the text is searched).
std::vector<std::size_t> CollectShownRows(const ConsoleView& view, const ConsoleWindowState& state, uint64_t mark);

// A click on a row; with Shift (and an anchor) it extends the selection.
void ClickConsoleRow(ConsoleWindowState& state, uint64_t id, bool shift);

// The selected shown rows (every shown row without a selection), each followed by LF.
std::string CopyConsoleRows(const ConsoleView& view, const std::vector<std::size_t>& rows,
                            const ConsoleWindowState& state);

// ---- Row looks ---------------------------------------------------------------------

// Theme colour indices the console uses (the palette's roles).
namespace console_colour {
inline constexpr int kBorder = 6;
inline constexpr int kText = 7;
inline constexpr int kSecondaryText = 8;
inline constexpr int kDimText = 9;
inline constexpr int kAccent = 11;
inline constexpr int kAccentFill = 12;
inline constexpr int kTextOnAccent = 13;
inline constexpr int kGreen = 19;
inline constexpr int kRed = 42;
inline constexpr int kOrange = 45;
inline constexpr int kHoveredBackground = 91;
}  // namespace console_colour

// How one line is drawn in the skinned look.
struct ConsoleRowLook {
    std::string time_text;
    std::string level_tag;
    int tag_colour = console_colour::kSecondaryText;
    int text_colour = console_colour::kText;
    bool no_tag = true;
};

// The time shows once per reply: a tagless line keeps it empty when the line
// shown above it has the same time.
ConsoleRowLook ComputeRowLook(const ConsoleLine& line, const ConsoleLine* previous_shown);

// ---- Measures ---------------------------------------------------------------------

// x times the interface scale, rounded to whole pixels; a scale not above 0 counts as 1.
float ScaledPixels(float x, float ui_scale);
// A level pill's width from its label's and count's measured widths.
float LevelPillWidth(float label_width, float count_width, float ui_scale);
// "Follow (" + n + " new)".
std::string FollowLabel(uint64_t new_lines);
// "Send " + cmd + "?", the confirmation row's question.
std::string ConfirmationQuestion(std::string_view cmd);
// The command field's hint in either look.
std::string_view ConsoleInputHint(bool skinned);

inline constexpr std::string_view kConsoleCopyTooltip = "The lines selected (click, Shift+Click), or every line shown";
inline constexpr std::string_view kConsoleClearTooltip =
    "Hides the lines shown in this window; the log file keeps them";

// ---- One frame of a window ----------------------------------------------------------

// What a window shows this frame.
struct ConsoleBodyModel {
    bool skinned = true;  // every theme but the classic one
    float ui_scale = 1.0f;
    std::array<bool, kConsoleGroupCount> show{};
    ConsoleGroupCounts counts{};
    std::vector<std::size_t> rows;  // positions in view.Lines(), oldest first
    uint64_t selection_first = 0;   // rows with ids in [first, last] are highlighted; 0 none
    uint64_t selection_last = 0;
    bool keep_at_end = true;  // scroll the list to its end after the rows
    bool follows = true;      // false: offer the Follow button or badge
    uint64_t new_lines = 0;
    bool confirmation_pending = false;
    std::string confirmation_cmd;
    bool focus_input = false;  // give the keyboard to the command line
};

// Syncs the window's counts with the view and collects what it shows.
ConsoleBodyModel BuildConsoleBodyModel(const ConsoleView& view, ConsoleWindowState& state, bool skinned,
                                       float ui_scale);

// Modifier keys held when a key was pressed.
struct ConsoleModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;  // the Windows or Command key
};

// The list region's scroll position after the rows were laid out.
struct ConsoleScrollFacts {
    float scroll_y = 0.0f;
    float scroll_max_y = 0.0f;  // not above 0: the list cannot scroll
    float row_height = 0.0f;
};

// What the user did in one window this frame. The edit texts (`filter_buffer`
// and `input`) are edited in the window state in place; the flags say when.
struct ConsoleBodyOutput {
    std::array<bool, kConsoleGroupCount> group_toggled{};  // a pill or check box was clicked
    bool filter_edited = false;                            // `filter_buffer` changed
    bool copy_clicked = false;
    bool clear_clicked = false;
    bool follow_clicked = false;                           // the Follow button or badge
    std::optional<std::pair<uint64_t, bool>> row_clicked;  // (line id, Shift held)
    ConsoleScrollFacts scroll;
    std::optional<ConsoleModifiers> c_key_in_list;        // C pressed (not repeated) while the list had focus
    std::optional<bool> confirmation_answer;              // Send (true) or Cancel (false)
    bool input_entered = false;                           // Enter ended an edit of `input`
    std::optional<ConsoleModifiers> toggle_key_in_field;  // the toggle binding's key pressed while typing
    std::array<ConsoleRect, kConsoleGroupCount> pill_rects{};
    ConsoleRect filter_rect;
};

// Applies one frame's output in the order the window draws: top bar, rows,
// following, copy, confirmation, command line, close shortcut.
void ApplyConsoleBodyOutput(ConsoleView& view, ConsoleHistory& history, ConsoleWindowState& state,
                            const ConsoleHooks& hooks, const ConsoleBodyOutput& output);

// The following rule after the rows are drawn: the window follows when asked
// to, when the list cannot scroll, or when it sits within half a row of its
// end; otherwise it counts the lines that arrived. Also moves last_seen.
void UpdateConsoleFollowing(const ConsoleView& view, const std::vector<std::size_t>& rows, ConsoleWindowState& state,
                            const ConsoleScrollFacts& scroll);

// Ctrl+C without Shift and Alt copies.
bool IsConsoleCopyKeys(const ConsoleModifiers& held);
// The toggle shortcut closes the console from its own command line (the
// player's shortcuts do not run while a field is typed in).
bool IsConsoleCloseKeys(const KeyBinding& binding, const ConsoleModifiers& held);

// The confirmation row's Send or Cancel: echoes "> y" or "> n" and answers.
void AnswerConsoleConfirmationRow(ConsoleView& view, ConsoleWindowState& state, const ConsoleHooks& hooks, bool yes);

// Enter in the command line: takes and empties the field and submits it.
void SubmitConsoleField(ConsoleView& view, ConsoleHistory& history, ConsoleWindowState& state,
                        const ConsoleHooks& hooks);

// ---- The console window as a whole -------------------------------------------------

// Process-wide flags of the "Console" window.
struct ConsoleVisibility {
    bool visible = false;  // the open flag; the Essential level's allowance is in the level record
    bool focus_request = false;
};

ConsoleVisibility& TheConsoleVisibility();

// The "Toggle Console Window" command and the Window menu's "Console".
void ToggleConsoleWindow(ConsoleVisibility& visibility, InterfaceLevelRecord& level);

// Whether the "Console" window is drawn this frame. In presentation mode only
// a console dragged out onto its own system window stays.
bool ShouldDrawConsoleWindow(const ConsoleVisibility& visibility, const InterfaceLevelRecord& level,
                             bool presentation_mode, bool console_on_own_viewport);

// Takes the focus request: true when the window should take the focus (not
// while a modal popup is open); the "Console" command line gets the keyboard.
bool TakeConsoleFocusRequest(ConsoleVisibility& visibility, ConsoleWindowState& console_state, bool modal_open);

// After a window's body: a close request of the "Console" window hides it.
void ApplyConsoleCloseRequest(std::string_view window_name, ConsoleWindowState& state, ConsoleVisibility& visibility);

// Every frame, visible or not: takes the waiting log lines, then every
// dispatcher reply (each under the channel's lock, shown with it released).
// No channel while the automation server is not running.
void FeedConsoleView(ConsoleView& view, class ConsoleStore& store, IpcConsoleChannel* channel);

// The console's state for the automation "status" answer (member "console_ui"):
// kept lines, newest time, and per window its counts, filters, shown lines,
// following and control rectangles. Syncs each window's counts first.
nlohmann::json ConsoleStateJson(const ConsoleView& view, ConsoleWindowStateMap& states, bool skinned);

// ---- Drawing -------------------------------------------------------------------------

// Draws one window's body with the interface library and reports what the
// user did (the command field's Tab, Up and Down may add messages to the
// view). Defined by the interface toolkit (ui/console/), which also draws
// the window itself.
ConsoleBodyOutput DrawConsoleBody(ConsoleView& view, const ConsoleBodyModel& model, ConsoleWindowState& state,
                                  const ConsoleHooks& hooks);
