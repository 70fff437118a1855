#pragma once
// The debug log: every line of the player goes to standard output, the
// console store and "player_debug.log" in the profile folder, under one lock,
// in the same order everywhere. The file is renamed to "player_debug.log.1"
// when it grows past 8 MiB.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// The form in which components take the log writer.
using LogSink = std::function<void(const std::string& line)>;

// Each writes one finished line (the caller puts its bracketed tag first; no
// trailing newline) at the level its caller gives; the console shows it at
// that level, whatever its words. An error: something failed that the person
// or a script should see; a warning: something off that the player worked
// around; info: the rest. Safe from any thread; never call them from code that
// the writer itself reaches (console store, profile folder): its lock is not recursive.
void WriteErrorLog(const std::string& line);
void WriteWarningLog(const std::string& line);
void WriteInfoLog(const std::string& line);

// Writes the line, marked as verbose and at the console's Debug level, only
// when IsVerboseLogging() answers true.
void WriteVerboseLog(const std::string& line);

// True when "DOVRANEPLAYER_VERBOSE" has a value other than exactly "0". Read
// once per process.
bool IsVerboseLogging();

// Flushes the log file and standard output. The close path calls it as its
// last step so that the final lines of a run reach the disk.
void FlushDebugLog();
// Flushes, then runs `last` with the log still held: the close ends the
// process inside it, so no thread writes a line after the final one. `last`
// must not write to the log.
void FlushDebugLogThen(const std::function<void()>& last);
// Flushes lines written since the last flush: the main loop calls it each
// tick, so a line written between the timed flushes never sits unseen.
void FlushDebugLogIfWritten();

// The crash handler's flush: gets the written tail to disk unless another
// thread holds the log (it may be the one that crashed), never waiting.
void FlushLogForCrash();

// Closes the stream, renames path to path + ".1" (replacing it) and reopens
// path for appending; true when the rename succeeded. Used by the writer.
bool RotateDebugLog(std::ofstream& stream, const std::string& path);

// Seconds on the steady clock since the first call of this function.
double SecondsSinceStart();

// The writers as callables for components that take a log sink: a component
// whose lines all mean one level is handed the sink of that level.
LogSink ErrorLogSink();
LogSink WarningLogSink();
LogSink InfoLogSink();

namespace detail {
// Whether a value of "DOVRANEPLAYER_VERBOSE" turns verbose lines on (shown for tests).
bool VerboseValueTurnsOn(const char* value);
// Test-only: forget the open log file so that the next line opens the one of
// the profile folder then in effect; and force the verbose switch (nullopt:
// back to the environment's answer).
void ResetDebugLogForTest();
void SetVerboseLoggingForTest(std::optional<bool> verbose);
}  // namespace detail
