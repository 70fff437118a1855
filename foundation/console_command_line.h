#pragma once
// The console's command line: what is typed there becomes a request for the
// automation dispatcher (the same one scripts reach over the local channel).
// A line is a command word with an optional JSON object of arguments
// (seek {"frame": 120}) or a whole request object ({"cmd": "status"}). Commands
// that write or delete files, send, publish or close the player ask first;
// "!" skips the question. The history survives restarts through the settings
// file, and Tab completes the command word. Everything here runs on the main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/key_binding.h"

// The settings file's members read and written here, as their entries in the
// catalogue (settings/preference_declarations.cpp) name them.
inline constexpr const char* kConsoleSettingsKey = "console";

class ConsoleView;

// Longest line the command line takes; its edit buffer holds one byte more.
inline constexpr std::size_t kConsoleLineLimit = 8191;
inline constexpr std::size_t kConsoleInputBytes = 8192;

// ---- Parsing --------------------------------------------------------------------

enum class ConsoleParseOutcome : uint8_t {
    Empty = 0,    // nothing but blanks
    Request = 1,  // `request` holds the request
    Refused = 2,  // the error text says why
};

struct ParsedConsoleCommand {
    std::string cmd;                 // the command name
    std::string request;             // compact JSON object with a "cmd" member
    bool skip_confirmation = false;  // the line began with "!"
};

// Reads one typed line. The outputs are emptied first; on Refused only the
// error text is meaningful.
ConsoleParseOutcome ParseConsoleCommand(std::string_view line, ParsedConsoleCommand& parsed, std::string& error);

// ---- Confirmation and the result of one line -----------------------------------

// A command waiting for the user's yes, one per console window.
struct ConsoleConfirmation {
    bool pending = false;
    std::string cmd;
    std::string request;
};

enum class ConsoleInputKind : uint8_t {
    Nothing = 0,   // an empty line
    Send = 1,      // send `request`
    AskFirst = 2,  // a confirmation is now pending; show `message`
    Problem = 3,   // the line was refused; show `message`
    NotSent = 4,   // the pending command was cancelled; show `message`
};

struct ConsoleInputResult {
    ConsoleInputKind kind = ConsoleInputKind::Nothing;
    std::string cmd;
    std::string request;  // for Send
    std::string message;  // for AskFirst, Problem and NotSent
};

// What a command does that the console asks about before sending it: in the
// prompt's words, and the members that make a request do it where only some
// requests do. A condition is "member" (given a value other than false or
// null) or "member=text" (given that text); none: every request.
struct ConsoleAskFirst {
    std::string what;
    std::vector<std::string> when_given;
};

// The commands that ask first, by name. The command table lives above this
// floor and declares them, so the player hands them down once at start, as it
// does the names Tab completes; until then every command is sent at once.
void SetConsoleAskFirst(std::map<std::string, ConsoleAskFirst, std::less<>> commands);

// What the parsed command does in the prompt's words; empty for one that is
// sent without asking.
std::string_view ConfirmationWhat(const ParsedConsoleCommand& parsed);

// cmd + " " + what + ". Send it? Type y to send, anything else to cancel (!" + cmd + " sends it without asking)."
std::string ConfirmationPrompt(std::string_view cmd, std::string_view what);

// Answers a pending confirmation with the line, or parses the line.
ConsoleInputResult ProcessConsoleInput(ConsoleConfirmation& confirmation, std::string_view line);

// The Send (yes) and Cancel (no) buttons of a pending confirmation; Nothing
// when none is pending.
ConsoleInputResult AnswerConsoleConfirmation(ConsoleConfirmation& confirmation, bool yes);

// ---- History ------------------------------------------------------------------------

// The typed lines, shared by every console window, oldest first.
struct ConsoleHistory {
    std::vector<std::string> entries;
    std::size_t limit = 100;
    int cursor = -1;    // the entry shown while browsing with Up and Down; -1 when not browsing
    std::string draft;  // what the command line held when browsing began

    // Ends browsing and appends the trimmed line unless it is empty or repeats
    // the newest entry; the oldest entries go past the limit.
    void Add(std::string_view line);
};

// The process's one history (main thread only).
ConsoleHistory& TheConsoleHistory();

// True when the text holds the needle, ASCII letters compared without case.
bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle);
// A line that names or carries a secret: never written to the settings file.
bool IsSensitiveConsoleLine(std::string_view text);
// Whether an entry may be written to (and read back from) the settings file.
bool IsStorableHistoryLine(std::string_view text);

// The settings file's "console" object: {"history": [storable entries, oldest first]}.
nlohmann::json ConsoleHistoryToJson(const ConsoleHistory& history);
// Replaces the history with the storable texts of the object's "history"
// array (the newest `limit`); anything of another kind is skipped.
void LoadConsoleHistory(const nlohmann::json& console, ConsoleHistory& history);

// The settings file's reader and writer of its "console" member, for the
// settings table: they take and fill the whole settings object and use
// TheConsoleHistory(). The reader never throws.
void ReadConsoleSettings(const nlohmann::json& settings);
void WriteConsoleSettings(nlohmann::json& settings);

// ---- Completion -----------------------------------------------------------------

enum class ConsoleCompletionKind : uint8_t {
    NoCompletion = 0,  // the word is complete: a blank or "{" follows it
    NoMatch = 1,
    Unique = 2,
    Several = 3,
};

struct ConsoleCompletion {
    ConsoleCompletionKind kind = ConsoleCompletionKind::NoCompletion;
    std::string replacement;  // the new line for Unique and Several
    std::vector<std::string> candidates;
};

// The automation commands that Tab offers, sorted, without duplicates. The
// command table lives above this floor, so the player hands its names down
// once at start; until then Tab offers nothing. Only completion uses them: a
// command missing here can still be sent.
void SetConsoleCompletionNames(std::vector<std::string> names);
const std::vector<std::string>& ConsoleCompletionNames();

ConsoleCompletion CompleteConsoleCommand(std::string_view line, const std::vector<std::string>& names);
// The message shown after a completion; empty when there is nothing to say.
std::string CompletionMessage(const ConsoleCompletion& completion, std::string_view line);

// ---- Hooks, submitting and replies ------------------------------------------------

// What the console needs from the layers above it, made for one draw.
struct ConsoleHooks {
    // Queues a request for the dispatcher; false when too many wait.
    std::function<bool(const std::string& request)> send;
    // Puts a text on the system clipboard.
    std::function<void(const std::string& text)> copy;
    // The history changed: save the settings file.
    std::function<void()> history_changed;
    // The shortcut that toggles the console; it also closes it from its own
    // command line. No key for panel copies.
    KeyBinding toggle_binding;
    // The interface scale; values not above 0 count as 1.
    float ui_scale = 1.0f;
};

// Acts on a result: sends the request or shows the prompt or message.
void PostConsoleInputResult(ConsoleView& view, const ConsoleHooks& hooks, const ConsoleInputResult& result);

// One line entered in a window's command line: echoed (secrets redacted),
// recorded in the history unless it answers a confirmation, then processed.
// Returns true when the window should scroll to its newest line (false only
// for a blank line with nothing pending, which does nothing).
bool SubmitConsoleInput(ConsoleView& view, ConsoleHistory& history, ConsoleConfirmation& confirmation,
                        const ConsoleHooks& hooks, std::string_view line);

// Adds one answer or event line of the dispatcher, pretty-printed; at most
// 2000 lines of it.
void ShowDispatcherReply(ConsoleView& view, std::string_view reply);

// ---- The command field's keys ---------------------------------------------------

enum class ConsoleFieldKey : uint8_t { Up, Down, Tab };

struct ConsoleFieldKeyOutcome {
    std::optional<std::string> new_text;  // replace the whole field with this
    bool scroll_to_newest = false;        // a message was added
};

// The command field's Up, Down and Tab: history browsing and completion. The
// field's callback applies the outcome (caret at the end of the new text).
ConsoleFieldKeyOutcome ApplyConsoleFieldKey(ConsoleFieldKey key, std::string_view field_text, ConsoleHistory& history,
                                            const std::vector<std::string>& names, ConsoleView& view);
