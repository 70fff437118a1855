#pragma once
// The console's lines. Log lines arrive from any thread in the ConsoleStore, a
// small locked queue; once per frame the main thread drains it into the
// ConsoleView, which keeps the lines the console window shows, each at the
// level its writer gave: a line is never read for its words, since much of a
// line's text (a library's reason, a path) is not the player's own.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

enum class ConsoleLevel : uint8_t {
    Error = 0,
    Warning = 1,
    Info = 2,
    Debug = 3,         // written through WriteVerboseLog
    Command = 4,       // echo of a typed command or of a confirmation answer
    Reply = 5,         // a line of the automation dispatcher's answer
    ReplyError = 6,    // a line of an answer whose status is "error"
    Notice = 7,        // the console's own messages
    InputWarning = 8,  // the console's messages about a refused command line
};

// One line waiting in the store.
struct ConsoleStoreLine {
    std::string text;  // as logged, at most 2048 bytes
    bool verbose = false;
    std::string time;                         // "HH:MM:SS", local time
    ConsoleLevel level = ConsoleLevel::Info;  // given by the writer
};

// What a drain takes out of the store at once.
struct ConsoleStoreBatch {
    std::deque<ConsoleStoreLine> lines;  // oldest first
    uint64_t dropped = 0;                // lines lost since the previous drain
};

// Log lines waiting for the interface. Any thread appends; when the interface
// does not take them in time, the oldest are dropped and counted.
class ConsoleStore {
public:
    // Stamps the line with the local time of day and appends it.
    void AddLine(std::string_view text, bool verbose, ConsoleLevel level = ConsoleLevel::Info);
    // Appends a stamped line: one trailing CR removed, cut to 2048 bytes.
    void Append(std::string_view text, bool verbose, std::string time, ConsoleLevel level = ConsoleLevel::Info);
    // Takes every waiting line and the dropped count, leaving both empty.
    ConsoleStoreBatch TakeWaiting();

    static constexpr uint64_t kLimit = 10000;

private:
    std::mutex mutex_;
    std::deque<ConsoleStoreLine> lines_;
    uint64_t dropped_ = 0;
};

// The process's one store, never destroyed, so lines logged during shutdown
// are still taken. (The function shares the type's name: write
// "class ConsoleStore" where the type is meant after this point.)
class ConsoleStore& ConsoleStore();

// One kept line of the console.
struct ConsoleLine {
    uint64_t id = 0;  // 1 for the first line of the run; 0 names no line
    ConsoleLevel level = ConsoleLevel::Info;
    std::string text;  // without line feed, at most 2048 bytes
    std::string time;  // "HH:MM:SS"
};

// The console's kept lines, oldest first, at most 10000. Main thread only.
// Lines are appended at the end and dropped at the front, so the ids of the
// kept lines are consecutive.
struct ConsoleLevelIndex;

class ConsoleView {
public:
    void AddLine(ConsoleLevel level, std::string_view text, const std::string& time);
    // Splits the text at line feeds and keeps every piece, empty ones too.
    void AddLines(ConsoleLevel level, std::string_view text, const std::string& time);
    void AddLinesNow(ConsoleLevel level, std::string_view text);
    // Moves every waiting line of the store here, each at its given level
    // (verbose lines at Debug), then a warning line when lines were dropped.
    void DrainStore(class ConsoleStore& store);

    // Brings a window's filtered index up to these lines: the ids dropped
    // from the front leave it, the lines added since its last sync enter it
    // with their levels, counted per group from its cleared mark on.
    void Sync(ConsoleLevelIndex& filtered) const;

    const std::deque<ConsoleLine>& Lines() const { return lines_; }
    uint64_t NextId() const { return next_id_; }

    static constexpr uint64_t kLimit = 10000;

private:
    std::deque<ConsoleLine> lines_;
    uint64_t next_id_ = 1;
};

// The process's one view (main thread only).
ConsoleView& TheConsoleView();

// The level tag: "ERR", "WARN", "INFO", "DBG", "CMD"; empty for Reply, Notice
// and unknown values.
std::string_view ConsoleLevelName(ConsoleLevel level);

// The text without leading and trailing spaces, tabs, CR and LF.
std::string TrimConsoleText(std::string_view text);

// "HH:MM:SS" with hours clamped to 0..23 and minutes and seconds to 0..59.
std::string FormatClockTime(int hours, int minutes, int seconds);

// The local time of day now as "HH:MM:SS"; "00:00:00" when it cannot be found.
std::string CurrentClockTime();

// The text cut to at most max_bytes bytes, ending in "...", never inside a
// UTF-8 character; unchanged when it is short enough.
std::string TruncateUtf8(std::string_view text, size_t max_bytes);
